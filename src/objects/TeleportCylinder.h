#pragma once
// A cylinder that sends the yarn or a racer entering it to its exit point,
// with a spark at both ends. The yarn is pulled to the cylinder's centre
// first and that point is recorded, so the drawn track runs into the middle
// of the cylinder and on from the exit, and racers following it drive into
// the cylinder too. A cylinder that leads underground (or back up) sets the
// drawing camera's height as the yarn passes.
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "sound/SoundLibrary.h"

namespace yr {

class TeleportCylinder : public Component {
    YR_COMPONENT(TeleportCylinder)
public:
    Ref<GameObject> pointB;          // author: the exit
    Ref<GameObject> teleportSpark;   // author: template shown at entry and exit
    Ref<GameObject> cameraHolder;    // author: carries the camera follower
    bool cameraChangeBool = false;   // author: the yarn passing changes the camera height
    bool goingDown = false;          // author: use cameraHeightWanted, else restore the height at start
    float cameraHeightWanted = 0;    // author; units above the yarn
    float cameraHeightOriginal = 0;  // the follower's height at start
    Ref<SoundLibrary> soundLib;      // on "GameManagerLib", found at start
    bool teleporting = false;
    // Carried by the levels, without effect.
    Ref<Camera> cameraHere;
    bool waterChangeBool = false, setToScreenOverlay = false, iamvalidscreenoperator = false;

    static void reflect(Fields<TeleportCylinder>& f);
    void onStart() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace yr

#pragma once
// Water the yarn rolls into: the drawing camera comes down to the surface
// so the player sees under the water's edge. Racers pass without effect.
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

namespace yr {

class underwaterTrigger : public Component {
    YR_COMPONENT(underwaterTrigger)
public:
    Ref<GameObject> cameraHolder;    // author: carries the camera follower
    float cameraHeightWanted = 0;    // author; units above the yarn
    float cameraHeightOriginal = 0;  // the follower's height at start
    // Carried by the levels, without effect.
    Ref<Camera> cameraHere;
    bool setToScreenOverlay = false, iamvalidscreenoperator = false;

    static void reflect(Fields<underwaterTrigger>& f);
    void onStart() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace yr

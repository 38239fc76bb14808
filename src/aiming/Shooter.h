#pragma once
// The aiming component on the main camera of every level. It owns the
// player's pointer: a ray from the hand controller along its orientation, or
// from the head along the gaze when no controller is connected. At level
// start it applies the graphics preset and picks the pointer source; every
// frame, after all other frame work, it runs one routine whose steps depend
// on the phase of the level. During drawing it tells the yarn which ground
// point the pointer rests on.
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "sound/SoundLibrary.h"

namespace yr {

class Kitten;
class Yarn;

class Shooter : public Component {
    YR_COMPONENT(Shooter)
public:
    int layer_mask = 0;                            // mask of the layer "IngameMenu"
    Vector3 fwd, fwd2;                             // direction of the current ray
    RaycastHit hit;                                // the latest pointer ray
    std::vector<Vector3> remoteArrayPositions = std::vector<Vector3>(2);  // ends of the pointer line
    std::vector<Vector3> arrayPositions = std::vector<Vector3>(2);        // ends of the aiming line
    Ref<Kitten> kittenCat;                         // the player's racer
    Ref<SoundLibrary> soundLib;
    Ref<GameObject> burgerStareEndMenu;            // author: end menu of the shooting tutorial
    bool ididthisoncealreadyBurgerStere = false;
    Ref<GameObject> homingVisuals;                 // author: lock-on display of the tutorial
    Ref<GameObject> homingObject;
    bool homingLocked = false;
    float homingScan = 0;
    Ref<GameObject> CloseTheLoopText;              // the 3D text "CloseTheLoopText"
    bool overheated = false;
    bool shooterDemoMode = false;                  // author: the level is the shooting tutorial
    bool touched = false;
    Ref<LineRenderer> remoteLine;                  // author: the pointer line
    Ref<LineRenderer> lineRendererThing;           // author: the aiming line while drawing
    Ref<GameObject> leftHandVRThingy, rightHandVRThingy;  // author: the controller models
    Ref<GameObject> rayCastMe;                     // origin and direction of the pointer ray
    bool displayHotspot = false;                   // author
    Ref<GameObject> hotspot;                       // author: marker under the pointer
    Ref<GameObject> yarn;                          // author: carries Yarn
    Ref<GameObject> cat;                           // author: the player's racer
    Ref<GameObject> burgerPrefab;                  // author: template of the thrown burger
    int doubleTap = 0;
    float doubleTapTimeStamp = -1;
    bool controllerIsActive = false;
    Ref<GameObject> overlord;                      // author: carries OverLordGameLogic
    Ref<GameObject> selectedObject;                // under the pause-menu pointer

    static void reflect(Fields<Shooter>& f);

    // The level-start set-up: quality, performance levels, pointer source.
    void onStart() override;
    // The routine that runs every frame after all other frame work.
    void onAfterFrame() override;

    // The homing throw when the racer's lock completes.
    void autoshoot();
    // Expires a single tap after 0.2 s.
    void doubleTapStamping();
    void cancelDoubleTap();

    void makeLineRendererAppear();
    void makeLineRendererDisappear();
    void zeroLineRenderer();

private:
    // One pass of the drawing aim, while the player's racer waits.
    void drawingAim(Yarn& yarnComponent);
    // The first frame of the racing steps takes the hotspot away.
    void endDrawingAim();
    // The racing steps: count taps, fire the held element on a double tap.
    void racingSteps(Kitten& racer);
    void fire(Kitten& racer);
    // A burger from the camera, a little below and ahead of the eyes.
    GameObject* throwBurgerFromCamera(const Ref<GameObject>& target);
    bool inLevelMenuShown() const;

public:
    static constexpr float kDoubleTapSeconds = 0.2f;  // from one counted tap to the next
};

}  // namespace yr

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

#include "game/MenuPointer.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "racer/PlayerAim.h"
#include "sound/SoundLibrary.h"

namespace yr {

class Kitten;
class LevelFlow;
class Yarn;

class Shooter : public Component, public PlayerAim {
    YR_COMPONENT(Shooter)
public:
    int layer_mask = 0;                            // mask of the layer "IngameMenu"
    Vector3 fwd, fwd2;                             // direction of the current ray
    RaycastHit hit;                                // the latest pointer ray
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
    Ref<GameObject> overlord;                      // author: carries the flow controller
    Ref<GameObject> selectedObject;                // under the pause-menu pointer

    static void reflect(Fields<Shooter>& f);

    // The level-start set-up: quality, performance levels, pointer source.
    void onStart() override;
    // The shooting tutorial aims by the gaze while it runs.
    void onEnable() override;
    void onDisable() override;
    // The routine that runs every frame after all other frame work.
    void onAfterFrame() override;

    // The homing throw when the racer's lock completes (in the shooting
    // tutorial: when the tutorial's own lock completes).
    void autoshoot() override;
    bool aimsWithController() const override { return controllerIsActive; }
    // The tutorial's lock-on: thirty frames of gaze on a "Pupcake".
    void homingBurgerSystem();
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
    // Counts this frame's tap; true on the second within the window.
    bool countTaps();

    // The menu layer (ShooterMenus.cpp): the results panel's continue
    // button, and the pause menu's buttons while the game is paused.
    void resultsPanelSteps();
    void pauseMenuSteps();
    // A press on a menu: the primary button let go, or the trigger pulled.
    // A release only counts when its press began on a shown menu, so the
    // click that closed the announcement cannot also leave the results.
    bool menuPress() { return pointer_.press(engine(), true); }
    LevelFlow* flow() const;

    // The shooting tutorial (ShooterTutorial.cpp).
    void tutorialSteps();
    void tutorialFire();
    void showHint(const char* text);
    int burgersInTheAir() const;
    void fire(Kitten& racer);
    // A burger thrown along the camera's axes, from the player's racer, or
    // from below the view when there is none.
    GameObject* throwBurgerFromCamera(const Ref<GameObject>& target);
    bool gazeAimAdded_ = false;
    static constexpr float kThrowAhead = 1.5f;  // units before the eyes, with no racer
    static constexpr float kThrowBelow = 1.2f;  // units under them: past the view's bottom edge there
    static constexpr float kThrowClear = 0.3f;  // units ahead of and above the racer's top front edge
    bool inLevelMenuShown() const;

    // The pointer's rules, shared with every scene that points; `rayCastMe`,
    // `controllerIsActive` and `hit` are its choice and its ray as the level's
    // other components read them.
    MenuPointer pointer_;
    bool drawingPutAway_ = false;  // the line and the hotspot went when the yarn handed off

public:
    static constexpr float kDoubleTapSeconds = 0.2f;  // from one counted tap to the next
    static constexpr int kBurgersInTheAirLimit = 19;  // the tutorial throws while at most this many fly
    static constexpr float kLockFrames = 30;          // frames of steady gaze for a lock
    static constexpr const char* kTutorialHint = "DOUBLE TAP TO SHOOT\nSTARE TO SHOOT HOMING BURGER";
    static constexpr const char* kOverheatedText = "OVERHEATED BURGERS! WAIT FOR BURGERS TO DISAPPEAR";
};

}  // namespace yr

#pragma once
// The hot seat's hand-over scene: between the two halves of a hot-seat game
// the headset goes to the other player. The scene says who gets it ("GIVE
// TO PLAYER 2" after player 1's two races, "GIVE TO PLAYER 1" after player
// 2's), and its one control, "BACK", takes the new player into the level
// the game is played on (stored under "MULTIPLAYER_LEVEL" by the race
// before). Nothing else leaves the scene: the escape key is not read, so a
// player fumbling with the handed controller cannot drop out of the game.
//
// The pointer is the one every scene shares (MenuPointer): the connected
// hand, else the head's gaze. It is chosen again every frame rather than
// once at the start, since handing the headset over is exactly when a
// controller goes to sleep and wakes up again.
#include "flow/HoverTint.h"
#include "game/MenuPointer.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Text3D.h"

namespace yr {

class switchPlayersLogic : public Component {
    YR_COMPONENT(switchPlayersLogic)
public:
    Ref<Text3D> playerText;              // author: who takes the headset
    bool loadingYet = false;             // "BACK" has been pressed: one press, one load
    Ref<LineRenderer> remoteLine;        // author: the pointer line
    RaycastHit hit;                      // the pointer's latest hit
    Ref<GameObject> rayCastMe;           // the pointer's source this frame
    Ref<GameObject> cam;                 // the head camera's object
    Ref<GameObject> rightHandVRThingy;   // the controller anchors ("RightHandAnchor", "LeftHandAnchor")
    Ref<GameObject> leftHandVRThingy;

    static void reflect(Fields<switchPlayersLogic>& f);

    void onStart() override;
    void onFrame() override;

private:
    void choosePointer();
    void leave(GameObject& back);

    MenuPointer pointer_;
    HoverTint hover_;
};

}  // namespace yr

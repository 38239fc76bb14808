#pragma once
// The hot seat's result scene: after the fourth race it shows both players'
// characters, the coins each gathered over the four races and who won
// ("Player 1 Wins!", "Player 2 Wins!" or "Tie!"). "BACK", or the escape key
// (the headset's back button), returns to the menu's hot-seat page for the
// next game.
//
// Both players' figures come from arrays of their own, one figure per
// character in the character order, so a game where both players chose the
// same character still shows two figures.
#include <vector>

#include "flow/HoverTint.h"
#include "game/MenuPointer.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Text3D.h"

namespace yr {

class MP_End_Logic : public Component {
    YR_COMPONENT(MP_End_Logic)
public:
    Ref<Text3D> mainTitle;                    // author: the winner
    Ref<Text3D> scoreP1, scoreP2;             // author: the totals
    Ref<LineRenderer> remoteLine;             // author: the pointer line
    RaycastHit hit;                           // the pointer's latest hit
    Ref<GameObject> rayCastMe;                // the pointer's source this frame
    Ref<GameObject> rightHandVRThingy;        // the controller anchors
    Ref<GameObject> leftHandVRThingy;
    Ref<GameObject> cam;                      // the head camera's object
    bool loadingMenu = false;                 // leaving: one press, one load
    std::vector<Ref<GameObject>> player1Avatars;   // author: player 1's figures, in character order
    std::vector<Ref<GameObject>> player1Avatars2;  // author: player 2's figures, in character order

    static void reflect(Fields<MP_End_Logic>& f);

    void onStart() override;
    void onFrame() override;

private:
    void choosePointer();
    void leave();

    MenuPointer pointer_;
    HoverTint hover_;
};

}  // namespace yr

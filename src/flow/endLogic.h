#pragma once
// The cup's end: the player's character with the award the standings wrote
// ("CurrentAward"), the Rad Ivo grinning at a gold, and credit pages that
// change every 3.5 seconds. The menu's cup page comes back after 142
// seconds, on the escape key (the headset's back button), or when the
// pointer clicks "BACK" (a player with only the pointer in hand needs a way
// out of over two minutes of credits too).
#include <string>
#include <vector>

#include "flow/HoverTint.h"
#include "game/MenuPointer.h"
#include "platform/core/Engine.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Text3D.h"

namespace yr {

class endLogic : public Component {
    YR_COMPONENT(endLogic)
public:
    Ref<Text3D> endCreditsText;                  // author: the credits label
    std::vector<std::string> endCredits;         // author: the pages, "\n" written as backslash-n
    int endCreditCursor = -1;                    // the page shown
    Ref<Text3D> Congrats;                        // author: the award text
    int whichAward = 0;                          // "CurrentAward", read at the start
    Ref<GameObject> goldTrophy, silverTrophy, bronzeTrophy, participationAward;  // author: hidden by the scene
    std::vector<Ref<GameObject>> differentCats;  // author: a figure per character, in character order
    Ref<GameObject> catgod;                      // author: the Rad Ivo's face (CatGod3DTextureControllers)
    Ref<LineRenderer> remoteLine;                // author: the pointer line

    static constexpr float kFirstCredits = 1.0f;     // s after the start
    static constexpr float kCreditsEvery = 3.5f;     // s a page stays
    static constexpr float kBackToMenuAfter = 142.0f;  // s after the start

    static void reflect(Fields<endLogic>& f);

    void onStart() override;
    void onFrame() override;

    // The next credit page, wrapping round; and again kCreditsEvery later.
    void ShowCredits();
    // To the menu's cup page.
    void backToMenu();

private:
    void showAward();

    MenuPointer::Sources sources_;  // the rig's hands and head, found at the start
    MenuPointer pointer_;
    HoverTint hover_;
};

}  // namespace yr

/*
 * Shows the award stored in the preferences and turns the credit pages on a repeating timer until
 * the player leaves or the long timer runs out. The start sets both timers and prepares the
 * figures, the award and the text buffer; after that each frame handles the pointer and the back
 * key. The timer, the key and the "BACK" control all leave through backToMenu, so the same flow
 * keys are written whichever comes first.
 */
#include "flow/endLogic.h"

#include <algorithm>

#include "game/LevelCatalogue.h"
#include "game/ModeRules.h"
#include "game/StoredKeys.h"
#include "narrator/CatGod3DTextureControllers.h"
#include "platform/input/Input.h"

namespace yr {

void endLogic::reflect(Fields<endLogic>& f) {
    f.add("endCreditsText", &endLogic::endCreditsText)
        .add("endCredits", &endLogic::endCredits)
        .add("Congrats", &endLogic::Congrats)
        .add("goldTrophy", &endLogic::goldTrophy)
        .add("silverTrophy", &endLogic::silverTrophy)
        .add("bronzeTrophy", &endLogic::bronzeTrophy)
        .add("participationAward", &endLogic::participationAward)
        .add("differentCats", &endLogic::differentCats)
        .add("catgod", &endLogic::catgod)
        .add("remoteLine", &endLogic::remoteLine);
}

void endLogic::onStart() {
    // One before the first page, because ShowCredits advances the cursor before it shows a page.
    endCreditCursor = -1;
    invoke("ShowCredits", kFirstCredits, &endLogic::ShowCredits);
    invoke("backToMenu", kBackToMenuAfter, &endLogic::backToMenu);

    // All figures are hidden before one is shown, so the scene may leave any of them active. A
    // stored character outside the list shows none.
    for (const Ref<GameObject>& cat : differentCats) show(cat, false);
    const int selected = keys::SelectedCat.read(prefs());
    if (selected >= 0 && size_t(selected) < differentCats.size()) show(differentCats[size_t(selected)], true);
    showAward();

    // Room for the longest page, so turning pages takes nothing from the heap.
    if (Text3D* t = endCreditsText.get()) {
        // The raw page length is enough room, as each backslash-n pair shrinks to a single
        // character.
        size_t longest = 0;
        for (const std::string& page : endCredits) longest = std::max(longest, page.size());
        t->text.reserve(longest);
    }
    sources_ = MenuPointer::sceneSources(engine());
}

// Expects the trophies hidden by the scene, since it shows one and hides none. Fourth and fifth
// place share one object and differ in the text.
void endLogic::showAward() {
    whichAward = keys::CurrentAward.read(prefs());
    const char* text = nullptr;
    switch (whichAward) {
        case keys::kGold:
            show(goldTrophy, true);
            text = "YOU WON GOLD!";
            break;
        case keys::kSilver:
            show(silverTrophy, true);
            text = "YOU WON SILVER!";
            break;
        case keys::kBronze:
            show(bronzeTrophy, true);
            text = "YOU WON BRONZE!";
            break;
        case keys::kFourthPlace:
            show(participationAward, true);
            text = "YOU WERE FOURTH, U STILL GET PARCIPATORY AWARD!";
            break;
        case keys::kFifthPlace:
            show(participationAward, true);
            text = "YOU WERE LAST, U STILL GET A PARCIPATORY AWARD!";
            break;
        default: return;  // no award: the scene's own text stays
    }
    if (Text3D* t = Congrats.get()) t->text = text;
    if (whichAward == keys::kGold)
        if (GameObject* g = catgod.get())
            if (auto* face = g->getComponent<CatGod3DTextureControllers>()) face->forceGrin();
}

void endLogic::ShowCredits() {
    if (!endCredits.empty()) {
        // With three pages the cursor runs -1, 0, 1, 2, 0. The size is cast to int so that the
        // comparison is between signed numbers.
        endCreditCursor = endCreditCursor + 1 < int(endCredits.size()) ? endCreditCursor + 1 : 0;
        if (Text3D* t = endCreditsText.get()) {
            // Every backslash-n the page is written with becomes a line break.
            const std::string& page = endCredits[size_t(endCreditCursor)];
            // Clearing keeps the room reserved at the start, so refilling character by character
            // does not grow the buffer.
            t->text.clear();
            for (size_t i = 0; i < page.size(); ++i) {
                // The length check lets a lone backslash at the end of a page through as it is,
                // without reading past the page. Other backslash pairs are copied unchanged too.
                if (page[i] == '\\' && i + 1 < page.size() && page[i + 1] == 'n') {
                    t->text.push_back('\n');
                    ++i;
                } else {
                    t->text.push_back(page[i]);
                }
            }
        }
    }
    // Outside the page check, so the timer keeps going even with no pages.
    invoke("ShowCredits", kCreditsEvery, &endLogic::ShowCredits);
}

void endLogic::onFrame() {
    pointer_.choose(engine(), sources_);
    const bool click = pointer_.press(engine());
    pointer_.cast(engine(), MenuPointer::kWorld);
    GameObject* control = pointer_.hitControl();
    if (control && pointer_.controllerIsActive()) pointer_.drawLine(remoteLine.get());
    // Also called with null, so the tint learns that the pointer has left a control.
    hover_.follow(control);
    if (Input::of(engine()).keyReleased(Key::Escape) || (click && control && control->name() == "BACK"))
        backToMenu();
}

void endLogic::backToMenu() {
    const modes::SceneChange next = modes::leavingCupEnd(LevelCatalogue::game());
    modes::writeChange(prefs(), next, engine().scenes().activeScene().name);
    engine().scenes().loadScene(next.scene);
}

}  // namespace yr

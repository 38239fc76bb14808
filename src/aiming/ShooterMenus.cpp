// The Shooter's pointer on the menu layer: the results panel's continue
// button after a race, and the pause menu's buttons while the game is paused.
#include "aiming/Shooter.h"
#include "game/LevelFlow.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/vr/VrRuntime.h"
#include "racer/Kitten.h"

namespace yr {

namespace {

void tint(GameObject& button, Color c) {
    if (auto* b = button.getComponent<LevelMenuButton>())
        if (Text3D* label = b->label()) label->color = c;
}

}  // namespace

LevelFlow* Shooter::flow() const { return LevelFlow::on(overlord.get()); }

void Shooter::resultsPanelSteps() {
    LevelFlow* logic = flow();
    if (Input::of(engine()).keyPressed(Key::Escape)) {
        if (logic) logic->moveOnWithDelay();
        return;
    }
    // Without a controller the results are left with the back button only.
    const bool press = menuPress();
    if (!controllerIsActive || !pointer_.source()) return;
    makeLineRendererAppear();
    // The line ends on the panel's button (a trigger, which the world's ray
    // passes through) or else on the world.
    if (pointer_.cast(engine(), MenuPointer::kInLevelMenu) || pointer_.cast(engine(), MenuPointer::kWorld)) {
        hit = pointer_.hit();
        pointer_.drawLine(remoteLine.get());
    }
    if (!press) return;
    layer_mask = MenuPointer::kInLevelMenu.mask;
    fwd2 = pointer_.direction();
    const bool got = pointer_.cast(engine(), MenuPointer::kInLevelMenu);
    if (!got) return;
    GameObject* button = pointer_.hitControl();
    if (!button || button->name() != "ContinueForward") return;
    if (logic) {
        if (logic->isOnboardingLevel())
            logic->mainMenu();
        else
            logic->moveOnWithDelay();
    }
    button->setActive(false);
}

void Shooter::pauseMenuSteps() {
    if (!pointer_.source()) return;
    layer_mask = MenuPointer::kInLevelMenu.mask;
    if (controllerIsActive) {
        makeLineRendererAppear();
        const bool got = pointer_.cast(engine(), MenuPointer::kInLevelMenu);
        fwd2 = pointer_.direction();
        if (got) {
            hit = pointer_.hit();
            pointer_.drawLine(remoteLine.get());
            GameObject* under = pointer_.hitObject();
            GameObject* before = selectedObject.get();
            if (under != before && before && before->compareTag("Button")) tint(*before, Color::white());
            selectedObject = pointer_.hit().gameObject;
            if (under && under->compareTag("Button")) tint(*under, Color::cyan());
        }
    }
    if (!menuPress()) return;
    Log::diagnostic("PAUSED AND PRESSED BUTTON!");
    const bool got = pointer_.cast(engine(), MenuPointer::kInLevelMenu);
    fwd2 = pointer_.direction();
    if (!got) return;
    GameObject* pressed = pointer_.hitControl();
    if (!pressed || !pressed->compareTag("Button")) return;
    const bool resumes = pressed->name() == "Continue";
    if (auto* b = pressed->getComponent<LevelMenuButton>()) b->pressMe();
    Kitten* racer = kittenCat.get();
    if (controllerIsActive && resumes && racer && racer->raceStartTimeStamp != -1) makeLineRendererDisappear();
}

}  // namespace yr

// The Shooter in the shooting tutorial: its own lock-on on the practice
// targets ("Pupcake"), a limit on the burgers in the air, and the end menu
// once every target is gone.
#include "aiming/Shooter.h"
#include "game/LevelFlow.h"
#include "objects/homingMissileIndicator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text3D.h"

namespace yr {

void Shooter::showHint(const char* text) {
    if (GameObject* o = CloseTheLoopText.get())
        if (auto* label = o->getComponent<Text3D>()) label->text = text;
}

// The count goes by the tag alone, so anything tagged "SabotageElement" takes up room under the
// limit, whoever threw it.
int Shooter::burgersInTheAir() const {
    int n = 0;
    for (GameObject* o : engine().allWithTag("SabotageElement")) {
        (void)o;
        ++n;
    }
    return n;
}

// The lock-on and the overheating check come before the end test because that test returns early
// on every frame while a target is left.
void Shooter::tutorialSteps() {
    homingBurgerSystem();
    // This is the same bound tutorialFire() tests, so the hint changes back just when a throw is
    // possible again: 20 burgers keep the warning up, 19 clear it.
    if (overheated && burgersInTheAir() <= kBurgersInTheAirLimit) {
        overheated = false;
        showHint(kTutorialHint);
    }
    GameObject* endMenu = burgerStareEndMenu.get();
    // One object tagged "Competitor" is enough to keep the tutorial going. The flag lets the
    // ending run once, even if the menu is hidden again later.
    if (engine().findWithTag("Competitor") || (endMenu && endMenu->activeSelf()) || ididthisoncealreadyBurgerStere)
        return;
    for (GameObject* o : findObjectsWithTag("SabotageElement")) destroy(*o);
    ididthisoncealreadyBurgerStere = true;
    // Besides stopping game time, a scale of 0 makes tutorialFire() return at its first test, so
    // no tap throws a burger behind the end menu.
    time().setTimeScale(0);
    show(burgerStareEndMenu, true);
}

void Shooter::tutorialFire() {
    LevelFlow* logic = flow();
    if ((logic && logic->paused()) || time().timeScale() == 0) return;
    SoundLibrary* sounds = soundLib.get();
    // The count is taken before the throw: with 19 in the air a burger still flies and makes 20,
    // and the next tap gets the warning instead.
    if (burgersInTheAir() <= kBurgersInTheAirLimit) {
        showHint(kTutorialHint);
        if (sounds) sounds->playBurgerThrowSound();
        throwBurgerFromCamera({});
    } else {
        if (sounds) sounds->playButtonSound();
        showHint(kOverheatedText);
        overheated = true;
    }
}

// The first frame on a "Pupcake" only remembers it in homingObject; later frames on that same
// object raise homingScan. A look at anything else the ray hits sets the count back to 0, while a
// ray that hits nothing returns early and leaves count and display as they were.
void Shooter::homingBurgerSystem() {
    // The gaze, not the controller: the ray leaves the head.
    RaycastHit h;
    if (!physics::raycast(engine(), transform().position(), transform().forward(), h, PhysicsWorld::kInfinity,
                          layers::kPointer))
        return;
    GameObject* seen = h.gameObject.get();
    GameObject* display = homingVisuals.get();
    auto* indicator = display ? display->getComponent<homingMissileIndicator>() : nullptr;
    GameObject* textObject = indicator ? indicator->homingText.get() : nullptr;
    Text3D* text = textObject ? textObject->getComponent<Text3D>() : nullptr;
    SpriteRenderer* sprite = display ? display->getComponent<SpriteRenderer>() : nullptr;
    auto say = [&](const char* what, Color c) {
        if (text) text->text = what, text->color = c;
    };
    auto rings = [&](bool r2, bool r3, bool r4) {
        if (!indicator) return;
        show(indicator->ring2, r2);
        show(indicator->ring3, r3);
        show(indicator->ring4, r4);
    };
    SoundLibrary* sounds = soundLib.get();

    if (GameObject* candidate = homingObject.get(); candidate && seen == candidate && seen != &gameObject()) {
        homingScan += 1;
        if (homingScan >= kLockFrames) {
            rings(false, false, false);
            if (sounds) sounds->playBurgerLockedSound();
            say("LOCKED", Color::red());
            if (sprite) sprite->color = Color::red();
            homingLocked = true;
            autoshoot();
            if (sounds) sounds->playBurgerLockedSound();
            return;
        }
        say(" ", Color::white());
        if (sprite) sprite->color = Color::white();
        homingLocked = false;
        // Each threshold passed adds its ring and its locking sound.
        const bool r2 = homingScan > 5, r3 = homingScan > 15, r4 = homingScan > 25;
        // The later call wins: at a count of 20 the text is set to white, then to magenta, and two
        // locking sounds play in that frame.
        if (r2) say("LOCKING", Color::white());
        if (r3) say("LOCKING", Color::magenta());
        if (r4) say("LOCKING", Color::red());
        rings(r2, r3, r4);
        if (sounds)
            for (bool passed : {r2, r3, r4})
                if (passed) sounds->playBurgerLockingSound();
        return;
    }
    rings(false, false, false);
    homingScan = 0;
    if (sprite) sprite->color = Color::white();
    if (text) text->text = "";
    // The frame that picks a target counts nothing, so the lock falls on the thirtieth frame after
    // it.
    if (seen && seen->name() == "Pupcake") homingObject = h.gameObject;
}

}  // namespace yr

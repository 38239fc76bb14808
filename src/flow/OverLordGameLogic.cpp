#include "flow/OverLordGameLogic.h"

#include "aiming/Shooter.h"
#include "camera/Followers.h"
#include "game/LevelCatalogue.h"
#include "game/ModeRules.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "racer/CatGodAnnouncementController.h"
#include "racer/Kitten.h"
#include "track/Yarn.h"

namespace yr {

namespace {

// Looks at the object's own flag, not its parents', and counts a missing object as hidden.
bool shown(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g && g->activeSelf();
}

}  // namespace

void OverLordGameLogic::reflect(Fields<OverLordGameLogic>& f) {
    f.add("shooterDemoMode", &OverLordGameLogic::shooterDemoMode)
        .add("analyticsObject", &OverLordGameLogic::analyticsObject)
        .add("menu", &OverLordGameLogic::menu)
        .add("baseButtonsHolder", &OverLordGameLogic::baseButtonsHolder)
        .add("dialog", &OverLordGameLogic::dialog)
        .add("yarn", &OverLordGameLogic::yarn)
        .add("kitten", &OverLordGameLogic::kitten)
        .add("audioListener", &OverLordGameLogic::audioListener)
        .add("onboardingLevel", &OverLordGameLogic::onboardingLevel)
        .add("burgerStare", &OverLordGameLogic::burgerStare);
}

void OverLordGameLogic::onStart() {
    thisSceneName = engine().scenes().activeScene().name;
    movingOnInLife = false;
    movingToMainMenu = false;
}

void OverLordGameLogic::onFrame() {
    // The press edge: a back button held down must not open and shut the
    // menu every frame.
    if (!Input::of(engine()).keyPressed(Key::Escape)) return;
    if (shooterDemoMode) {
        showMenuNoCatNoYarn();
        return;
    }
    // The check applies to the back key alone; menu buttons call showMenu directly and skip it.
    if (!backIgnored(player())) showMenu();
}

bool OverLordGameLogic::backIgnored(const Kitten* racer) const {
    if (racer && shown(racer->raceResults)) return true;
    // The race is over: its ending (the announcement, a constellation's
    // prize on its way to the menu) is not to be paused, which would wake
    // the racers again.
    if (racer && racer->stopTime) return true;
    if (GameObject* y = yarn.get())
        if (auto* yc = y->getComponent<Yarn>(); yc && yc->countDown) return true;
    if (racer)
        if (GameObject* a = racer->catGodAnnouncements.get())
            if (auto* c = a->getComponent<CatGodAnnouncementController>(); c && c->enabledWinLose) return true;
    return false;
}

// Looked up on each call, so callers must be ready for null when the object is gone or carries no
// Kitten.
Kitten* OverLordGameLogic::player() const {
    GameObject* k = kitten.get();
    return k ? k->getComponent<Kitten>() : nullptr;
}

// The Shooter is expected on the main camera's own object; otherwise this is null and the pointer
// line is left alone.
Shooter* OverLordGameLogic::pointer() const {
    Camera* cam = Camera::main(engine());
    return cam ? cam->getComponent<Shooter>() : nullptr;
}

// The menu object's own state is the pause state. Showing or hiding the menu by another route also
// changes what the next press does.
bool OverLordGameLogic::paused() const { return shown(menu); }

bool OverLordGameLogic::menuShownInWorld() const {
    GameObject* m = menu.get();
    return m && m->activeInHierarchy();
}

// Without a yarn this is false, and a pause is then handled as one taken while racing.
bool OverLordGameLogic::inDrawingPhase() const {
    GameObject* y = yarn.get();
    auto* yc = y ? y->getComponent<Yarn>() : nullptr;
    return yc && shown(yc->yarnVisual);
}

// The flag and the collider change together, so each call that puts a racer to sleep needs a
// matching one to wake it.
void OverLordGameLogic::setRacerAsleep(Kitten& racer, bool asleep) {
    racer.sleeping = asleep;
    if (auto* c = racer.getComponent<Collider>()) c->setEnabled(!asleep);
}

void OverLordGameLogic::openMenu() {
    show(dialog, false);
    show(menu, true);
    // The menu snaps once to its anchor in front of the player.
    if (GameObject* m = menu.get())
        if (auto* follower = m->getComponent<BeThere>()) {
            follower->stopBeingThere = false;
            follower->setEnabled(true);
        }
}

void OverLordGameLogic::closeMenu() {
    show(dialog, false);
    // Brings the main buttons back even if the menu is shut while the dialog is open, so the next
    // opening does not find them hidden.
    showBaseButtons();
    show(menu, false);
    if (GameObject* m = menu.get())
        if (auto* follower = m->getComponent<BeThere>()) follower->setEnabled(false);
}

void OverLordGameLogic::showMenu() {
    if (shooterDemoMode) {
        showMenuNoCatNoYarn();
        return;
    }
    Kitten* racer = player();
    // Repeated here because a button press does not pass through backIgnored.
    if (racer && shown(racer->raceResults)) return;
    Shooter* aim = pointer();

    if (paused()) {
        if (aim) aim->makeLineRendererDisappear();
        // This has to give the same answer as it did when the pause began: a pause in the drawing
        // phase put no racer to sleep and took no time stamp, so there is nothing to undo.
        const bool drawing = inDrawingPhase();
        time().setTimeScale(1);
        if (drawing) {
            if (aim) aim->makeLineRendererAppear();
        } else if (racer) {
            // Level time stood still while paused, so this adds what passed
            // between the two presses in level time: the clock loses nothing.
            racer->cumulativePauseTime += time().timeSinceLevelLoad() - racer->pauseTimeStamp;
            setRacerAsleep(*racer, false);
            for (GameObject* o : findObjectsWithTag("Competitor"))
                if (auto* k = o->getComponent<Kitten>()) setRacerAsleep(*k, false);
        }
        if (AudioListener* ears = audioListener.get()) ears->setEnabled(true);
        closeMenu();
        return;
    }

    openMenu();
    if (aim) aim->makeLineRendererAppear();
    const bool drawing = inDrawingPhase();
    // Stopping the clock comes after the menu is open, and the menu's shown state is what leads
    // the next call into the resuming branch.
    time().setTimeScale(0);
    if (AudioListener* ears = audioListener.get()) ears->setEnabled(false);
    // The steps below are for a race under way; the menu, clock and sound are already dealt with
    // for both phases.
    if (drawing || !racer) return;
    setRacerAsleep(*racer, true);
    // Resuming does not show this again.
    show(racer->positiveFeedback, false);
    racer->pauseTimeStamp = time().timeSinceLevelLoad();
    for (GameObject* o : findObjectsWithTag("Competitor"))
        if (auto* k = o->getComponent<Kitten>()) setRacerAsleep(*k, true);
}

void OverLordGameLogic::showMenuNoCatNoYarn() {
    Shooter* aim = pointer();
    // Opens the menu only while the clock runs and the end menu is hidden. If the clock is already
    // at 0 with both menus hidden, the press falls through and starts it again.
    if (!shown(menu) && time().timeScale() != 0 && !shown(burgerStare)) {
        openMenu();
        if (aim) aim->makeLineRendererAppear();
        time().setTimeScale(0);
        if (AudioListener* ears = audioListener.get()) ears->setEnabled(false);
        return;
    }
    // The practice's end menu stays until one of its own buttons is pressed.
    if (shown(burgerStare)) return;
    if (aim) aim->makeLineRendererDisappear();
    time().setTimeScale(1);
    if (AudioListener* ears = audioListener.get()) ears->setEnabled(true);
    closeMenu();
}

void OverLordGameLogic::showBaseButtons() { show(baseButtonsHolder, true); }

void OverLordGameLogic::hideBaseButtons() { show(baseButtonsHolder, false); }

void OverLordGameLogic::loadActiveSceneAgain() { engine().scenes().loadScene(engine().scenes().activeScene().name); }

void OverLordGameLogic::resetLevel() {
    // Usually reached from the pause menu with the scale at 0. The scale carries over into the
    // next scene, so without this the reloaded level would start frozen.
    time().setTimeScale(1);
    loadActiveSceneAgain();
}

void OverLordGameLogic::destroyParticles() {
    for (GameObject* o : findObjectsWithTag("Particles")) destroy(*o);
}

void OverLordGameLogic::mainMenu() {
    if (movingToMainMenu) return;
    show(analyticsObject, false);
    movingToMainMenu = true;
    destroyParticles();
    // The time scale stays: the menu sets it when it starts.
    go(modes::leavingLevel(LevelCatalogue::game(), engine().scenes().activeScene().name, modes::ModeFlags::read(prefs())));
}

void OverLordGameLogic::moveOnWithDelay() {
    const modes::SceneChange next =
        modes::afterRace(LevelCatalogue::game(), engine().scenes().activeScene().name, modes::ModeFlags::read(prefs()));
    if (next.outsideHotSeat) moveOnInLife();
    else go(next);
}

void OverLordGameLogic::moveOnInLife() {
    if (movingOnInLife) return;
    show(analyticsObject, false);
    movingOnInLife = true;
    destroyParticles();
    go(modes::afterRaceOutsideHotSeat(LevelCatalogue::game(), engine().scenes().activeScene().name,
                                      modes::ModeFlags::read(prefs())));
}

void OverLordGameLogic::go(const modes::SceneChange& next) {
    const std::string level = engine().scenes().activeScene().name;
    modes::writeChange(prefs(), next, level);
    if (next.gridByCupPoints)
        if (Kitten* racer = player()) racer->arrangePlayers();
    if (next.reloadLevel) loadActiveSceneAgain();
    else if (!next.scene.empty()) engine().scenes().loadScene(next.scene);
}

// Asks for the active scene each time instead of returning thisSceneName, which is set once at
// start.
std::string OverLordGameLogic::returnTheCurrentLevelName() const { return engine().scenes().activeScene().name; }

}  // namespace yr

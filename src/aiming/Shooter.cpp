#include "aiming/Shooter.h"

#include "game/LevelFlow.h"
#include "game/StoredKeys.h"
#include "objects/burgerScript.h"
#include "objects/homingMissileIndicator.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Text3D.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vr/VrRuntime.h"
#include "racer/Kitten.h"
#include "track/Yarn.h"

namespace yr {

void Shooter::reflect(Fields<Shooter>& f) {
    f.add("burgerStareEndMenu", &Shooter::burgerStareEndMenu)
        .add("homingVisuals", &Shooter::homingVisuals)
        .add("shooterDemoMode", &Shooter::shooterDemoMode)
        .add("remoteLine", &Shooter::remoteLine)
        .add("lineRendererThing", &Shooter::lineRendererThing)
        .add("leftHandVRThingy", &Shooter::leftHandVRThingy)
        .add("rightHandVRThingy", &Shooter::rightHandVRThingy)
        .add("displayHotspot", &Shooter::displayHotspot)
        .add("hotspot", &Shooter::hotspot)
        .add("yarn", &Shooter::yarn)
        .add("cat", &Shooter::cat)
        .add("burgerPrefab", &Shooter::burgerPrefab)
        .add("overlord", &Shooter::overlord);
}

void Shooter::onStart() {
    if (GameObject* menuCam = findObject("MenuCam"))
        if (auto* c = menuCam->getComponent<Camera>()) c->occlusionCulling = false;

    VrRuntime& vr = VrRuntime::of(engine());
    const keys::QualityPreset quality = keys::qualityPreset(keys::IngameQuality.read(prefs()));
    vr.setRenderScale(quality.renderScale);
    if (auto* c = getComponent<Camera>()) {
        c->renderScale = quality.renderScale;
        c->antiAliasing = quality.antiAliasing;
    }
    vr.setCpuLevel(3);
    vr.setGpuLevel(3);

    if (GameObject* c = cat.get()) kittenCat = c->getComponent<Kitten>();
    CloseTheLoopText = findObject("CloseTheLoopText");
    if (GameObject* lib = findObject("GameManagerLib")) soundLib = lib->getComponent<SoundLibrary>();

    overheated = false;
    ididthisoncealreadyBurgerStere = false;
    doubleTap = 0;
    doubleTapTimeStamp = -1;
    touched = false;
    selectedObject = shooterDemoMode ? gameObject().ref() : cat;

    // Chosen once: a controller connected later is taken up by the next level.
    controllerIsActive = pointer_.choose(engine(), {rightHandVRThingy, leftHandVRThingy, gameObject().ref()});
    rayCastMe = pointer_.sourceRef();
}

void Shooter::onEnable() {
    if (!shooterDemoMode || gazeAimAdded_) return;
    VrRuntime::of(engine()).addGazeAim();
    gazeAimAdded_ = true;
}

void Shooter::onDisable() {
    if (!gazeAimAdded_) return;
    gazeAimAdded_ = false;
    if (auto* vr = engine().system<VrRuntime>()) vr->removeGazeAim();
}

void Shooter::onAfterFrame() {
    // The frame's steps, in order: the tutorial or the results panel, then
    // the pause menu, then the waiting racer's steps (the drawing aim), then
    // the racing steps.
    Kitten* racer = kittenCat.get();
    GameObject* y = yarn.get();
    Yarn* yarnComponent = y ? y->getComponent<Yarn>() : nullptr;
    // The track has gone to the racers: the drawing pointer is put away.
    if (yarnComponent && yarnComponent->handedOff && !drawingPutAway_) {
        drawingPutAway_ = true;
        zeroLineRenderer();
        makeLineRendererDisappear();
        show(hotspot, false);
    }
    if (shooterDemoMode)
        tutorialSteps();
    else if (racer && racer->raceResults.get() && racer->raceResults->activeSelf())
        resultsPanelSteps();
    if (time().timeScale() == 0) pauseMenuSteps();
    if (!shooterDemoMode && racer && racer->sleeping) {
        // The win or lose announcement waits for a click.
        if (racer->catGodPhase && Input::of(engine()).pointerPressed(0)) racer->showEndScorePartTwo();
        if (!yarnComponent || yarnComponent->allYarnUsed) return;
        drawingAim(*yarnComponent);
        return;
    }
    endDrawingAim();
    if (shooterDemoMode) {
        if (countTaps()) tutorialFire();
    } else if (racer) {
        racingSteps(*racer);
    }
}

void Shooter::doubleTapStamping() {
    if (doubleTapTimeStamp != -1 && time().timeSinceLevelLoad() - doubleTapTimeStamp > kDoubleTapSeconds) {
        doubleTap = 0;
        doubleTapTimeStamp = -1;
    }
}

// Forgets a half-finished pair, so the next tap counts as a first one. A touch still held is not
// forgotten: its release counts as a tap.
void Shooter::cancelDoubleTap() {
    doubleTap = 0;
    doubleTapTimeStamp = -1;
}

void Shooter::racingSteps(Kitten& racer) {
    if (countTaps()) fire(racer);
}

// Returns true in the one frame that completes a pair. The first tap makes the count 1 and stamps
// the time; a second within kDoubleTapSeconds makes it 2, which resets to 0 and reports true, so a
// third tap starts a new pair.
bool Shooter::countTaps() {
    // Expiry comes before the new tap is counted, so a second tap that arrives too late becomes
    // the first of a new pair instead of firing.
    doubleTapStamping();
    // A tap: the end of a touch on the touchpad with a controller, a click
    // of the primary button without one.
    bool tap = false;
    if (controllerIsActive) {
        VrRuntime& vr = VrRuntime::of(engine());
        // The hand is chosen again each frame, the right one first, although whether a controller
        // is used at all was settled at start.
        const HandState& hand = vr.hand(vr.connected(Hand::Right) ? Hand::Right : Hand::Left);
        if (hand.touch.held) {
            // Remembers the touch so that its release can be told from a pad that was never
            // touched; a long hold still gives a single tap.
            touched = true;
        } else if (touched) {
            touched = false;
            tap = true;
        }
    } else {
        tap = Input::of(engine()).pointerReleased(0);
    }
    if (tap && doubleTap <= 1) {
        doubleTap += 1;
        doubleTapTimeStamp = time().timeSinceLevelLoad();
    }
    if (doubleTap < 2) return false;
    doubleTap = 0;
    return true;
}

bool Shooter::inLevelMenuShown() const {
    const LevelFlow* f = flow();
    return f && f->menuShownInWorld();
}

GameObject* Shooter::throwBurgerFromCamera(const Ref<GameObject>& target) {
    GameObject* tmpl = burgerPrefab.get();
    if (!tmpl) return nullptr;
    // It leaves from where it covers none of the view: in a race from just
    // above the front of the player's racer, ahead in the view; with no racer
    // (the practice) from below the bottom edge of the view, rising into it.
    // Either way it takes the camera's axes, so it flies where the player looks.
    const Transform& eye = transform();
    Vector3 from = eye.position() + eye.forward() * kThrowAhead - eye.up() * kThrowBelow;
    Kitten* racer = kittenCat.get();
    if (racer) {
        const Transform& t = racer->transform();
        from = racer->throwPoint() + (t.forward() + t.up()) * kThrowClear;
    }
    GameObject& b = instantiate(*tmpl, from, eye.rotation());
    if (auto* script = b.getComponent<burgerScript>()) {
        script->homingTarget = target;
        // The player's racer throws it, for the hits it is credited with.
        if (racer) script->thrower = &racer->gameObject();
    }
    return &b;
}

// Acts on the element's name, and a name not listed here does nothing. Burgers are counted here,
// while for the others the racer's own method does the work.
void Shooter::fire(Kitten& racer) {
    const std::string& element = racer.collectedElement.name;
    if (element == "BURGER") {
        if (racer.amountOfBurgers < 1 || inLevelMenuShown()) return;
        racer.amountOfBurgers -= 1;
        // The count drops before this test and the text update, so both work with the new number:
        // throwing the last burger takes 1 to 0 and hides the weapons at once.
        if (racer.amountOfBurgers <= 0) racer.hideWeapons();
        racer.updateWeaponText();
        if (SoundLibrary* s = soundLib.get()) s->playBurgerThrowSound();
        // Thrown with an empty target even if a lock is held; the lock is then dropped below.
        // Throwing at a locked target is autoshoot's part.
        throwBurgerFromCamera({});
        racer.setLockText(" ");
        racer.homingLocked = false;
        racer.homingObject = {};
    } else if (element == "ELECTRICITY") {
        racer.shootElectricity();
    } else if (element == "MOLOCATCOCKTAIL") {
        racer.throwMonocatCattail();
    } else if (element == "BUBBLEGUM") {
        racer.turnBubbleGumOnOff(true);
    } else if (element == "GHOST") {
        racer.turnGhostOnOff(true);
    } else if (element == "TELEPORT") {
        racer.activateFastForward();
    }
}

// Throws at the locked target, then clears the lock. The throw has to come first, since it reads
// the target from the field that is cleared.
void Shooter::autoshoot() {
    if (shooterDemoMode) {
        // The tutorial's own lock: no burger count to take from.
        throwBurgerFromCamera(homingObject);
        homingObject = {};
        homingLocked = false;
        if (GameObject* display = homingVisuals.get())
            if (auto* indicator = display->getComponent<homingMissileIndicator>())
                if (GameObject* t = indicator->homingText.get())
                    if (auto* text = t->getComponent<Text3D>()) text->text = " ";
        return;
    }
    Kitten* racer = kittenCat.get();
    if (!racer) return;
    if (racer->amountOfBurgers > 0) {
        racer->amountOfBurgers -= 1;
        if (racer->amountOfBurgers <= 0) racer->hideWeapons();
        racer->updateWeaponText();
        throwBurgerFromCamera(racer->homingObject);
    }
    // Cleared even when no burger was left to throw, so a lock does not outlive this call.
    racer->homingObject = {};
    racer->homingLocked = false;
    racer->setLockText(" ");
}

void Shooter::drawingAim(Yarn& y) {
    if (!pointer_.source()) return;
    const bool got = pointer_.cast(engine(), MenuPointer::kWorld);
    fwd = pointer_.direction();
    const RaycastHit& h = pointer_.hit();
    if (got) {
        hit = h;
        if (controllerIsActive) pointer_.drawLine(remoteLine.get());
    }
    GameObject* target = got ? h.gameObject.get() : nullptr;
    if (!target || !target->compareTag("Ground")) {
        y.mousePause = true;
        return;
    }
    y.playerLooksAt = h.point;
    // Without the hotspot nothing un-pauses the yarn: levels that draw show it.
    if (!displayHotspot) return;
    if (GameObject* spot = hotspot.get()) spot->transform().setPosition(h.point);
    y.mousePause = false;
    if (y.mouseIsDown) {
        if (LineRenderer* line = lineRendererThing.get()) {
            arrayPositions = {y.transform().position(), h.point};
            line->setPositions(arrayPositions);
        }
    } else {
        zeroLineRenderer();
    }
}

void Shooter::endDrawingAim() {
    // Clearing the flag makes this happen once.
    if (!displayHotspot) return;
    displayHotspot = false;
    if (GameObject* spot = hotspot.get()) destroy(*spot);
}

void Shooter::makeLineRendererAppear() {
    if (LineRenderer* line = remoteLine.get()) line->gameObject().setActive(true);
}

void Shooter::makeLineRendererDisappear() {
    if (LineRenderer* line = remoteLine.get()) line->gameObject().setActive(false);
}

// Both ends at the same point give a line of no length, so nothing shows while the renderer itself
// stays active.
void Shooter::zeroLineRenderer() {
    arrayPositions = {Vector3::zero(), Vector3::zero()};
    if (LineRenderer* line = lineRendererThing.get()) line->setPositions(arrayPositions);
}

}  // namespace yr

// The Shooter's pointer on the menu layer: the results panel's continue
// button after a race, and the pause menu's buttons while the game is paused.
#include "aiming/Shooter.h"
#include "flow/MenuButton.h"
#include "flow/OverLordGameLogic.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/vr/VrRuntime.h"
#include "racer/Kitten.h"

namespace yr {

namespace {

// An object without a MenuButton, or whose label is unset, is left as it is, so callers may pass
// whatever carries the "Button" tag.
void tint(GameObject& button, Color c) {
    if (auto* b = button.getComponent<MenuButton>())
        if (Text3D* label = b->myText.get()) label->color = c;
}

}  // namespace

OverLordGameLogic* Shooter::flow() const {
    GameObject* o = overlord.get();
    return o ? o->getComponent<OverLordGameLogic>() : nullptr;
}

// Leaves both outputs untouched and returns false when rayCastMe is empty; both menu routines then
// stop for this frame.
bool Shooter::pointerRay(Vector3& origin, Vector3& direction) const {
    GameObject* from = rayCastMe.get();
    if (!from) return false;
    origin = from->transform().position();
    direction = from->transform().forward();
    return true;
}

void Shooter::drawPointerLine(Vector3 from, Vector3 to) {
    if (LineRenderer* line = remoteLine.get()) {
        remoteArrayPositions = {from, to};
        line->setPositions(remoteArrayPositions);
    }
}

// Has a memory between calls: the button going down sets menuPressBegan_, and letting go reports a
// press only if it was set. A button pressed in frame 10 and let go in frame 14 gives true in
// frame 14; a release whose start was not seen here gives false. The start is noted before the
// release is tested, so a click within one frame counts too.
bool Shooter::menuPress() {
    const Input& in = Input::of(engine());
    if (in.pointerPressed(0)) menuPressBegan_ = true;
    bool press = false;
    if (in.pointerReleased(0)) {
        press = menuPressBegan_;
        menuPressBegan_ = false;
    }
    // The trigger is held to drive; only its pull counts, or a trigger still
    // held from the race would press whatever the pointer passes over.
    if (controllerIsActive) {
        const VrRuntime& vr = VrRuntime::of(engine());
        const Hand h = vr.connected(Hand::Right) ? Hand::Right : Hand::Left;
        press = press || vr.hand(h).triggerButton.pressed;
    }
    return press;
}

void Shooter::resultsPanelSteps() {
    OverLordGameLogic* logic = flow();
    if (Input::of(engine()).keyPressed(Key::Escape)) {
        if (logic) logic->moveOnWithDelay();
        return;
    }
    // Without a controller the results are left with the back button only.
    const bool press = menuPress();
    // The press was read before this return, so menuPressBegan_ keeps up with the button even on
    // frames that go no further.
    if (!controllerIsActive) return;
    Vector3 origin, direction;
    if (!pointerRay(origin, direction)) return;
    makeLineRendererAppear();
    RaycastHit h;
    // This ray only places the visible line. A press casts a second ray against the menu layer
    // alone, so objects on other layers cannot hide the button from it. On a miss the line keeps
    // its last ends.
    if (physics::raycast(engine(), origin, direction, h, PhysicsWorld::kInfinity, layers::kPointer)) {
        hit = h;
        drawPointerLine(origin, h.point);
    }
    if (!press) return;
    layer_mask = physics::layerMask({"IngameMenu"});
    fwd2 = direction;
    RaycastHit menuHit;
    if (!physics::raycast(engine(), origin, fwd2, menuHit, kMenuRayLength, layer_mask)) return;
    GameObject* button = menuHit.gameObject.get();
    if (!button || !menuHit.rigidbody.get() || button->name() != "ContinueForward") return;
    if (logic) {
        if (logic->onboardingLevel)
            logic->mainMenu();
        else
            logic->moveOnWithDelay();
    }
    button->setActive(false);
}

void Shooter::pauseMenuSteps() {
    Vector3 origin, direction;
    if (!pointerRay(origin, direction)) return;
    fwd2 = direction;
    layer_mask = physics::layerMask({"IngameMenu"});
    if (controllerIsActive) {
        makeLineRendererAppear();
        RaycastHit h;
        if (physics::raycast(engine(), origin, fwd2, h, kMenuRayLength, layer_mask)) {
            hit = h;
            drawPointerLine(origin, h.point);
            GameObject* under = h.gameObject.get();
            GameObject* before = selectedObject.get();
            // The previous button turns white only once the ray lands on a different menu object;
            // a ray that hits nothing changes neither the tint nor selectedObject.
            if (under != before && before && before->compareTag("Button")) tint(*before, Color::white());
            selectedObject = h.gameObject;
            if (under && under->compareTag("Button")) tint(*under, Color::cyan());
        }
    }
    if (!menuPress()) return;
    Log::info("PAUSED AND PRESSED BUTTON!");
    RaycastHit h;
    if (!physics::raycast(engine(), origin, fwd2, h, kMenuRayLength, layer_mask)) return;
    GameObject* pressed = h.gameObject.get();
    if (!pressed || !h.rigidbody.get() || !pressed->compareTag("Button")) return;
    // Read before pressMe runs, so the answer cannot depend on what the press does to the button.
    const bool resumes = pressed->name() == "Continue";
    if (auto* b = pressed->getComponent<MenuButton>()) b->pressMe();
    Kitten* racer = kittenCat.get();
    // The line goes away only when "Continue" was pressed and the racer's start time is set, that
    // is, not -1.
    if (controllerIsActive && resumes && racer && racer->raceStartTimeStamp != -1) makeLineRendererDisappear();
}

}  // namespace yr

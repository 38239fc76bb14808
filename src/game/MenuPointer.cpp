/*
 * Works a pointer one frame at a time: choose() sets the source, cast() shoots from it and keeps
 * the ray and its hit, and hitName() and drawLine() read that result back. press() also relies on
 * the controller flag choose() left, so choose() comes first in a frame.
 */
#include "game/MenuPointer.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/vr/VrRuntime.h"

namespace yr {

MenuPointer::Sources MenuPointer::sceneSources(Engine& engine) {
    Sources s;
    s.right = engine.find(kRightHandAnchorName);
    s.left = engine.find(kLeftHandAnchorName);
    if (Camera* cam = Camera::main(engine)) s.head = cam->gameObject().ref();
    return s;
}

bool MenuPointer::choose(Engine& engine, const Sources& from) {
    const VrRuntime& vr = VrRuntime::of(engine);
    if (vr.connected(Hand::Right)) {
        source_ = from.right;
        controller_ = true;
    } else if (vr.connected(Hand::Left)) {
        source_ = from.left;
        controller_ = true;
    } else {
        source_ = from.head;
        controller_ = false;
    }
    return controller_;
}

bool MenuPointer::cast(Engine& engine, PointerReach reach) {
    hasHit_ = false;
    GameObject* from = source_.get();
    if (!from) {
        // With no source the raycast never runs, so the old hit has to be emptied here or hit()
        // would still hand it out.
        hit_ = RaycastHit{};
        return false;
    }
    origin_ = from->transform().position();
    direction_ = from->transform().forward();
    hasHit_ = physics::raycast(engine, origin_, direction_, hit_, reach.length, reach.mask,
                               reach.triggers ? QueryTriggers::Hit : QueryTriggers::UseWorldSetting);
    return hasHit_;
}

const std::string& MenuPointer::hitName() const {
    // The function returns a reference, so the empty name must outlive the call.
    static const std::string kNone;
    GameObject* o = hitObject();
    return o ? o->name() : kNone;
}

void MenuPointer::drawLine(LineRenderer* line) const {
    if (!line || !hasHit_) return;
    line->setPositionCount(2);
    line->setPosition(0, origin_);
    line->setPosition(1, hit_.point);
}

bool MenuPointer::press(Engine& engine, bool trigger) {
    const Input& in = Input::of(engine);
    // The press is noted before the release is looked at, so a click that goes down and up within
    // one frame still counts.
    if (in.pointerPressed(0)) pressBegan_ = true;
    bool pressed = false;
    if (in.pointerReleased(0)) {
        pressed = pressBegan_;
        pressBegan_ = false;
    }
    if (trigger && controller_) {
        const VrRuntime& vr = VrRuntime::of(engine);
        // Same right-before-left order as choose(), so the trigger read belongs to the hand the
        // ray comes from.
        const Hand h = vr.connected(Hand::Right) ? Hand::Right : Hand::Left;
        pressed = pressed || vr.hand(h).triggerButton.pressed;
    }
    return pressed;
}

}  // namespace yr

/*
 * Pushes the rigid body fetched at creation, once per held key and frame, and does nothing without
 * a body. The keys are tested independently, so opposite keys cancel and Up with Right pushes
 * diagonally with about 7.1.
 */
#include "cosmetics/arrowKeyController.h"

#include "platform/input/Input.h"

namespace yr {

void arrowKeyController::onCreate() { body_ = getComponent<Rigidbody>(); }

void arrowKeyController::onFrame() {
    Rigidbody* body = body_.get();
    if (!body) return;
    const Input& in = Input::of(engine());
    if (in.keyHeld(Key::Up)) body->addForce(Vector3(0, 0, 1) * kForce);
    if (in.keyHeld(Key::Down)) body->addForce(Vector3(0, 0, -1) * kForce);
    if (in.keyHeld(Key::Left)) body->addForce(Vector3(-1, 0, 0) * kForce);
    if (in.keyHeld(Key::Right)) body->addForce(Vector3(1, 0, 0) * kForce);
}

}  // namespace yr

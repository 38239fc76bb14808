/*
 * Adds mouse travel to two stored angles and rebuilds the local rotation from the starting one
 * each frame, so rounding errors do not pile up in the transform. The base rotation has to be
 * captured at start, before the first frame uses it.
 */
#include "cosmetics/MouseLook.h"

#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"

namespace yr {

void MouseLook::reflect(Fields<MouseLook>& f) {
    f.add("axes", &MouseLook::axes)
        .add("sensitivityX", &MouseLook::sensitivityX)
        .add("sensitivityY", &MouseLook::sensitivityY)
        .add("minimumX", &MouseLook::minimumX)
        .add("maximumX", &MouseLook::maximumX)
        .add("minimumY", &MouseLook::minimumY)
        .add("maximumY", &MouseLook::maximumY);
}

float MouseLook::ClampAngle(float angle, float min, float max) {
    // Takes off a single turn: with limits of -360 and 360, 365 becomes 5, but 800 becomes 440 and
    // is then clamped to 360.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return mathf::clamp(angle, min, max);
}

void MouseLook::onStart() {
    // Or-ed in, so constraints the body already has stay in force.
    if (auto* body = getComponent<Rigidbody>()) body->constraints |= kFreezeRotation;
    originalRotation = transform().localRotation();
}

void MouseLook::onFrame() {
    const Vector2 mouse = Input::of(engine()).mouseAxes();
    const auto mode = RotationAxes(axes);
    if (mode != RotationAxes::MouseY) rotationX = ClampAngle(rotationX + mouse.x * sensitivityX, minimumX, maximumX);
    if (mode != RotationAxes::MouseX) rotationY = ClampAngle(rotationY + mouse.y * sensitivityY, minimumY, maximumY);
    const Quaternion yaw = Quaternion::angleAxis(rotationX, Vector3::up());
    switch (mode) {
        case RotationAxes::MouseXAndY:
            // Yaw comes before pitch, so the pitch axis turns along with the yaw.
            transform().setLocalRotation(originalRotation * yaw * Quaternion::angleAxis(rotationY, -Vector3::right()));
            break;
        case RotationAxes::MouseX: transform().setLocalRotation(originalRotation * yaw); break;
        case RotationAxes::MouseY:
            transform().setLocalRotation(originalRotation * Quaternion::angleAxis(-rotationY, Vector3::right()));
            break;
    }
}

}  // namespace yr

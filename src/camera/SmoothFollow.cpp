/*
 * Each frame the rig's height and heading move part of the way to the target's, and its position
 * is rebuilt from them. Position, lookAt and roll must come in that order, as each builds on the
 * one before. Without a target the rig stays put.
 */
#include "camera/SmoothFollow.h"

#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"

namespace yr {

void SmoothFollow::reflect(Fields<SmoothFollow>& f) {
    f.add("target", &SmoothFollow::target)
        .add("distance", &SmoothFollow::distance)
        .add("height", &SmoothFollow::height)
        .add("heightDamping", &SmoothFollow::heightDamping)
        .add("rotationDamping", &SmoothFollow::rotationDamping);
}

void SmoothFollow::onFrame() {
    GameObject* t = target.get();
    if (!t) return;
    Transform& rig = transform();
    const Transform& tt = t->transform();
    const Vector3 targetPos = tt.position();
    const float dt = time().deltaTime();

    const float wantedHeading = tt.eulerAngles().y;
    const float wantedHeight = targetPos.y + height;
    // At 0.02 s a frame the default damping of 3 closes 6% of the heading gap.
    const float heading = mathf::lerpAngle(rig.eulerAngles().y, wantedHeading, rotationDamping * dt);
    const float currentHeight = mathf::lerp(rig.position().y, wantedHeight, heightDamping * dt);

    // While drawing, a fixed offset along world z and no turning keep the
    // view steady under the player's pointer.
    if (t->name() == "Yarn") {
        // Only the height is smoothed here; the rotation and zTwist keep their last values.
        rig.setPosition(Vector3(targetPos.x, currentHeight, targetPos.z + distance));
        return;
    }
    const Vector3 back = Quaternion::euler(0, heading, 0) * Vector3::forward() * distance;
    rig.setPosition(Vector3(targetPos.x, currentHeight, targetPos.z) - back);
    rig.lookAt(targetPos);

    // The view rolls with the target's sideways speed along world x.
    const auto* body = t->getComponent<Rigidbody>();
    // Half a degree per unit of speed: 8 along x rolls the view 4 degrees, and a target without a
    // body gives no roll.
    zTwist = (body ? body->velocity().x : 0.0f) * 0.5f;
    const Vector3 e = rig.eulerAngles();
    rig.setEulerAngles(Vector3(e.x, e.y, zTwist));
}

// Overwrites the authored height and distance; the dampings stay as they were.
void SmoothFollow::chase(const Ref<GameObject>& who) {
    setEnabled(true);
    target = who;
    height = kChaseHeight;
    distance = kChaseDistance;
}

}  // namespace yr

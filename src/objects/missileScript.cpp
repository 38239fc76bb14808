/*
 * Flies a missile by forces on the body cached in onCreate. After the launch in onStart it coasts
 * until kIgniteSeconds, then onFrame adds thrust and roll each frame and, once armed by age, bends
 * the flight towards a target. A contact while armed sets explode, and the next onFrame
 * deactivates the object.
 */
#include "objects/missileScript.h"

#include <cmath>

namespace yr {

void missileScript::onCreate() { body_ = getComponent<Rigidbody>(); }

void missileScript::onStart() {
    armed = false;
    orientSpeed = 3;
    explode = false;
    notLookedYet = true;
    timeStampForLaunch = time().timeSinceLevelLoad();
    Rigidbody* body = body_.get();
    if (!body) return;
    if (!homingTarget) {
        body->useGravity = true;
        body->addRelativeForce(Vector3(0, 0, 50));
    } else {
        body->addRelativeForce(Vector3(0, 20, 0));
        body->addRelativeForce(Vector3(0, 0, 50));
        body->addRelativeTorque(Vector3(0, 10, 150));
    }
}

void missileScript::armWhenOldEnough(float age) {
    if (age > kArmSeconds) {
        notLookedYet = false;
        armed = true;
    }
}

// Turns the flight by at most orientSpeed × frame time radians; the speed
// stays as it was.
void missileScript::turnTowardsTarget(const GameObject& target) {
    Transform& me = transform();
    const Vector3 want = (target.transform().position() - me.position()).normalized();
    const Vector3 now = me.forward();
    // A zero direction, as when the missile sits exactly on its target, gives no heading to turn
    // to, so rotation and velocity are left alone.
    if (want == Vector3::zero()) return;
    const float between = Vector3::angle(now, want) * kDeg2Rad;
    // At orientSpeed 3 and a 0.02 s frame this allows 0.06 radians, about 3.4 degrees.
    const float step = orientSpeed * time().deltaTime();
    Vector3 heading = want;
    // Within one step the heading becomes want itself, which avoids overshooting and a division by
    // a sine near zero.
    if (between > step && between > 1e-6f) {
        // Along the great circle from `now` to `want`.
        const float s = std::sin(between);
        // With between = 1 and step = 0.06, now weighs sin(0.94)/sin(1), about 0.96, and want
        // weighs sin(0.06)/sin(1), about 0.07, so the result lies 0.06 radians along the arc.
        heading = (now * std::sin(between - step) + want * std::sin(step)) / s;
        if (s < 1e-4f) heading = want;  // opposite: any turn will do
    }
    me.setRotation(Quaternion::lookRotation(heading, me.up()));
    if (Rigidbody* body = body_.get()) body->setVelocity(heading.normalized() * body->velocity().magnitude());
}

void missileScript::onFrame() {
    if (explode) {
        gameObject().setActive(false);
        return;
    }
    const float age = time().timeSinceLevelLoad() - timeStampForLaunch;
    if (age <= kIgniteSeconds) return;
    Rigidbody* body = body_.get();
    GameObject* target = homingTarget.get();
    if (!target) {
        if (body) {
            body->addRelativeForce(Vector3(0, 0, 5));
            body->addRelativeTorque(Vector3(0, 0, 150));
        }
        armWhenOldEnough(age);
        return;
    }
    // Tested before armWhenOldEnough clears the flag, so steering begins on the frame after the
    // one that arms the missile.
    if (!notLookedYet) turnTowardsTarget(*target);
    armWhenOldEnough(age);
    if (body) {
        body->addRelativeForce(Vector3(0, 0, 5));
        body->addRelativeTorque(Vector3(0, 0, 150));
    }
}

void missileScript::onCollisionBegin(const Collision& collision) {
    if (armed) explode = true;
    GameObject* other = collision.gameObject.get();
    // From here on the tag decides, not armed, so an unarmed missile pushes a Destroyable object
    // as well.
    if (!other || !other->compareTag("Destroyable")) return;
    if (Rigidbody* body = collision.rigidbody.get()) {
        body->addForce(Vector3(0, 3, 0));
        body->isKinematic = false;
    }
}

}  // namespace yr

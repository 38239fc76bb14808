/*
 * On contact, turns the yarn or a racer to face the aim point, then pushes it along its own
 * forward axis.
 */
#include "objects/BoosterRamp.h"

#include "objects/Visitors.h"
#include "platform/physics/Rigidbody.h"

namespace yr {

void BoosterRamp::reflect(Fields<BoosterRamp>& f) { f.add("aimHere", &BoosterRamp::aimHere); }

void BoosterRamp::onCollisionBegin(const Collision& collision) {
    GameObject* visitor = collision.gameObject.get();
    GameObject* aim = aimHere.get();
    if (!visitor || !aim) return;
    const bool yarn = visitors::isYarn(*visitor);
    if (!yarn && !visitors::isRacer(*visitor)) return;
    Transform& t = visitor->transform();
    const Vector3 target = aim->transform().position();
    // A visitor level with the aim point is left alone too.
    if (target.y <= t.position().y) return;
    // Must precede the push: the force is relative, so this turn gives it its direction.
    t.lookAt(target);
    if (Rigidbody* body = visitor->getComponent<Rigidbody>())
        body->addRelativeForce(Vector3(0, 0, yarn ? kYarnPush : kRacerPush));
}

}  // namespace yr

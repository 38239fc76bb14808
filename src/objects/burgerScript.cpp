/*
 * Flies a thrown burger from launch to explosion. onStart stamps the launch time and pushes the
 * burger off, and onFrame uses the age since then to arm, steer and detonate it. onCollisionBegin
 * hits a racer at once; an armed burger touching something else only gets explode set, for onFrame
 * to act on. Both ways end in explodeMe, which makes the effect and destroys the object.
 */
#include "objects/burgerScript.h"

#include "objects/KillMeWithBurger.h"
#include "objects/RacerContact.h"
#include "platform/render/Camera.h"

namespace yr {

void burgerScript::onCreate() { body_ = getComponent<Rigidbody>(); }

float burgerScript::age() const { return time().timeSinceLevelLoad() - timeStampForLaunch; }

void burgerScript::onStart() {
    Rigidbody* body = body_.get();
    if (body) body->useGravity = false;
    armed = false;
    orientSpeed = 3;
    explode = false;
    notLookedYet = true;
    timeStampForLaunch = time().timeSinceLevelLoad();
    if (!body) return;
    if (!homingTarget) {
        // A lob: up and forward in the burger's own axes, with a spin.
        body->useGravity = true;
        body->addRelativeForce(Vector3(0, 5, 0));
        body->addRelativeForce(Vector3(0, 0, 10));
        body->addRelativeTorque(Vector3(0, 20, 0));
    } else {
        body->addRelativeForce(Vector3(0, 1, 0));
    }
}

void burgerScript::onFrame() {
    const float a = age();
    if (explode) {
        // The limit counts from launch, not from the touch: a burger that touched something at 2 s
        // waits until it is past 6 s, one that did so at 7 s goes in the next frame. The return
        // also ends steering in the meantime.
        if (a > kExplodeAge) explodeMe();
        return;
    }
    if (a <= kSettleSeconds) return;
    GameObject* target = homingTarget.get();
    if (!target) {
        if (a > kArmSeconds) {
            notLookedYet = false;
            armed = true;
        }
        return;
    }
    // Steering and thrust come once per rendered frame, not per physics step.
    const Vector3 aim = target->transform().position();
    if (!armed && Vector3::distance(transform().position(), aim) < kHomingArmDistance) armed = true;
    transform().lookAt(aim);
    if (Rigidbody* body = body_.get()) body->addRelativeForce(Vector3(0, 0, 2));
}

void burgerScript::onCollisionBegin(const Collision& collision) {
    // Whatever it touched, it falls from now on.
    if (Rigidbody* body = body_.get()) body->useGravity = true;
    if (armed) explode = true;
    GameObject* other = collision.gameObject.get();
    // This tag test comes before the name test, so a Pupcake needs one of the racer tags to be
    // hit.
    if (!other || !(other->compareTag("Competitor") || other->compareTag("Player"))) return;
    if (other->name() == "Pupcake") {
        if (auto* target = other->getComponent<KillMeWithBurger>()) target->killMeWDaBurger();
        explodeMe();
        return;
    }
    // A racer: knocked up and hit, armed or not.
    if (auto* racerBody = other->getComponent<Rigidbody>()) {
        racerBody->addForce(Vector3(0, kKnockUp, 0));
        racerBody->isKinematic = false;
    }
    if (RacerContact* racer = RacerContact::of(*other)) racer->hitByBurgerFrom(thrower);
    explodeMe();
}

void burgerScript::explodeMe() {
    // Two contacts can ask for the explosion before the object is gone; the second call stops
    // here, so one effect appears.
    if (isDestroyed() || gameObject().isDestroyed()) return;
    if (GameObject* tmpl = poof.get()) {
        GameObject& effect = instantiate(*tmpl, transform().position(), transform().rotation());
        if (Camera* cam = Camera::main(engine())) effect.transform().lookAt(cam->transform().position());
    }
    destroy(gameObject());
}

}  // namespace yr

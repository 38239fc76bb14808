/*
 * Throws the bottle at start and turns its first ground contact into slick patches. Contacts with
 * things not tagged Ground are only logged. The first one with Ground sets landed_, freezes the
 * body, has placePatch make both patches at the first contact point and destroys the bottle.
 */
#include "objects/monocatBottle.h"

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

namespace yr {

void monocatBottle::onStart() {
    Rigidbody* body = getComponent<Rigidbody>();
    if (!body) return;
    body->useGravity = true;
    // Up, back, up again in the dropping racer's frame, and a tumble.
    body->addRelativeForce(Vector3(0, 2, 0));
    body->addRelativeForce(Vector3(0, 0, -5));
    body->addRelativeForce(Vector3(0, 2, 0));
    body->addRelativeTorque(Vector3(5, 20, 5));
}

void monocatBottle::onCollisionBegin(const Collision& collision) {
    if (landed_) return;
    GameObject* other = collision.gameObject.get();
    if (!other || !other->compareTag("Ground")) {
        Log::diagnostic("Did not hit ground!");
        return;
    }
    Log::diagnostic("Fire!");
    landed_ = true;
    if (auto* box = getComponent<BoxCollider>()) box->setEnabled(false);
    if (Rigidbody* body = getComponent<Rigidbody>()) {
        body->useGravity = false;
        body->isKinematic = true;
    }
    // With no template or no contact point no patch is made, yet the bottle still goes.
    if (GameObject* tmpl = Slick.get(); tmpl && !collision.contacts.empty()) {
        const Vector3 at = collision.contacts.front().point;
        placePatch(*tmpl, at, false);
        placePatch(*tmpl, at, true);
    }
    destroy(gameObject());
}

void monocatBottle::placePatch(const GameObject& tmpl, Vector3 at, bool second) {
    GameObject& patch = instantiate(tmpl, at, Quaternion::identity());
    Transform& t = patch.transform();
    Random& r = random();
    const int yaw = r.range(1, 360);
    // Multiplied from the left, the yaw turns the patch about its parent's vertical axis and keeps
    // the template's own tilt.
    t.setLocalRotation(Quaternion::euler(0, float(yaw), 0) * t.localRotation());
    if (second) {
        const float s = r.range(0.5f, 1.0f);
        // s replaces the template's x and z scale instead of multiplying it; the height scale is
        // kept.
        t.setLocalScale(Vector3(s, t.localScale().y, s));
        const float u = r.range(-kSpread, kSpread);
        const float v = r.range(-kSpread, kSpread);
        // With u = -0.4 and v = 0.6, a patch at (5, 0, 5) moves to (4.6, 0, 5.6).
        t.setLocalPosition(t.localPosition() + Vector3(u, 0, v));
    }
    patch.setActive(true);
    patch.setName("Slick");
}

}  // namespace yr

/*
 * Motion values have two homes: while the body has a record in the physics world, velocity reads
 * and writes go to that world; otherwise they use the fields here, so a velocity set on a disabled
 * body is kept. Enabling joins the world, disabling or destruction leaves it. Forces are only
 * summed here, in world axes.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace yr {

namespace {
bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// A copy is a new body: same author values and motion, not yet in any world.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass(o.mass),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      detectCollisions(o.detectCollisions),
      constraints(o.constraints),
      drag(o.drag),
      angularDrag(o.angularDrag),
      maxAngularVelocity(o.maxAngularVelocity),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

Rigidbody::~Rigidbody() {
    // A body without a record is not in the world, so one that was never enabled skips the
    // removal.
    if (world_ && rec_) world_->remove(*this);
}

void Rigidbody::onEnable() {
    world_ = &engine().ensureSystem<PhysicsWorld>();
    world_->add(*this);
}

void Rigidbody::onDisable() {
    if (world_ && rec_) world_->remove(*this);
}

Vector3 Rigidbody::velocity() const { return world_ && rec_ ? world_->velocityOf(*this) : velocity_; }

void Rigidbody::setVelocity(Vector3 v) {
    if (!finite(v)) return;  // a broken value would poison the simulation
    if (world_ && rec_)
        world_->setVelocityOf(*this, v);
    else
        velocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const {
    return world_ && rec_ ? world_->angularVelocityOf(*this) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    if (!finite(w)) return;
    if (world_ && rec_)
        world_->setAngularVelocityOf(*this, w);
    else
        angularVelocity_ = w;
}

void Rigidbody::addForce(Vector3 f) {
    // A single NaN would stay in the sum whatever was added after it.
    if (finite(f)) pendingForce_ += f;
}

// The force is turned into world axes at once, so turning the object later leaves the sum
// unchanged.
void Rigidbody::addRelativeForce(Vector3 f) { addForce(transform().rotation() * f); }

void Rigidbody::addTorque(Vector3 t) {
    if (finite(t)) pendingTorque_ += t;
}

void Rigidbody::addRelativeTorque(Vector3 t) { addTorque(transform().rotation() * t); }

}  // namespace yr

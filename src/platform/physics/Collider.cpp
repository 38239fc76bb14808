/*
 * Ties a collider's membership in the physics world to its enabled state and lifetime, and finds
 * the rigid body or mesh it uses by searching components.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace yr {

// A copy is a new collider with the same values, not yet in any world.
Collider::Collider(const Collider& o)
    : Component(o), isTrigger(o.isTrigger), friction(o.friction), bounciness(o.bounciness), shape_(o.shape_) {}

// A collider destroyed while still in the world has to leave it here; a null rec_ means there is
// nothing to remove.
Collider::~Collider() {
    if (world_ && rec_) world_->remove(*this);
}

void Collider::onEnable() {
    world_ = &engine().ensureSystem<PhysicsWorld>();
    world_->add(*this);
}

void Collider::onDisable() {
    if (world_ && rec_) world_->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (shape_ == ColliderShape::Mesh) return nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            // A disabled or destroyed body is passed over, and the search goes on to the parents.
            if (rb && rb->enabled() && !rb->isDestroyed()) return rb;
        }
    return nullptr;
}

std::shared_ptr<Mesh> MeshCollider::sourceMesh() const {
    if (mesh) return mesh;
    for (const auto& c : gameObject().components()) {
        if (c->isDestroyed()) continue;
        // A holder with no mesh does not end the search; a later component may supply one.
        if (auto* holder = dynamic_cast<const MeshHolder*>(c.get()))
            if (auto m = holder->heldMesh()) return m;
    }
    return nullptr;
}

}  // namespace yr

#pragma once
// What trigger, collision and ray-cast reports carry. Handles rather than
// pointers, so a report kept past its frame reads as empty once its collider
// or object is gone.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace yr {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vector3 point;         // world space, on the other collider's surface
    Vector3 normal;        // world space, from the other collider towards this one
    float separation = 0;  // negative while the two overlap
};

// Handed to onCollisionBegin / onCollisionEnd of the components on the
// colliding object (and on its rigid body's object).
struct Collision {
    Ref<Collider> collider;      // the other collider
    Ref<GameObject> gameObject;  // the other collider's object
    Ref<Rigidbody> rigidbody;    // the other collider's rigid body; empty when static
    // Velocity of the other body relative to this one as the contact began
    // (for an end: as it ended).
    Vector3 relativeVelocity;
    // At least one point for a begin; empty for an end.
    std::vector<ContactPoint> contacts;

    Transform* transform() const {
        GameObject* o = gameObject.get();
        return o ? &o->transform() : nullptr;
    }
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;  // surface normal, facing the ray's origin
    float distance = 0;
    Ref<Collider> collider;
    Ref<GameObject> gameObject;  // the collider's object
    Ref<Rigidbody> rigidbody;    // the collider's rigid body; empty when static

    Transform* transform() const {
        GameObject* o = gameObject.get();
        return o ? &o->transform() : nullptr;
    }
};

}  // namespace yr

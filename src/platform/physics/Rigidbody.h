#pragma once
// A rigid body: the object moves under forces, gravity and contacts. Its
// colliders are the ones on its object and on children that have no rigid
// body of their own. Its centre of mass is the middle of its solid colliders
// (weighted by volume), and follows them when they move on the body.
//
// Author fields are plain public values; the physics world reads them before
// every step, so a change takes effect at the next step. Velocities and forces
// go through the functions below.
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace yr {

class PhysicsWorld;
namespace physics_detail {
struct BodyRec;
}

// Bits of Rigidbody::constraints.
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

class Rigidbody : public Component {
    YR_COMPONENT(Rigidbody)
public:
    float mass = 1.0f;
    bool useGravity = true;
    // Follows its transform instead of being pushed; pushes dynamic bodies.
    bool isKinematic = false;
    // Off: the body and its colliders touch nothing and rays pass through it.
    bool detectCollisions = true;
    int constraints = kFreezeNone;  // RigidbodyConstraints bits, world axes
    // Each step the velocity loses drag × 0.02 of itself (likewise the angular one).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    // Radians per second; keeps light, small bodies from spinning absurdly.
    float maxAngularVelocity = 7.0f;

    static void reflect(Fields<Rigidbody>& f) {
        f.add("mass", &Rigidbody::mass)
            .add("useGravity", &Rigidbody::useGravity)
            .add("isKinematic", &Rigidbody::isKinematic)
            .add("detectCollisions", &Rigidbody::detectCollisions)
            .add("constraints", &Rigidbody::constraints)
            .add("drag", &Rigidbody::drag)
            .add("angularDrag", &Rigidbody::angularDrag)
            .add("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
    }

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // World units per second.
    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    // Radians per second about world axes.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 w);

    // Continuous forces: each acts over the next fixed step, so one step of
    // force F changes the velocity by F / mass × 0.02. Forces added outside a
    // fixed step wait for the next one. Kinematic bodies ignore them.
    void addForce(Vector3 worldForce);
    void addRelativeForce(Vector3 localForce);  // in the object's own axes, as it is turned now
    void addTorque(Vector3 worldTorque);
    void addRelativeTorque(Vector3 localTorque);

    // Whether the body is part of the physics world right now.
    bool inWorld() const { return rec_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    physics_detail::BodyRec* rec_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    // Kept while the body is out of the world, and handed over when it joins.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    // World-axis sums waiting for the next step.
    Vector3 pendingForce_;
    Vector3 pendingTorque_;
};

}  // namespace yr

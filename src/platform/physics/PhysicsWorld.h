#pragma once
// The physics world: one Bullet world in lock step with the engine. Each
// fixed step it
//   1. takes in what changed since the last step: components enabled or gone,
//      author fields, kinematic and teleported poses from the transforms,
//      forces and velocities set by game code;
//   2. steps the simulation once by exactly the fixed step;
//   3. writes the poses of moving dynamic bodies back to their transforms;
//   4. reports trigger and collision changes to the components involved:
//      first every exit and end, then every enter and begin.
//
// Events go to every created component of the collider's object and, when
// the rigid body sits on another object, of the body's object, enabled or
// not: being switched off stops a component's per-frame work, not its
// reactions to touches. A collider that leaves the world (disabled, its
// object deactivated or destroyed, its body's collision detection switched
// off) drops its contacts silently: no exit or end is sent for it, to it or
// to the other side, and when it comes back, contacts that still hold begin
// anew. Events about a collider that leaves during delivery are dropped.
//
// Ray casts ignore trigger colliders unless asked (queriesHitTriggers or the
// per-cast switch): invisible volumes such as pick-up zones and water must
// not catch the pointer. A ray that starts inside a box or sphere does not
// hit it; triangle meshes are hit from both sides.
//
// Nothing here exposes a Bullet type; the world lives behind Impl.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>

#include "platform/core/Engine.h"
#include "platform/core/Tags.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Ray.h"

namespace yr {

class Collider;
class Rigidbody;

enum class QueryTriggers { UseWorldSetting, Hit, Ignore };

class PhysicsWorld : public EngineSystem {
public:
    static constexpr float kGravity = -9.81f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Whether ray casts hit trigger colliders when the cast does not say.
    bool queriesHitTriggers = false;

    // Closest hit along the ray within maxDistance, on the layers in mask.
    // A zero direction or a length of 0 or less hits nothing. Poses are those
    // of the last physics step; colliders enabled since then are taken where
    // their objects stand now.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                 layers::Mask mask = layers::kAll, QueryTriggers triggers = QueryTriggers::UseWorldSetting);
    // A fan of rays from one origin, all as long, each answered as raycast
    // answers it: hits[i] and got[i] for directions[i]. The world is looked
    // through once for the space the fan covers, not once a ray, which is
    // what a driver's fans of eight short probes cost most of.
    void raycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                    std::span<bool> got, float maxDistance = kInfinity, layers::Mask mask = layers::kAll,
                    QueryTriggers triggers = QueryTriggers::UseWorldSetting);
    // Takes in now what game code changed since the last step (poses moved
    // by hand, colliders switched on or off), as a step would before it
    // simulates. While the game is paused no step comes, and a menu that
    // moved in front of the player must still be hit where it shows.
    void takeInChanges();

    void physicsStep(Engine& engine, float fixedDeltaTime) override;
    // Each body's position, rotation, velocities and sleep state.
    void hashState(const Engine& engine, StateHash& out) const override;

    // For tests and statistics.
    size_t bodyCount() const;
    size_t colliderCount() const;
    // Collision objects inside Bullet right now.
    size_t bulletObjectCount() const;
    uint64_t stepCount() const;

    struct Impl;

private:
    friend class Rigidbody;
    friend class Collider;
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    // Velocity access for a body in the world.
    Vector3 velocityOf(const Rigidbody& body) const;
    Vector3 angularVelocityOf(const Rigidbody& body) const;
    void setVelocityOf(Rigidbody& body, Vector3 v);
    void setAngularVelocityOf(Rigidbody& body, Vector3 w);

    std::unique_ptr<Impl> impl_;
};

}  // namespace yr

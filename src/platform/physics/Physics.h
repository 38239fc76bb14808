#pragma once
// Everything game code needs from physics, without a Bullet header: the
// components, the world's ray casts, and layer masks by name.
#include <initializer_list>
#include <string_view>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Ray.h"
#include "platform/physics/Rigidbody.h"

namespace yr {

class ComponentRegistry;

namespace physics {

// Closest hit in the engine's physics world; false when there is none (or no
// world yet, because nothing has a collider).
bool raycast(Engine& engine, const Ray& ray, RaycastHit& hit, float maxDistance = PhysicsWorld::kInfinity,
             layers::Mask mask = layers::kAll, QueryTriggers triggers = QueryTriggers::UseWorldSetting);
inline bool raycast(Engine& engine, Vector3 origin, Vector3 direction, RaycastHit& hit,
                    float maxDistance = PhysicsWorld::kInfinity, layers::Mask mask = layers::kAll,
                    QueryTriggers triggers = QueryTriggers::UseWorldSetting) {
    return raycast(engine, Ray(origin, direction), hit, maxDistance, mask, triggers);
}

// raycast for each of a fan of rays from one origin; see PhysicsWorld::raycastFan.
void raycastFan(Engine& engine, Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                std::span<bool> got, float maxDistance = PhysicsWorld::kInfinity, layers::Mask mask = layers::kAll,
                QueryTriggers triggers = QueryTriggers::UseWorldSetting);

// Mask of the named layers ({"IngameMenu"}); names that are no layer add nothing.
layers::Mask layerMask(std::initializer_list<std::string_view> names);

// The scene-document names of the physics components.
void registerComponents(ComponentRegistry& registry);

}  // namespace physics
}  // namespace yr

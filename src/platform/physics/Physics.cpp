/*
 * Passes ray casts on to the engine's physics world, syncing it first while time stands still, and
 * reports a miss when there is no world; also builds layer masks and registers components.
 */
#include "platform/physics/Physics.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace yr::physics {

bool raycast(Engine& engine, const Ray& ray, RaycastHit& hit, float maxDistance, layers::Mask mask,
             QueryTriggers triggers) {
    if (auto* world = engine.system<PhysicsWorld>()) {
        // Paused, no step takes in what moved: the ray does.
        if (engine.time().timeScale() == 0) world->takeInChanges();
        // At other time scales the cast syncs only if a collider or body joined or left, so a
        // moved transform may still be met at its old place.
        return world->raycast(ray, hit, maxDistance, mask, triggers);
    }
    hit = RaycastHit{};
    return false;
}

void raycastFan(Engine& engine, Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                std::span<bool> got, float maxDistance, layers::Mask mask, QueryTriggers triggers) {
    if (auto* world = engine.system<PhysicsWorld>()) {
        if (engine.time().timeScale() == 0) world->takeInChanges();
        world->raycastFan(origin, directions, hits, got, maxDistance, mask, triggers);
        return;
    }
    // The shortest span sets the count, as in the world's own fan: 5 directions with 3 hits clear
    // 3 entries.
    for (size_t i = 0; i < directions.size() && i < hits.size() && i < got.size(); ++i) {
        hits[i] = RaycastHit{};
        got[i] = false;
    }
}

layers::Mask layerMask(std::initializer_list<std::string_view> names) {
    // Stays 0 if no name matches, and a ray with mask 0 hits nothing.
    layers::Mask mask = 0;
    for (std::string_view n : names)
        if (auto layer = layers::nameToLayer(n)) mask |= layers::only(*layer);
    return mask;
}

void registerComponents(ComponentRegistry& registry) {
    registry.add<Rigidbody>();
    registry.add<BoxCollider>();
    registry.add<SphereCollider>();
    registry.add<MeshCollider>();
}

}  // namespace yr::physics

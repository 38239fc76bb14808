#pragma once
// Collision shapes. A collider belongs to the rigid body on its object or on
// its nearest parent; without one it is static (it may still be moved through
// its transform). Fields are read before every physics step, so a change of
// centre, size, trigger flag or enabled flag takes effect at the next step.
//
// The object's layer goes with its colliders (ray casts filter on it), and its
// scale scales the shape.
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/render/Mesh.h"

namespace yr {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderRec;
}

enum class ColliderShape { Box, Sphere, Mesh };

class Collider : public Component {
public:
    static constexpr const char* staticTypeName() { return "Collider"; }

    // A trigger reports overlaps and pushes nothing.
    bool isTrigger = false;
    // Contact materials of two colliders are averaged.
    float friction = 0.6f;
    float bounciness = 0.0f;

    Collider(const Collider& other);
    ~Collider() override;

    ColliderShape shape() const { return shape_; }
    // The rigid body this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;
    // Whether the collider is part of the physics world right now.
    bool inWorld() const { return rec_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}

    template <class T>
    static void reflectCollider(Fields<T>& f) {
        f.add("isTrigger", &Collider::isTrigger)
            .add("friction", &Collider::friction)
            .add("bounciness", &Collider::bounciness);
    }

private:
    friend class PhysicsWorld;
    ColliderShape shape_;
    physics_detail::ColliderRec* rec_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

class BoxCollider : public Collider {
    YR_COMPONENT(BoxCollider)
public:
    Vector3 center;  // in the object's own space
    Vector3 size = Vector3::one();

    BoxCollider() : Collider(ColliderShape::Box) {}
    static void reflect(Fields<BoxCollider>& f) {
        reflectCollider(f);
        f.add("center", &BoxCollider::center).add("size", &BoxCollider::size);
    }
};

class SphereCollider : public Collider {
    YR_COMPONENT(SphereCollider)
public:
    Vector3 center;
    float radius = 0.5f;  // scaled by the largest axis of the object's scale

    SphereCollider() : Collider(ColliderShape::Sphere) {}
    static void reflect(Fields<SphereCollider>& f) {
        reflectCollider(f);
        f.add("center", &SphereCollider::center).add("radius", &SphereCollider::radius);
    }
};

// Static triangle mesh for terrain and level geometry, in the object's own
// space. Without a mesh of its own it takes the one held by a component on
// its object (a mesh renderer, a terrain). The shape is rebuilt when the mesh
// changes (Mesh::version) or the object's scale does. It never moves with a
// rigid body: level geometry stands still, or is moved through its transform.
class MeshCollider : public Collider {
    YR_COMPONENT(MeshCollider)
public:
    std::shared_ptr<Mesh> mesh;

    MeshCollider() : Collider(ColliderShape::Mesh) {}
    static void reflect(Fields<MeshCollider>& f) {
        reflectCollider(f);
        f.add("mesh", &MeshCollider::mesh);
    }

    // The mesh in use: its own, else the one a MeshHolder on its object holds.
    std::shared_ptr<Mesh> sourceMesh() const;
};

}  // namespace yr

#pragma once
// Internal to platform/physics: the Bullet side of each component. Nothing
// outside this folder includes this header (it pulls in Bullet).
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace yr::physics_detail {

static_assert(sizeof(btScalar) == 4, "the physics module expects Bullet's float build");

inline btVector3 toBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Exact comparison: poses we wrote read back bit for bit, so any difference
// means game code moved the object.
inline bool same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool same(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

struct BodyRec;
struct ColliderRec;
struct MeshShapeData;

// The user pointer of every Bullet collision object: what it stands for.
struct ObjectTag {
    BodyRec* body = nullptr;          // the rigid body it moves with, if any
    ColliderRec* collider = nullptr;  // a collider standing on its own; null for a body's compound
};

struct ColliderRec {
    Collider* comp = nullptr;
    uint64_t serial = 0;  // creation order in this world: stable event order and pair keys

    // Where it is placed now.
    bool placed = false;
    BodyRec* body = nullptr;  // body it is placed with (compound child or following trigger)
    bool trigger = false;     // trigger flag as placed

    // Cached answer of "which body does this collider belong to".
    BodyRec* resolvedBody = nullptr;
    uint64_t resolvedEpoch = 0;
    const Transform* parentSeen = nullptr;

    // Shape as built (declared before the shape, which refers to the mesh data).
    bool built = false;
    Vector3 builtHalfExtents;
    float builtRadius = 0;
    Vector3 builtScale;
    std::shared_ptr<Mesh> builtMesh;
    uint32_t builtMeshVersion = 0;
    std::shared_ptr<const MeshShapeData> meshData;  // shared with every collider of these triangles
    bool meshWarned = false;

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // for standalone placement
    ObjectTag tag;

    // With a body: where it sits relative to the body object's pivot.
    Vector3 relP;
    Quaternion relR;
    // In a compound: its child transform (relative to the centre of mass).
    // Standing alone and static: its pose in the world.
    Vector3 poseP;
    Quaternion poseR;
    // What that standing pose was worked out from, so a collider nobody
    // moved is not worked out again each step.
    uint64_t poseStamp = 0;  // Transform::poseStamp
    Vector3 poseCentre, poseScale;
    // The object's world scale, as of transform stamp scaleStamp.
    uint64_t scaleStamp = 0;
    Vector3 scaleSeen;

    float friction = 0.6f;
    float bounciness = 0.0f;

    // The author values as last read, so that a standing collider nobody
    // touched is passed over after a handful of comparisons (most colliders
    // are scenery that never changes).
    float frictionSeen = -1.0f, bouncinessSeen = -1.0f;
    Vector3 sizeSeen;    // a box's size, a sphere's radius in x
    uint64_t stampNow = 0;  // Transform::poseStamp, read once a step
    bool settled = false;   // nothing changed this step: the pose pass may skip it
};

struct BodyRec {
    Rigidbody* comp = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    ObjectTag tag;
    bool inBullet = false;
    // One collider centred on the centre of mass: the body uses its shape
    // directly and skips the compound (most bodies; it saves a layer of tests).
    bool direct = false;
    std::vector<ColliderRec*> solids;    // children of the compound
    std::vector<ColliderRec*> triggers;  // standalone objects that follow the body

    // Author values as applied.
    float mass = 1;
    bool kinematic = false;
    bool detect = true;
    bool gravity = true;
    int constraints = 0;
    float drag = -1, angularDrag = -1;

    bool needsReadd = true;  // filter-relevant state changed: pairs must be found anew
    bool massDirty = true;

    // Centre of mass, from the pivot in the object's axes: the volume-weighted
    // centre of its solid colliders.
    Vector3 com;
    // The transform's world pose as last written or seen.
    Vector3 lastPos;
    Quaternion lastRot;
    Vector3 preStepVelocity;
};

}  // namespace yr::physics_detail

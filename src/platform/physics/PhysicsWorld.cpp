#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "platform/core/Log.h"
#include "platform/core/StateHash.h"
#include "platform/physics/BoxTriangle.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/BulletRecords.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshShapes.h"
#include "platform/physics/Rigidbody.h"

namespace yr {

using namespace physics_detail;

namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kBoxMargin = 0.04f;
// Bodies slower than this (units/s, rad/s) for two seconds go to sleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quaternion q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
float safeExtent(float v) {
    v = std::fabs(v);
    return std::isfinite(v) ? std::max(v, kMinExtent) : kMinExtent;
}
float safeMass(float m) { return std::isfinite(m) && m > 1e-7f ? m : 1e-7f; }
float safeNonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
float maxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Bullet damps as v *= (1 - d)^dt; the author value means "lose drag × dt of
// the velocity per step", so pick d to match that over one fixed step.
float bulletDamping(float drag) {
    const float keep = std::max(0.0f, 1.0f - safeNonNegative(drag) * Time::kFixedDeltaTime);
    return std::clamp(1.0f - std::pow(keep, 1.0f / Time::kFixedDeltaTime), 0.0f, 1.0f);
}

ObjectTag* tagOf(const btCollisionObject* o) { return o ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr; }

// The collider behind a contact or ray hit on a collision object; for a
// body's compound, `child` says which of its colliders.
ColliderRec* recFor(const btCollisionObject* o, int child) {
    ObjectTag* t = tagOf(o);
    if (!t) return nullptr;
    if (t->collider) return t->collider;
    if (!t->body || !t->body->compound) return nullptr;
    if (t->body->direct) return t->body->solids.empty() ? nullptr : t->body->solids.front();
    const btCompoundShape& c = *t->body->compound;
    if (c.getNumChildShapes() == 0) return nullptr;
    if (child < 0 || child >= c.getNumChildShapes()) child = 0;
    return static_cast<ColliderRec*>(c.getChildShape(child)->getUserPointer());
}

int childIndex(const btCompoundShape& c, const btCollisionShape* s) {
    for (int i = 0; i < c.getNumChildShapes(); ++i)
        if (c.getChildShape(i) == s) return i;
    return -1;
}

// Which pairs Bullet should look at. Pairs inside one body, pairs without a
// rigid body, and solid pairs without anything that moves by itself never
// produce a push or an event, so they are not even found.
bool pairAllowed(const ObjectTag& a, const ObjectTag& b) {
    BodyRec* ba = a.body;
    BodyRec* bb = b.body;
    if (!ba && !bb) return false;
    if (ba && ba == bb) return false;
    if ((ba && !ba->detect) || (bb && !bb->detect)) return false;
    if (!a.collider && ba->solids.empty()) return false;
    if (!b.collider && bb->solids.empty()) return false;
    const bool trigger = (a.collider && a.collider->trigger) || (b.collider && b.collider->trigger);
    if (trigger) return true;
    return (ba && !ba->kinematic) || (bb && !bb->kinematic);
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        ObjectTag* a = tagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        ObjectTag* b = tagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && pairAllowed(*a, *b);
    }
};

ColliderRec* materialRec(const btCollisionObjectWrapper* w) {
    if (auto* r = static_cast<ColliderRec*>(w->getCollisionShape()->getUserPointer())) return r;
    // A triangle of a mesh: the mesh's own shape knows its collider.
    return static_cast<ColliderRec*>(w->getCollisionObject()->getCollisionShape()->getUserPointer());
}

bool isMeshTriangle(const btCollisionObjectWrapper* w) {
    return w->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
           w->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

void swapSides(btManifoldPoint& cp) {
    std::swap(cp.m_localPointA, cp.m_localPointB);
    std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
    cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
}

// A ball rolling over a mesh touches the edge or corner of a neighbouring
// triangle too, with a normal that leans away from the face; that push spins
// it, and it rolls off on its own. Where the edges it touches are smooth
// inner ones, the contact becomes one with the triangle's plane, straight
// below the centre, as the neighbour's face contact is. The mesh is side B.
void smoothBallOnMesh(btManifoldPoint& cp, const btCollisionObjectWrapper* mesh, const btCollisionObjectWrapper* ball,
                      int partId, int index) {
    const auto* tri = static_cast<const btTriangleShape*>(mesh->getCollisionShape());
    const btTransform& t = mesh->getWorldTransform();
    const btVector3 v[3] = {t * tri->m_vertices1[0], t * tri->m_vertices1[1], t * tri->m_vertices1[2]};
    btVector3 n = (v[1] - v[0]).cross(v[2] - v[0]);
    if (n.length2() < 1e-20f) return;
    n.normalize();
    const btVector3 centre = ball->getWorldTransform().getOrigin();
    btScalar height = (centre - v[0]).dot(n);
    if (height < 0) {
        n = -n;
        height = -height;
    }
    if (cp.m_normalWorldOnB.dot(n) > 0.9999f) return;  // a face contact already

    const TriangleEdges edges(mesh->getCollisionObject(), partId, index);
    bool onAnEdge = false;
    for (int j = 0; j < 3; ++j) {
        const btVector3 a = v[j], ab = v[(j + 1) % 3] - a;
        const btScalar len2 = ab.length2();
        const btScalar u = len2 > 0 ? std::clamp((cp.m_positionWorldOnB - a).dot(ab) / len2, btScalar(0), btScalar(1)) : 0;
        const btScalar off = (cp.m_positionWorldOnB - (a + ab * u)).length();
        if (off > 1e-3f * std::sqrt(len2) + 1e-5f) continue;
        if (!edges.inner(j)) return;  // a real edge: keep its push
        onAnEdge = true;
    }
    if (!onAnEdge) return;
    const btScalar radius = static_cast<const btSphereShape*>(ball->getCollisionShape())->getRadius();
    cp.m_normalWorldOnB = n;
    cp.m_distance1 = height - radius;
    cp.m_positionWorldOnB = centre - n * height;
    cp.m_positionWorldOnA = centre - n * radius;
    cp.m_localPointB = mesh->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
    cp.m_localPointA = ball->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
}

// Every new contact point: the average of the two colliders' friction and
// bounciness, and balls kept from catching on the inner edges of meshes.
// (Boxes get face normals from their own contact test.)
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                  const btCollisionObjectWrapper* w1, int partId1, int index1) {
    ColliderRec* a = materialRec(w0);
    ColliderRec* b = materialRec(w1);
    if (a && b) {
        cp.m_combinedFriction = 0.5f * (a->friction + b->friction);
        cp.m_combinedRestitution = 0.5f * (a->bounciness + b->bounciness);
    }
    if (isMeshTriangle(w1) && w0->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        smoothBallOnMesh(cp, w1, w0, partId1, index1);
    } else if (isMeshTriangle(w0) && w1->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        swapSides(cp);
        smoothBallOnMesh(cp, w0, w1, partId0, index0);
        swapSides(cp);
    }
    return true;
}

struct Pose {
    Vector3 p;
    Quaternion r;
};

btTransform toBtPose(const Pose& pose) { return btTransform(toBt(pose.r), toBt(pose.p)); }

Vector3 centerOf(const Collider& c) {
    switch (c.shape()) {
        case ColliderShape::Box: return static_cast<const BoxCollider&>(c).center;
        case ColliderShape::Sphere: return static_cast<const SphereCollider&>(c).center;
        case ColliderShape::Mesh: break;
    }
    return {};
}

// Standalone collider: its shape's pose in the world.
Pose worldPose(const Collider& c, Vector3 scale) {
    const Transform& t = c.transform();
    const Quaternion r = t.rotation();
    return {t.position() + r * Vector3::scale(centerOf(c), scale), r};
}

// Collider that moves with a body: its shape's pose in the body's frame.
Pose relativePose(const Collider& c, const Rigidbody& body, Vector3 scale) {
    const Vector3 center = Vector3::scale(centerOf(c), scale);
    const Transform& ct = c.transform();
    const Transform& bt = body.transform();
    if (&ct == &bt) return {center, Quaternion::identity()};
    const Quaternion inv = Quaternion::inverse(bt.rotation());
    const Quaternion r = inv * ct.rotation();
    return {inv * (ct.position() - bt.position()) + r * center, r};
}

float shapeVolume(const ColliderRec& r) {
    switch (r.comp->shape()) {
        case ColliderShape::Box:
            return 8.0f * r.builtHalfExtents.x * r.builtHalfExtents.y * r.builtHalfExtents.z;
        case ColliderShape::Sphere: return 4.18879f * r.builtRadius * r.builtRadius * r.builtRadius;
        case ColliderShape::Mesh: break;
    }
    return 0.0f;
}

// Ray/box slab test against the world's bounds: where the ray leaves them.
bool exitDistance(Vector3 o, Vector3 d, const btVector3& lo, const btVector3& hi, float& tExit) {
    float tMin = 0.0f, tMax = PhysicsWorld::kInfinity;
    for (int i = 0; i < 3; ++i) {
        const float oi = o[i], di = d[i];
        if (std::fabs(di) < 1e-12f) {
            if (oi < lo[i] || oi > hi[i]) return false;
            continue;
        }
        float t0 = (lo[i] - oi) / di, t1 = (hi[i] - oi) / di;
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return false;
    }
    tExit = tMax;
    return true;
}

// A ray as Bullet is given it: clipped to the world's bounds (an unlimited
// ray needs an end point, and a short one keeps the hit fraction precise).
struct Segment {
    Vector3 origin, direction;  // direction of unit length
    float length = 0;
    btVector3 from, to;
};

}  // namespace

// The solver's lists grow to the most contacts a step has had; with room
// for a busy race from the start, a step that meets a new most allocates
// nothing.
struct ReadySolver : btSequentialImpulseConstraintSolver {
    ReadySolver() {
        m_tmpSolverBodyPool.reserve(256);
        m_tmpSolverContactConstraintPool.reserve(1024);
        m_tmpSolverNonContactConstraintPool.reserve(64);
        m_tmpSolverContactFrictionConstraintPool.reserve(2048);
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(256);
        m_orderTmpConstraintPool.reserve(1024);
        m_orderFrictionConstraintPool.reserve(2048);
        m_tmpConstraintSizesPool.reserve(64);
    }
};

// --- The world ---------------------------------------------------------------

struct PhysicsWorld::Impl {
    // Box against mesh triangle: our own contacts (see BoxTriangle.h).
    // Declared before the world that points at them, so they outlive it.
    BoxTriangleAlgorithm::CreateFunc boxTriangle, triangleBox;
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    ReadySolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::unique_ptr<ColliderRec>> colliders;
    uint64_t nextSerial = 1;
    // Bumped when a body joins or leaves, so colliders look for theirs again.
    uint64_t attachEpoch = 1;
    uint64_t steps = 0;
    bool structureDirty = false;

    // Collider pairs touching after the last step, sorted by serials.
    struct Pair {
        uint64_t a, b;
        bool trigger;
        ColliderRec* ra;
        ColliderRec* rb;
        size_t first = 0, count = 0;  // contacts in `raw` (current step only)
    };
    std::vector<Pair> pairs, current;

    struct RawContact {
        ColliderRec* a;
        ColliderRec* b;
        btVector3 onA, onB, normal;  // normal from b towards a
        float distance;
        uint32_t order;  // as found: keeps the sort deterministic without a buffer
    };
    std::vector<RawContact> raw;

    struct Event {
        bool begin;
        bool trigger;
        Ref<Collider> a, b;
        uint64_t sa, sb;
        Vector3 velocityA, velocityB;
        size_t first, count;  // into eventContacts
    };
    std::vector<Event> events, beginEvents;
    std::vector<RawContact> eventContacts;

    Impl() {
        gContactAddedCallback = &contactAdded;
        world.setGravity(btVector3(0, kGravity, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Moving and kinematic objects refresh their bounds themselves; static
        // ones only when they are moved.
        world.setForceUpdateAllAabbs(false);
        triangleBox.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, &boxTriangle);
        dispatcher.registerCollisionCreateFunc(TRIANGLE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &triangleBox);
        fanSegments.reserve(16);
        fanLeaves.reserve(256);
        fanStack.reserve(128);
        collision_.contacts.reserve(64);
        pairs.reserve(256);
        current.reserve(256);
        raw.reserve(1024);
        events.reserve(64);
        beginEvents.reserve(64);
        eventContacts.reserve(256);
        // One entry per collision object, made again every step.
        world.getSimulationIslandManager()->getUnionFind().reset(1024);
    }

    ~Impl() {
        for (auto& c : colliders) {
            unplace(*c);
            c->comp->rec_ = nullptr;
            c->comp->world_ = nullptr;
        }
        for (auto& b : bodies) {
            if (b->inBullet) world.removeRigidBody(b->body.get());
            b->comp->rec_ = nullptr;
            b->comp->world_ = nullptr;
        }
        colliders.clear();
        bodies.clear();
    }

    // --- Records -------------------------------------------------------------

    void removeBody(BodyRec* b) {
        for (ColliderRec* s : std::vector<ColliderRec*>(b->solids)) unplace(*s);
        for (ColliderRec* t : std::vector<ColliderRec*>(b->triggers)) unplace(*t);
        if (b->inBullet) world.removeRigidBody(b->body.get());
        Rigidbody& rb = *b->comp;
        if (b->body) {
            rb.velocity_ = fromBt(b->body->getLinearVelocity());
            rb.angularVelocity_ = fromBt(b->body->getAngularVelocity());
        }
        rb.rec_ = nullptr;
        std::erase_if(bodies, [b](const auto& p) { return p.get() == b; });
        ++attachEpoch;
        structureDirty = true;
    }

    void removeCollider(ColliderRec* r) {
        unplace(*r);
        // Leaving the world drops its contacts without exit or end events.
        const uint64_t s = r->serial;
        std::erase_if(pairs, [s](const Pair& p) { return p.a == s || p.b == s; });
        r->comp->rec_ = nullptr;
        std::erase_if(colliders, [r](const auto& p) { return p.get() == r; });
    }

    void dropPairsOf(const BodyRec& b) {
        std::erase_if(pairs, [&b](const Pair& p) { return p.ra->body == &b || p.rb->body == &b; });
    }

    // --- Shapes --------------------------------------------------------------

    bool shapeChanged(const ColliderRec& r, Vector3 scale) const {
        const Collider& c = *r.comp;
        switch (c.shape()) {
            case ColliderShape::Box: {
                const Vector3 size = static_cast<const BoxCollider&>(c).size;
                const Vector3 he{safeExtent(0.5f * size.x * scale.x), safeExtent(0.5f * size.y * scale.y),
                                 safeExtent(0.5f * size.z * scale.z)};
                return !same(he, r.builtHalfExtents);
            }
            case ColliderShape::Sphere:
                return safeExtent(static_cast<const SphereCollider&>(c).radius * maxAbs(scale)) != r.builtRadius;
            case ColliderShape::Mesh: {
                auto m = static_cast<const MeshCollider&>(c).sourceMesh();
                return m != r.builtMesh || (m && m->version != r.builtMeshVersion) || !same(scale, r.builtScale);
            }
        }
        return false;
    }

    // Builds the shape for the collider's current values; false when there is
    // nothing to collide with (a mesh collider without triangles).
    bool buildShape(ColliderRec& r, Vector3 scale) {
        Collider& c = *r.comp;
        r.shape.reset();
        r.meshData.reset();
        r.builtScale = scale;
        switch (c.shape()) {
            case ColliderShape::Box: {
                const Vector3 size = static_cast<BoxCollider&>(c).size;
                r.builtHalfExtents = {safeExtent(0.5f * size.x * scale.x), safeExtent(0.5f * size.y * scale.y),
                                      safeExtent(0.5f * size.z * scale.z)};
                auto box = std::make_unique<btBoxShape>(toBt(r.builtHalfExtents));
                // Bullet keeps the margin inside the box; a tiny box needs a tiny margin.
                const float smallest = std::min({r.builtHalfExtents.x, r.builtHalfExtents.y, r.builtHalfExtents.z});
                box->setMargin(std::min(kBoxMargin, 0.2f * smallest));
                r.shape = std::move(box);
                break;
            }
            case ColliderShape::Sphere:
                r.builtRadius = safeExtent(static_cast<SphereCollider&>(c).radius * maxAbs(scale));
                r.shape = std::make_unique<btSphereShape>(r.builtRadius);
                break;
            case ColliderShape::Mesh:
                if (!buildMesh(r, scale)) return false;
                break;
        }
        r.shape->setUserPointer(&r);
        return true;
    }

    bool buildMesh(ColliderRec& r, Vector3 scale) {
        auto& c = static_cast<MeshCollider&>(*r.comp);
        std::shared_ptr<Mesh> mesh = c.sourceMesh();
        r.builtMesh = mesh;
        r.builtMeshVersion = mesh ? mesh->version : 0;
        const std::string who = "MeshCollider on \"" + c.gameObject().name() + "\"";
        if (!mesh) {
            if (!r.meshWarned) Log::warning(who + " has no mesh and nothing on its object holds one");
            r.meshWarned = true;
            return false;
        }
        MeshTriangles t = meshTriangles(*mesh, scale);
        const auto& idx = mesh->indices;
        const std::string meshName = mesh->name.empty() ? std::string("(unnamed)") : mesh->name;
        if (t.skipped > 0 || idx.size() % 3 != 0)
            Log::error(who + ": mesh \"" + meshName + "\" has " + std::to_string(t.skipped) +
                       " triangles with missing or broken vertices" +
                       (idx.size() % 3 ? " and an index count that is not a multiple of 3" : "") +
                       "; they are left out");
        if (t.indices.empty()) {
            if (!r.meshWarned) Log::warning(who + ": mesh \"" + meshName + "\" has no triangles");
            r.meshWarned = true;
            return false;
        }
        // Bullet looks for a body's triangles within its bounds grown by the
        // mesh's margin; without one, a body lifted a hair off the floor
        // finds none and drops for a step. The contact tests treat the margin
        // as that search slack only, never as thickness.
        r.meshData = meshShapeData(std::move(t.vertices), std::move(t.indices));
        r.shape = makeMeshShape(*r.meshData);
        return true;
    }

    // A mesh collider joining the world starts its tree on a worker, so the
    // first step or ray finds it built (or nearly).
    void prefetchMesh(const MeshCollider& c) {
        std::shared_ptr<Mesh> mesh = c.sourceMesh();
        if (!mesh) return;
        MeshTriangles t = meshTriangles(*mesh, c.transform().lossyScale());
        if (!t.indices.empty()) meshShapeData(std::move(t.vertices), std::move(t.indices), false);
    }

    // --- Placement -----------------------------------------------------------

    void place(ColliderRec& r, BodyRec* body) {
        Collider& c = *r.comp;
        r.trigger = c.isTrigger;
        r.body = body;
        if (body) {
            const Pose rel = relativePose(c, *body->comp, r.builtScale);
            r.relP = rel.p;
            r.relR = rel.r;
        }
        if (body && !r.trigger) {
            // Placed against the current centre of mass; updateBody moves it
            // once the new centre is known.
            r.poseP = r.relP - body->com;
            r.poseR = r.relR;
            body->compound->addChildShape(toBtPose({r.poseP, r.poseR}), r.shape.get());
            body->solids.push_back(&r);
            body->massDirty = true;
            if (body->solids.size() == 1) body->needsReadd = true;
            body->body->activate(true);
        } else {
            r.object = std::make_unique<btCollisionObject>();
            r.object->setCollisionShape(r.shape.get());
            r.tag = ObjectTag{body, &r};
            r.object->setUserPointer(&r.tag);
            int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
            if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
            r.object->setCollisionFlags(flags);
            // Triggers that ride on a body must keep looking even while it sleeps.
            r.object->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            r.object->setFriction(r.friction);
            r.object->setRestitution(r.bounciness);
            if (body) {
                const Transform& bt = body->comp->transform();
                r.object->setWorldTransform(toBtPose({bt.position(), bt.rotation()}) * toBtPose({r.relP, r.relR}));
                body->triggers.push_back(&r);
            } else {
                const Pose w = worldPose(c, r.builtScale);
                r.object->setWorldTransform(toBtPose(w));
                r.poseP = w.p;
                r.poseR = w.r;
                r.poseStamp = 0;  // looked at again in the step's pose pass
            }
            world.addCollisionObject(r.object.get());
        }
        r.placed = true;
    }

    // Bodies resting on a collider that goes or moves must not sleep on in
    // mid-air.
    void wakeTouching(const ColliderRec& r) {
        for (const Pair& p : pairs) {
            const ColliderRec* other = p.ra == &r ? p.rb : p.rb == &r ? p.ra : nullptr;
            if (other && other->body && other->body->body) other->body->body->activate(true);
        }
    }

    void unplace(ColliderRec& r) {
        if (!r.placed) return;
        wakeTouching(r);
        BodyRec* body = r.body;
        if (r.object) {
            world.removeCollisionObject(r.object.get());
            r.object.reset();
            if (body) std::erase(body->triggers, &r);
        } else if (body) {
            if (body->direct) useShape(*body, false);  // its shape is about to go
            body->compound->removeChildShape(r.shape.get());
            std::erase(body->solids, &r);
            body->massDirty = true;
            if (body->solids.empty()) body->needsReadd = true;
            body->body->activate(true);
        }
        r.placed = false;
        r.body = nullptr;
        structureDirty = true;
    }

    // Switches a body between its compound and its one collider's own shape.
    // Bullet keeps per-pair state for the old shape, so the body leaves the
    // world now and rejoins at the end of the sync.
    void useShape(BodyRec& b, bool direct) {
        if (b.inBullet) {
            world.removeRigidBody(b.body.get());
            b.inBullet = false;
        }
        b.body->setCollisionShape(direct ? b.solids.front()->shape.get() : b.compound.get());
        b.direct = direct;
        b.needsReadd = true;
    }

    BodyRec* resolveBody(const Collider& c) const {
        for (const Transform* t = &c.transform(); t; t = t->parent())
            for (const auto& comp : t->gameObject().components()) {
                auto* rb = dynamic_cast<const Rigidbody*>(comp.get());
                if (rb && rb->rec_ && !rb->isDestroyed()) return rb->rec_;
            }
        return nullptr;
    }

    // --- Bodies --------------------------------------------------------------

    void ensureBody(BodyRec& b) {
        if (b.body) return;
        Rigidbody& rb = *b.comp;
        b.compound = std::make_unique<btCompoundShape>(false);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound.get(), btVector3(1, 1, 1));
        b.body = std::make_unique<btRigidBody>(info);
        b.tag = ObjectTag{&b, nullptr};
        b.body->setUserPointer(&b.tag);
        // Gravity is ours to switch, and no gyroscopic term: locked axes stay locked.
        b.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
        b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
        const Transform& t = rb.transform();
        b.lastPos = t.position();
        b.lastRot = t.rotation();
        const btTransform tr(toBt(b.lastRot), toBt(b.lastPos));
        b.body->setWorldTransform(tr);
        b.body->setInterpolationWorldTransform(tr);
        b.body->setLinearVelocity(toBt(rb.velocity_));
        b.body->setAngularVelocity(toBt(rb.angularVelocity_));
        b.kinematic = rb.isKinematic;
        b.detect = rb.detectCollisions;
        b.gravity = rb.useGravity;
        b.mass = safeMass(rb.mass);
        b.constraints = -1;  // applied below, in pollBody
        b.needsReadd = b.massDirty = true;
    }

    void pollBody(BodyRec& b) {
        Rigidbody& rb = *b.comp;
        if (rb.isKinematic != b.kinematic) {
            b.kinematic = rb.isKinematic;
            b.needsReadd = b.massDirty = true;
        }
        if (rb.detectCollisions != b.detect) {
            b.detect = rb.detectCollisions;
            b.needsReadd = true;
            // Switching detection off takes the colliders out of play: silently.
            if (!b.detect) dropPairsOf(b);
        }
        const float m = safeMass(rb.mass);
        if (m != b.mass) {
            b.mass = m;
            b.massDirty = true;
        }
        if (rb.useGravity != b.gravity) {
            b.gravity = rb.useGravity;
            b.body->setGravity(btVector3(0, b.gravity ? kGravity : 0.0f, 0));
            b.body->activate(true);
        }
        if (rb.constraints != b.constraints) {
            b.constraints = rb.constraints;
            const int k = b.constraints;
            b.body->setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1,
                                              k & kFreezePositionZ ? 0 : 1));
            b.body->setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1,
                                               k & kFreezeRotationZ ? 0 : 1));
            b.body->activate(true);
        }
        if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
            b.drag = rb.drag;
            b.angularDrag = rb.angularDrag;
            b.body->setDamping(bulletDamping(b.drag), bulletDamping(b.angularDrag));
        }
    }

    btVector3 inertiaOf(const BodyRec& b) const {
        btVector3 sum(0, 0, 0);
        if (b.solids.empty()) return btVector3(1, 1, 1) * (0.1f * b.mass);  // a ball of radius 0.5
        float volume = 0;
        for (const ColliderRec* s : b.solids) volume += shapeVolume(*s);
        for (const ColliderRec* s : b.solids) {
            // Mass shared by volume; each part adds its own inertia and that of
            // its distance from the centre of mass.
            const float share =
                volume > 0 ? b.mass * shapeVolume(*s) / volume : b.mass / float(b.solids.size());
            btVector3 i;
            s->shape->calculateLocalInertia(share, i);
            const Vector3 d = s->relP - b.com;
            sum += i + share * btVector3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y);
        }
        return sum;
    }

    void finishBody(BodyRec& b) {
        btRigidBody& body = *b.body;
        if (b.massDirty) {
            if (b.kinematic)
                body.setMassProps(0, btVector3(0, 0, 0));
            else
                body.setMassProps(b.mass, inertiaOf(b));
            body.updateInertiaTensor();
            body.setGravity(btVector3(0, b.gravity ? kGravity : 0.0f, 0));
            // A body that moves further in a step than its thinnest half is
            // swept, so that it cannot pass through the ground or a wall (a
            // falling burger would, or land with its middle below the floor).
            float thinnest = 0;
            for (const ColliderRec* s : b.solids) {
                const float t = s->comp->shape() == ColliderShape::Sphere
                                    ? s->builtRadius
                                    : std::min({s->builtHalfExtents.x, s->builtHalfExtents.y, s->builtHalfExtents.z});
                thinnest = thinnest == 0 ? t : std::min(thinnest, t);
            }
            body.setCcdMotionThreshold(thinnest);
            body.setCcdSweptSphereRadius(0.9f * thinnest);
            b.massDirty = false;
        }
        if (!b.needsReadd) return;
        if (b.inBullet) world.removeRigidBody(&body);
        // setMassProps marks a massless body static; say what it really is.
        body.setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                               (b.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
        body.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        body.setDeactivationTime(0);
        world.addRigidBody(&body);
        body.setGravity(btVector3(0, b.gravity ? kGravity : 0.0f, 0));
        b.inBullet = true;
        // Its riding triggers pair up anew as well.
        for (ColliderRec* t : b.triggers) {
            world.removeCollisionObject(t->object.get());
            world.addCollisionObject(t->object.get());
        }
        b.needsReadd = false;
    }

    // Where the solid colliders sit and where the centre of mass is; moves the
    // compound's children when either changed.
    bool syncShapeLayout(BodyRec& b) {
        bool partMoved = false;
        float volume = 0;
        Vector3 weighted;
        for (ColliderRec* s : b.solids) {
            const Pose rel = relativePose(*s->comp, *b.comp, s->builtScale);
            if (!same(rel.p, s->relP) || !same(rel.r, s->relR)) {
                s->relP = rel.p;
                s->relR = rel.r;
                partMoved = true;
            }
            const float v = shapeVolume(*s);
            volume += v;
            weighted += rel.p * v;
        }
        Vector3 com;
        if (!b.solids.empty()) com = volume > 0 ? weighted / volume : b.solids.front()->relP;
        const bool comMoved = !same(com, b.com);
        b.com = com;
        if (partMoved || comMoved) {
            for (ColliderRec* s : b.solids) {
                const Vector3 local = s->relP - com;
                if (same(local, s->poseP) && same(s->relR, s->poseR)) continue;
                s->poseP = local;
                s->poseR = s->relR;
                const int i = childIndex(*b.compound, s->shape.get());
                if (i >= 0) b.compound->updateChildTransform(i, toBtPose({local, s->relR}), true);
            }
            if (b.solids.size() > 1) b.massDirty = true;
            b.body->activate(true);
        }
        const bool direct = b.solids.size() == 1 && same(b.solids.front()->poseP, Vector3::zero()) &&
                            same(b.solids.front()->poseR, Quaternion::identity());
        if (direct != b.direct) useShape(b, direct);
        return comMoved;
    }

    void syncBodyPose(BodyRec& b, bool comMoved) {
        const Transform& t = b.comp->transform();
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        const bool moved = !same(p, b.lastPos) || !same(q, b.lastRot);
        if ((moved || comMoved) && finite(p) && finite(q)) {
            // Game code moved the object, or its colliders shifted the centre
            // of mass: the body goes there. A kinematic body that was moved gets
            // the velocity that carries it there in one step.
            const btTransform tr(toBt(q), toBt(p + q * b.com));
            b.body->setWorldTransform(tr);
            if (!b.kinematic || !moved) b.body->setInterpolationWorldTransform(tr);
            b.body->activate(true);
            world.updateSingleAabb(b.body.get());
        }
        b.lastPos = p;
        b.lastRot = q;
    }

    void applyForces(BodyRec& b) {
        Rigidbody& rb = *b.comp;
        if (!b.kinematic && (rb.pendingForce_ != Vector3::zero() || rb.pendingTorque_ != Vector3::zero())) {
            b.body->applyCentralForce(toBt(rb.pendingForce_));
            b.body->applyTorque(toBt(rb.pendingTorque_));
            b.body->activate(true);
        }
        rb.pendingForce_ = rb.pendingTorque_ = Vector3::zero();
        b.preStepVelocity = fromBt(b.body->getLinearVelocity());
    }

    // --- Colliders -----------------------------------------------------------

    // A box's size or a sphere's radius as the author set it.
    static Vector3 sizeOf(const Collider& c) {
        switch (c.shape()) {
            case ColliderShape::Box: return static_cast<const BoxCollider&>(c).size;
            case ColliderShape::Sphere: return {static_cast<const SphereCollider&>(c).radius, 0, 0};
            case ColliderShape::Mesh: break;
        }
        return {};
    }

    // A standing box or ball whose transform, parent, values and shape are
    // as the last step left them: nothing to do for it in this step. Exact
    // comparisons, so any write, even of the same value rounded, takes the
    // full path.
    bool unchanged(const ColliderRec& r, const Collider& c, uint64_t stamp, const Transform* parent) const {
        return r.placed && r.object && !r.body && r.built && c.shape() != ColliderShape::Mesh &&
               stamp == r.scaleStamp && stamp == r.poseStamp && r.resolvedEpoch == attachEpoch &&
               parent == r.parentSeen && c.isTrigger == r.trigger && c.friction == r.frictionSeen &&
               c.bounciness == r.bouncinessSeen && same(sizeOf(c), r.sizeSeen) && same(centerOf(c), r.poseCentre) &&
               same(r.builtScale, r.poseScale);
    }

    void syncCollider(ColliderRec& r) {
        Collider& c = *r.comp;
        const Transform& t = c.transform();
        const uint64_t stamp = t.poseStamp();
        r.stampNow = stamp;
        r.settled = unchanged(r, c, stamp, t.parent());
        if (r.settled) return;
        if (stamp != r.scaleStamp || r.scaleStamp == 0) {
            r.scaleSeen = t.lossyScale();
            r.scaleStamp = stamp;
        }
        const Vector3 scale = r.scaleSeen;
        const Transform* parent = c.transform().parent();
        if (r.resolvedEpoch != attachEpoch || r.parentSeen != parent) {
            r.resolvedBody = c.shape() == ColliderShape::Mesh ? nullptr : resolveBody(c);
            r.resolvedEpoch = attachEpoch;
            r.parentSeen = parent;
        }
        r.frictionSeen = c.friction;
        r.bouncinessSeen = c.bounciness;
        r.sizeSeen = sizeOf(c);
        const float friction = safeNonNegative(c.friction);
        const float bounciness = std::clamp(safeNonNegative(c.bounciness), 0.0f, 1.0f);
        const bool materialChanged = friction != r.friction || bounciness != r.bounciness;
        r.friction = friction;
        r.bounciness = bounciness;
        const bool rebuild = !r.built || shapeChanged(r, scale);
        if (r.placed && (r.resolvedBody != r.body || c.isTrigger != r.trigger || rebuild)) unplace(r);
        if (rebuild) {
            buildShape(r, scale);
            r.built = true;
        }
        if (!r.placed && r.shape) place(r, r.resolvedBody);
        // A collider placed just now has its material already.
        if (r.object && materialChanged) {
            r.object->setFriction(r.friction);
            r.object->setRestitution(r.bounciness);
        }
    }

    // Standalone colliders: triggers riding on a body follow it; static ones
    // follow their transforms. (A body's solid colliders move with it.)
    void syncColliderPose(ColliderRec& r) {
        if (!r.placed || !r.object) return;
        const Collider& c = *r.comp;
        if (r.body) {
            const Pose rel = relativePose(c, *r.body->comp, r.builtScale);
            r.relP = rel.p;
            r.relR = rel.r;
            r.object->setWorldTransform(toBtPose({r.body->lastPos, r.body->lastRot}) * toBtPose(rel));
        } else {
            if (r.settled) return;
            const uint64_t stamp = r.stampNow;
            const Vector3 centre = centerOf(c);
            if (stamp == r.poseStamp && same(centre, r.poseCentre) && same(r.builtScale, r.poseScale)) return;
            const Pose w = worldPose(c, r.builtScale);
            if ((!same(w.p, r.poseP) || !same(w.r, r.poseR)) && finite(w.p) && finite(w.r)) {
                r.object->setWorldTransform(toBtPose(w));
                world.updateSingleAabb(r.object.get());
                wakeTouching(r);
                r.poseP = w.p;
                r.poseR = w.r;
            }
            r.poseStamp = stamp;
            r.poseCentre = centre;
            r.poseScale = r.builtScale;
        }
    }

    // --- The step ------------------------------------------------------------

    // Everything game code changed since the last step goes into Bullet.
    void sync() {
        for (size_t i = colliders.size(); i-- > 0;)
            if (colliders[i]->comp->isDestroyed()) removeCollider(colliders[i].get());
        for (size_t i = bodies.size(); i-- > 0;)
            if (bodies[i]->comp->isDestroyed()) removeBody(bodies[i].get());
        for (auto& b : bodies) {
            ensureBody(*b);
            pollBody(*b);
        }
        for (auto& c : colliders) syncCollider(*c);
        for (auto& b : bodies) {
            const bool comMoved = syncShapeLayout(*b);
            finishBody(*b);
            syncBodyPose(*b, comMoved);
            applyForces(*b);
        }
        for (auto& c : colliders) syncColliderPose(*c);
        structureDirty = false;
    }

    void writeBack() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (b.kinematic || !b.inBullet || !b.body->isActive()) continue;
            const float maxW = b.comp->maxAngularVelocity;
            if (std::isfinite(maxW) && maxW >= 0) {
                const btVector3 w = b.body->getAngularVelocity();
                const float len = w.length();
                if (len > maxW) b.body->setAngularVelocity(w * (maxW / len));
            }
            const btTransform& tr = b.body->getWorldTransform();
            Transform& t = b.comp->transform();
            const Quaternion q = fromBt(tr.getRotation());
            t.setPosition(fromBt(tr.getOrigin()) - q * b.com);
            t.setRotation(q);
            // Read back what the transform holds, so that only a real move
            // by game code differs from it before the next step.
            b.lastPos = t.position();
            b.lastRot = t.rotation();
        }
    }

    Vector3 velocityForEvent(const ColliderRec& r, bool begin) const {
        if (!r.body) return {};
        if (begin && !r.body->kinematic) return r.body->preStepVelocity;
        return fromBt(r.body->body->getLinearVelocity());
    }

    void findContacts() {
        raw.clear();
        current.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int k = m->getNumContacts();
            if (k == 0) continue;
            for (int j = 0; j < k; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                ColliderRec* a = recFor(m->getBody0(), pt.m_index0);
                ColliderRec* b = recFor(m->getBody1(), pt.m_index1);
                if (!a || !b || a == b) continue;
                RawContact c{a, b, pt.getPositionWorldOnA(), pt.getPositionWorldOnB(), pt.m_normalWorldOnB,
                             pt.getDistance(), uint32_t(raw.size())};
                if (a->serial > b->serial) {
                    std::swap(c.a, c.b);
                    std::swap(c.onA, c.onB);
                    c.normal = -c.normal;
                }
                raw.push_back(c);
            }
        }
        std::sort(raw.begin(), raw.end(), [](const RawContact& x, const RawContact& y) {
            if (x.a->serial != y.a->serial) return x.a->serial < y.a->serial;
            if (x.b->serial != y.b->serial) return x.b->serial < y.b->serial;
            return x.order < y.order;
        });
        for (size_t i = 0; i < raw.size();) {
            size_t j = i + 1;
            while (j < raw.size() && raw[j].a == raw[i].a && raw[j].b == raw[i].b) ++j;
            ColliderRec* a = raw[i].a;
            ColliderRec* b = raw[i].b;
            current.push_back(Pair{a->serial, b->serial, a->trigger || b->trigger, a, b, i, j - i});
            i = j;
        }
    }

    static bool before(const Pair& x, const Pair& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.b != y.b) return x.b < y.b;
        return x.trigger < y.trigger;
    }

    void addEvent(const Pair& p, bool begin) {
        Event e{begin,
                p.trigger,
                Ref<Collider>(p.ra->comp),
                Ref<Collider>(p.rb->comp),
                p.a,
                p.b,
                velocityForEvent(*p.ra, begin),
                velocityForEvent(*p.rb, begin),
                eventContacts.size(),
                0};
        if (begin && !p.trigger) {
            eventContacts.insert(eventContacts.end(), raw.begin() + long(p.first),
                                 raw.begin() + long(p.first + p.count));
            e.count = p.count;
        }
        (begin ? beginEvents : events).push_back(std::move(e));
    }

    // Compares the touching pairs with the last step's and lists the changes:
    // ends first, so that moving from one floor piece to the next ends on the
    // old one before it begins on the new one.
    void diffPairs() {
        events.clear();
        beginEvents.clear();
        eventContacts.clear();
        size_t i = 0, j = 0;
        while (i < pairs.size() || j < current.size()) {
            if (j == current.size() || (i < pairs.size() && before(pairs[i], current[j]))) {
                addEvent(pairs[i++], false);
            } else if (i == pairs.size() || before(current[j], pairs[i])) {
                addEvent(current[j++], true);
            } else {
                ++i;
                ++j;
            }
        }
        for (auto& e : beginEvents) events.push_back(std::move(e));
        pairs.swap(current);
    }

    static Collider* live(const Ref<Collider>& ref, uint64_t serial) {
        Collider* c = ref.get();
        return c && !c->isDestroyed() && c->rec_ && c->rec_->serial == serial ? c : nullptr;
    }

    static Rigidbody* bodyOf(const Collider& c) { return c.rec_ && c.rec_->body ? c.rec_->body->comp : nullptr; }

    // One side of an event: the components on `self`'s object, then on its
    // body's object, hear about `other`.
    void deliverSide(const Event& e, bool sideA, const std::vector<RawContact>& contacts) {
        const Ref<Collider>& selfRef = sideA ? e.a : e.b;
        const Ref<Collider>& otherRef = sideA ? e.b : e.a;
        const uint64_t selfSerial = sideA ? e.sa : e.sb, otherSerial = sideA ? e.sb : e.sa;
        Collider* self = live(selfRef, selfSerial);
        Collider* other = live(otherRef, otherSerial);
        if (!self || !other) return;

        GameObject* receivers[2] = {&self->gameObject(), nullptr};
        if (Rigidbody* rb = bodyOf(*self); rb && &rb->gameObject() != receivers[0]) receivers[1] = &rb->gameObject();

        // One collision record reused for every event, so a step's contacts
        // allocate nothing once its list has grown.
        Collision& collision = collision_;
        collision.contacts.clear();
        if (!e.trigger) {
            collision.collider = Ref<Collider>(other);
            collision.gameObject = other->gameObject().ref();
            collision.rigidbody = Ref<Rigidbody>(bodyOf(*other));
            collision.relativeVelocity = sideA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
            for (size_t k = e.first; k < e.first + e.count; ++k) {
                const RawContact& c = contacts[k];
                if (sideA)
                    collision.contacts.push_back({fromBt(c.onB), fromBt(c.normal), c.distance});
                else
                    collision.contacts.push_back({fromBt(c.onA), fromBt(-c.normal), c.distance});
            }
        }

        for (GameObject* obj : receivers) {
            if (!obj) continue;
            // The components it had when the event came: a handler may add
            // more (the list may move), but none leaves before the frame ends.
            const size_t had = obj->components().size();
            for (size_t i = 0; i < had; ++i) {
                Component* comp = obj->components()[i].get();
                // Anything a handler did may have ended the contact's world.
                if (!live(selfRef, selfSerial) || !live(otherRef, otherSerial)) return;
                if (obj->isDestroyed() || !obj->activeInHierarchy()) break;
                if (comp->isDestroyed()) continue;
                if (e.trigger) {
                    if (e.begin)
                        comp->onTriggerEnter(*other);
                    else
                        comp->onTriggerExit(*other);
                } else {
                    if (e.begin)
                        comp->onCollisionBegin(collision);
                    else
                        comp->onCollisionEnd(collision);
                }
            }
        }
    }

    Collision collision_;

    // Scratch of raycastFan, kept so that a fan allocates nothing.
    std::vector<Segment> fanSegments;
    std::vector<const btDbvtNode*> fanLeaves, fanStack;

    void deliver() {
        // Handlers may cast rays or step nothing else; keep our lists out of their way.
        std::vector<Event> list;
        std::vector<RawContact> contacts;
        list.swap(events);
        contacts.swap(eventContacts);
        for (const Event& e : list) {
            deliverSide(e, true, contacts);
            deliverSide(e, false, contacts);
        }
        list.clear();
        contacts.clear();
        events.swap(list);
        eventContacts.swap(contacts);
    }
};

// --- PhysicsWorld ------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_((bulletMemoryInstalled(), std::make_unique<Impl>())) { warmBulletMemory(); }
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physicsStep(Engine&, float fixedDeltaTime) {
    Impl& w = *impl_;
    w.sync();
    // The scene is in: what its scenery took from the free lists is put back.
    if (w.steps == 0) topUpBulletMemory(64);
    w.world.stepSimulation(fixedDeltaTime, 0);
    ++w.steps;
    w.writeBack();
    w.findContacts();
    w.diffPairs();
    w.deliver();
}

void PhysicsWorld::add(Rigidbody& body) {
    if (body.rec_) return;
    auto rec = std::make_unique<BodyRec>();
    rec->solids.reserve(4);
    rec->triggers.reserve(4);
    rec->comp = &body;
    body.rec_ = rec.get();
    body.world_ = this;
    impl_->bodies.push_back(std::move(rec));
    ++impl_->attachEpoch;
    impl_->structureDirty = true;
}

void PhysicsWorld::remove(Rigidbody& body) {
    if (body.rec_) impl_->removeBody(body.rec_);
}

void PhysicsWorld::add(Collider& collider) {
    if (collider.rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->comp = &collider;
    rec->serial = impl_->nextSerial++;
    collider.rec_ = rec.get();
    collider.world_ = this;
    impl_->colliders.push_back(std::move(rec));
    impl_->structureDirty = true;
    if (collider.shape() == ColliderShape::Mesh) impl_->prefetchMesh(static_cast<const MeshCollider&>(collider));
}

void PhysicsWorld::remove(Collider& collider) {
    if (collider.rec_) impl_->removeCollider(collider.rec_);
}

Vector3 PhysicsWorld::velocityOf(const Rigidbody& body) const {
    const BodyRec* b = body.rec_;
    return b && b->body ? fromBt(b->body->getLinearVelocity()) : body.velocity_;
}

Vector3 PhysicsWorld::angularVelocityOf(const Rigidbody& body) const {
    const BodyRec* b = body.rec_;
    return b && b->body ? fromBt(b->body->getAngularVelocity()) : body.angularVelocity_;
}

void PhysicsWorld::setVelocityOf(Rigidbody& body, Vector3 v) {
    BodyRec* b = body.rec_;
    if (b && b->body) {
        b->body->setLinearVelocity(toBt(v));
        b->body->activate(true);
    } else {
        body.velocity_ = v;
    }
}

void PhysicsWorld::setAngularVelocityOf(Rigidbody& body, Vector3 w) {
    BodyRec* b = body.rec_;
    if (b && b->body) {
        b->body->setAngularVelocity(toBt(w));
        b->body->activate(true);
    } else {
        body.angularVelocity_ = w;
    }
}

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
    Vector3 origin;
    btVector3 from, to;  // the ray as cast, in the world
    layers::Mask mask;
    bool hitTriggers;
    ColliderRec* hitRec = nullptr;
    btVector3 normal;

    bool accepts(const ColliderRec& r) const {
        if (r.comp->isDestroyed()) return false;
        if (r.trigger && !hitTriggers) return false;
        if (r.body && (!r.body->detect || r.body->comp->isDestroyed())) return false;
        return (mask & layers::only(r.comp->gameObject().layer())) != 0;
    }

    // Objects whose every hit addSingleResult would turn away are not tested
    // at all, which gives the same answer for less: a box or ball the ray
    // starts in (a racer's probes start in its own box), a collider the mask
    // leaves out, and a mesh the ray passes above.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectTag* t = tagOf(o);
        if (!t) return false;
        if (t->collider) {
            const ColliderRec& r = *t->collider;
            if (!accepts(r) || startsInside(r, o, 0)) return false;
            if (r.meshData) {
                const btTransform& tr = o->getWorldTransform();
                return !r.meshData->ceiling.passesAbove(tr.invXform(from), tr.invXform(to));
            }
            return true;
        }
        if (!t->body || !t->body->detect || t->body->solids.empty()) return false;
        if (t->body->direct) {
            const ColliderRec& r = *t->body->solids.front();
            return accepts(r) && !startsInside(r, o, 0);
        }
        return true;
    }

    // A ray that starts inside a box or a sphere does not see it: a racer's
    // probes start inside its own collider.
    bool startsInside(const ColliderRec& r, const btCollisionObject* o, int child) const {
        btTransform tr = o->getWorldTransform();
        if (!r.object && r.body && !r.body->direct) tr = tr * r.body->compound->getChildTransform(child);
        const btVector3 local = tr.invXform(toBt(origin));
        switch (r.comp->shape()) {
            case ColliderShape::Box: {
                const Vector3 h = r.builtHalfExtents;
                return std::fabs(local.x()) <= h.x && std::fabs(local.y()) <= h.y && std::fabs(local.z()) <= h.z;
            }
            case ColliderShape::Sphere: return local.length() <= r.builtRadius;
            case ColliderShape::Mesh: break;
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace) override {
        const btCollisionObject* o = hit.m_collisionObject;
        const ObjectTag* t = tagOf(o);
        int child = 0;
        if (t && !t->collider && hit.m_localShapeInfo) child = hit.m_localShapeInfo->m_triangleIndex;
        ColliderRec* r = recFor(o, child);
        if (!r || !accepts(*r) || hit.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        if (!r->object && r->body && !r->body->direct)
            child = std::clamp(child, 0, r->body->compound->getNumChildShapes() - 1);
        if (startsInside(*r, o, child)) return m_closestHitFraction;
        m_closestHitFraction = hit.m_hitFraction;
        m_collisionObject = o;
        hitRec = r;
        normal = normalInWorldSpace ? hit.m_hitNormalLocal : o->getWorldTransform().getBasis() * hit.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

}  // namespace

void PhysicsWorld::takeInChanges() { impl_->sync(); }

namespace {

bool segmentOf(const Ray& ray, float maxDistance, const btDbvtBroadphase& broadphase, Segment& s) {
    const float len = ray.direction.magnitude();
    if (!(len > 1e-12f) || !std::isfinite(len) || !finite(ray.origin) || !(maxDistance > 0)) return false;
    s.origin = ray.origin;
    s.direction = ray.direction / len;
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const btVector3 pad(1, 1, 1);
    float exit = 0;
    if (!exitDistance(ray.origin, s.direction, lo - pad, hi + pad, exit)) return false;
    s.length = std::min(maxDistance, exit + 1.0f);
    s.from = toBt(ray.origin);
    s.to = toBt(ray.origin + s.direction * s.length);
    return true;
}

void fillHit(const Segment& s, const RayCallback& cb, RaycastHit& hit) {
    const float distance = cb.m_closestHitFraction * s.length;
    hit.point = s.origin + s.direction * distance;
    hit.distance = distance;
    hit.normal = fromBt(cb.normal).normalized();
    Collider* c = cb.hitRec->comp;
    hit.collider = Ref<Collider>(c);
    hit.gameObject = c->gameObject().ref();
    hit.rigidbody = Ref<Rigidbody>(cb.hitRec->body ? cb.hitRec->body->comp : nullptr);
}

void startCallback(RayCallback& cb, const Segment& s, layers::Mask mask, bool hitTriggers) {
    cb.origin = s.origin;
    cb.from = s.from;
    cb.to = s.to;
    cb.mask = mask;
    cb.hitTriggers = hitTriggers;
}

}  // namespace

bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, layers::Mask mask,
                           QueryTriggers triggers) {
    hit = RaycastHit{};
    Impl& w = *impl_;
    if (w.structureDirty) w.sync();
    Segment s;
    if (!segmentOf(ray, maxDistance, w.broadphase, s)) return false;
    RayCallback cb;
    startCallback(cb, s, mask,
                  triggers == QueryTriggers::Hit || (triggers == QueryTriggers::UseWorldSetting && queriesHitTriggers));
    w.world.rayTest(s.from, s.to, cb);
    if (!cb.hitRec) return false;
    fillHit(s, cb, hit);
    return true;
}

// Each ray meets the same objects in the same order as a ray of its own
// would: Bullet's broadphase walks its two trees (moving objects, then
// standing ones) depth first and tests each object whose box the ray
// crosses (a box is crossed only if every box holding it is). Here the
// trees are walked once, depth first in the same order, for the box around
// the whole fan, which keeps every object any of its rays can cross in that
// order; each ray then tests those whose box it crosses, by Bullet's own
// test. So the answers, ties between objects included, are a lone ray's.
void PhysicsWorld::raycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                              std::span<bool> got, float maxDistance, layers::Mask mask, QueryTriggers triggers) {
    Impl& w = *impl_;
    const size_t n = std::min({directions.size(), hits.size(), got.size()});
    if (w.structureDirty) w.sync();
    const bool hitTriggers =
        triggers == QueryTriggers::Hit || (triggers == QueryTriggers::UseWorldSetting && queriesHitTriggers);
    std::vector<Segment>& segments = w.fanSegments;
    segments.resize(n);
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        hits[i] = RaycastHit{};
        got[i] = segmentOf(Ray(origin, directions[i]), maxDistance, w.broadphase, segments[i]);
        if (!got[i]) continue;
        if (!any) lo = hi = segments[i].from;
        any = true;
        for (const btVector3& p : {segments[i].from, segments[i].to}) {
            lo.setMin(p);
            hi.setMax(p);
        }
    }
    if (!any) return;
    const btVector3 slack(0.01f, 0.01f, 0.01f);
    lo -= slack;
    hi += slack;

    std::vector<const btDbvtNode*>& leaves = w.fanLeaves;
    std::vector<const btDbvtNode*>& stack = w.fanStack;
    leaves.clear();
    for (const btDbvt& tree : w.broadphase.m_sets) {
        if (!tree.m_root) continue;
        stack.assign(1, tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            const btVector3 &a = node->volume.Mins(), &b = node->volume.Maxs();
            if (a.x() > hi.x() || a.y() > hi.y() || a.z() > hi.z() || b.x() < lo.x() || b.y() < lo.y() ||
                b.z() < lo.z())
                continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            } else {
                leaves.push_back(node);
            }
        }
    }

    for (size_t i = 0; i < n; ++i) {
        if (!got[i]) continue;
        const Segment& s = segments[i];
        RayCallback cb;
        startCallback(cb, s, mask, hitTriggers);
        btTransform fromTrans, toTrans;
        fromTrans.setIdentity();
        fromTrans.setOrigin(s.from);
        toTrans.setIdentity();
        toTrans.setOrigin(s.to);
        // The box test is Bullet's own, with the values its ray callback
        // works out: the ray tests of convex shapes find hits a hair outside
        // them, so an object whose box the lone ray would not test must not
        // be tested here either.
        btVector3 d = s.to - s.from;
        d.normalize();
        const btVector3 inverse(d[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[0],
                                d[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[1],
                                d[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[2]);
        unsigned signs[3] = {inverse[0] < 0.0, inverse[1] < 0.0, inverse[2] < 0.0};
        const btScalar reach = d.dot(s.to - s.from);
        for (const btDbvtNode* leaf : leaves) {
            // A hit at the very start ends Bullet's own search too.
            if (cb.m_closestHitFraction == 0) break;
            const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
            btScalar tmin = 1, lambdaMin = 0;
            if (!btRayAabb2(s.from, inverse, signs, bounds, tmin, lambdaMin, reach)) continue;
            auto* object = static_cast<btCollisionObject*>(static_cast<const btBroadphaseProxy*>(leaf->data)->m_clientObject);
            if (!cb.needsCollision(object->getBroadphaseHandle())) continue;
            btCollisionWorld::rayTestSingle(fromTrans, toTrans, object, object->getCollisionShape(),
                                            object->getWorldTransform(), cb);
        }
        got[i] = cb.hitRec != nullptr;
        if (got[i]) fillHit(s, cb, hits[i]);
    }
}

void PhysicsWorld::hashState(const Engine&, StateHash& out) const {
    // Every body in the order it joined the world, as the simulation holds
    // it (centre of mass and all); a body outside the simulation by its
    // transform and the velocities it keeps for when it joins.
    for (const auto& bp : impl_->bodies) {
        const BodyRec& b = *bp;
        const Rigidbody& rb = *b.comp;
        const GameObject* o = &rb.gameObject();
        if (b.body && b.inBullet) {
            const btTransform& tr = b.body->getWorldTransform();
            out.add(o, "Rigidbody", "position", fromBt(tr.getOrigin()));
            out.add(o, "Rigidbody", "rotation", fromBt(tr.getRotation()));
            out.add(o, "Rigidbody", "velocity", fromBt(b.body->getLinearVelocity()));
            out.add(o, "Rigidbody", "angularVelocity", fromBt(b.body->getAngularVelocity()));
            out.add(o, "Rigidbody", "awake", b.body->getActivationState());
        } else {
            out.add(o, "Rigidbody", "position", rb.transform().position());
            out.add(o, "Rigidbody", "rotation", rb.transform().rotation());
            out.add(o, "Rigidbody", "velocity", rb.velocity_);
            out.add(o, "Rigidbody", "angularVelocity", rb.angularVelocity_);
            out.add(o, "Rigidbody", "awake", -1);
        }
    }
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::bulletObjectCount() const { return size_t(impl_->world.getNumCollisionObjects()); }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace yr

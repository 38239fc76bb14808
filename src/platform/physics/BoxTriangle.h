#pragma once
// Internal to platform/physics: contacts between a box and one triangle of a
// mesh, for Bullet's dispatcher. Bullet's general convex test finds one point
// per step (a box then settles unevenly and creeps over the ground), and its
// face-clipping path rebuilds a hull for every triangle it meets. This one
// finds the axis of least overlap among the 13 candidates and clips faces
// against each other, so a resting box gets its whole face of contacts at
// once, cheaply. Triangles count from both sides.
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletCollisionCommon.h>

namespace yr::physics_detail {

// Mesh edges between faces closer than this (radians) to flat are smooth:
// nothing sliding over them should catch on them.
constexpr btScalar kSmoothEdgeAngle = 0.35f;

// Which edges of one mesh triangle are smooth inner ones (from the mesh's
// edge info), looked up only when asked. A default one has none: a lone
// triangle's edges are all real.
class TriangleEdges {
public:
    TriangleEdges() = default;
    // The triangle `index` of part `part` of the mesh on `mesh`, if that mesh has edge info.
    TriangleEdges(const btCollisionObject* mesh, int part, int index);
    bool inner(int edge) const {
        if (!loaded_) load();
        return inner_[edge];
    }

private:
    void load() const;
    const btTriangleInfoMap* map_ = nullptr;
    int key_ = 0;
    mutable bool loaded_ = false;
    mutable bool inner_[3] = {false, false, false};
};

struct BoxTriangleContact {
    btVector3 onTriangle;  // in the box's space
    btScalar distance;     // negative while overlapping
};

// Box of half extents h at the origin of its space; triangle p[3] in the same
// space; edges.inner(j) marks the edge p[j]→p[j+1] as a smooth one inside the
// mesh, which the box must not catch on. Contacts up to `threshold` apart; `normal` (box space) points from
// the triangle towards the box. Returns the number of contacts, at most 4
// (`out` needs room for 8 while they are found).
int boxTriangleContacts(const btVector3& h, const btVector3 p[3], const TriangleEdges& edges, btScalar threshold,
                        btVector3& normal, BoxTriangleContact out[8]);

class BoxTriangleAlgorithm : public btCollisionAlgorithm {
public:
    BoxTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, bool swapped)
        : btCollisionAlgorithm(ci), swapped_(swapped) {}

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    // Writes into the manifold of the mesh pair that runs it; owns none.
    void getAllContactManifolds(btManifoldArray&) override {}

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper*,
                                                       const btCollisionObjectWrapper*) override {
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTriangleAlgorithm));
            return new (mem) BoxTriangleAlgorithm(ci, m_swapped);
        }
    };

private:
    bool swapped_;  // body0 is the triangle
};

}  // namespace yr::physics_detail

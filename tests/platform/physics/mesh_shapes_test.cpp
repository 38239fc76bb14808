// Triangle meshes for collision: the inner-edge map worked out in bands on
// several threads is the map one pass over the whole mesh makes, and a mesh
// met again is not built again.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <cmath>

#include "platform/physics/MeshShapes.h"
#include "platform/render/BuiltinMeshes.h"

using namespace yr;
using namespace yr::physics_detail;

namespace {

// A rolling terrain with a ridge and a flat plateau, so edges come in every
// kind: flat, convex and concave.
MeshTriangles terrain(int cells) {
    auto mesh = meshes::heightField(60, 40, cells, [](float x, float z) {
        const float ridge = std::fabs(x - 5) < 3 ? 2.0f : 0.0f;
        const float plateau = x < -15 ? 0.0f : std::sin(x * 0.4f) * std::cos(z * 0.3f) * 1.5f;
        return plateau + ridge;
    });
    return meshTriangles(*mesh, {1, 1, 1});
}

TEST(MeshShapes, InnerEdgesInBandsMatchOnePassOverTheWholeMesh) {
    const MeshTriangles t = terrain(48);
    const int n = int(t.indices.size() / 3);
    ASSERT_GT(n, 4000);

    std::vector<float> v = t.vertices;
    std::vector<int> idx = t.indices;
    btTriangleIndexVertexArray whole(n, idx.data(), int(3 * sizeof(int)), int(v.size() / 3), v.data(),
                                     int(3 * sizeof(float)));
    btBvhTriangleMeshShape shape(&whole, true, true);
    shape.setMargin(gContactBreakingThreshold);
    btTriangleInfoMap expected;
    btGenerateInternalEdgeInfo(&shape, &expected);
    ASSERT_GT(expected.size(), n / 2);

    for (int bands : {1, 2, 3, 7}) {
        btTriangleInfoMap got;
        innerEdges(t.vertices, t.indices, bands, got);
        EXPECT_EQ(got.size(), expected.size()) << bands << " bands";
        int differing = 0;
        for (int i = 0; i < n; ++i) {
            const btTriangleInfo* a = expected.find(btHashInt(i));
            const btTriangleInfo* b = got.find(btHashInt(i));
            if (!a || !b) {
                differing += (a != nullptr) != (b != nullptr);
                continue;
            }
            differing += a->m_flags != b->m_flags || a->m_edgeV0V1Angle != b->m_edgeV0V1Angle ||
                         a->m_edgeV1V2Angle != b->m_edgeV1V2Angle || a->m_edgeV2V0Angle != b->m_edgeV2V0Angle;
        }
        EXPECT_EQ(differing, 0) << bands << " bands";
    }
}

TEST(MeshShapes, TheSameTrianglesShareOneBuildAndOthersGetTheirOwn) {
    const MeshTriangles a = terrain(8), b = terrain(9);
    auto first = meshShapeData(a.vertices, a.indices);
    auto again = meshShapeData(a.vertices, a.indices);
    auto other = meshShapeData(b.vertices, b.indices);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_NE(first.get(), other.get());
    // Every collider gets a shape of its own over the shared tree and edges.
    auto s1 = makeMeshShape(*first), s2 = makeMeshShape(*first);
    EXPECT_NE(s1.get(), s2.get());
    EXPECT_EQ(s1->getOptimizedBvh(), s2->getOptimizedBvh());
    EXPECT_EQ(s1->getTriangleInfoMap(), first->edges.get());
}

}  // namespace

#pragma once
// Internal to platform/physics: triangle meshes as Bullet collides with them.
// The bounding volume tree and the inner-edge map of a terrain take tens of
// milliseconds to build, so they are made once per run for each distinct set
// of triangles (compared by content, scale applied), on a worker thread from
// the moment a collider joins a world, and shared by every collider, world and
// reload with the same triangles. Each collider still gets a shape object of
// its own, since the world finds a collider through its shape's user pointer.
#include <memory>
#include <vector>

#include "platform/physics/BulletRecords.h"

namespace yr::physics_detail {

struct MeshShapeData {
    std::vector<float> vertices;  // x, y, z, scale applied
    std::vector<int> indices;     // three per triangle
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> prototype;  // owns the tree the copies share
    std::unique_ptr<btTriangleInfoMap> edges;           // which triangle edges are inner ones
};

// A mesh's triangles with the scale applied; triangles with a missing or
// broken vertex are left out and counted.
struct MeshTriangles {
    std::vector<float> vertices;
    std::vector<int> indices;
    size_t skipped = 0;
};
MeshTriangles meshTriangles(const Mesh& mesh, Vector3 scale);

// The data for these triangles: found when this run has made or is making it,
// else made on a worker. `wait` false only starts the work.
std::shared_ptr<const MeshShapeData> meshShapeData(std::vector<float> vertices, std::vector<int> indices,
                                                   bool wait = true);

// Which triangle edges are inner ones (`btGenerateInternalEdgeInfo`'s map for
// these triangles, as one part), worked out in `bands` pieces on as many
// threads. The map is the same for any number of bands.
void innerEdges(const std::vector<float>& vertices, const std::vector<int>& indices, int bands, btTriangleInfoMap& out);

// A shape of the collider's own over shared data.
std::unique_ptr<btBvhTriangleMeshShape> makeMeshShape(const MeshShapeData& data);

}  // namespace yr::physics_detail

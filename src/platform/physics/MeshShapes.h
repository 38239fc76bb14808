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

// The highest point of the triangles over each cell of a grid laid on the
// mesh's x-z extent, in the mesh's own space. A ray that stays above it over
// the cells it crosses can meet no triangle, which spares the racers' level
// probes a walk of the terrain's tree.
struct MeshCeiling {
    float x0 = 0, z0 = 0;        // the grid's corner
    float cellX = 1, cellZ = 1;  // cell size
    int nx = 0, nz = 0;
    std::vector<float> top;  // nx * nz, row by row in z; the highest vertex of every triangle over the cell

    void build(const std::vector<float>& vertices, const std::vector<int>& indices);
    // True when nothing of the mesh reaches up to a segment from `a` to `b`
    // (both in the mesh's space): it passes above every triangle under it.
    // False when it may not, or the segment spans too many cells to say cheaply.
    bool passesAbove(const btVector3& a, const btVector3& b) const;
};

struct MeshShapeData {
    std::vector<float> vertices;  // x, y, z, scale applied
    std::vector<int> indices;     // three per triangle
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> prototype;  // owns the tree the copies share
    std::unique_ptr<btTriangleInfoMap> edges;           // which triangle edges are inner ones
    MeshCeiling ceiling;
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

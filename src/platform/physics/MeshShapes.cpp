#include "platform/physics/MeshShapes.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/core/Cores.h"

namespace yr::physics_detail {

namespace {

uint64_t hashBytes(const void* data, size_t n, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// How many bands the inner edges of a mesh are worked out in: one for small
// meshes, a few threads' worth for a terrain (the tree is built on a thread
// of its own beside them).
int bandsFor(size_t triangles) {
    if (triangles < 4096) return 1;
    const unsigned cores = usableCores();
    return int(std::clamp(cores / 2, 1u, 4u));
}

std::shared_ptr<MeshShapeData> build(std::vector<float> vertices, std::vector<int> indices) {
    auto d = std::make_shared<MeshShapeData>();
    d->vertices = std::move(vertices);
    d->indices = std::move(indices);
    d->triangles = std::make_unique<btTriangleIndexVertexArray>(
        int(d->indices.size() / 3), d->indices.data(), int(3 * sizeof(int)), int(d->vertices.size() / 3),
        d->vertices.data(), int(3 * sizeof(float)));
    d->edges = std::make_unique<btTriangleInfoMap>();
    d->ceiling.build(d->vertices, d->indices);
    const int bands = bandsFor(d->indices.size() / 3);
    if (bands == 1) {
        d->prototype = std::make_unique<btBvhTriangleMeshShape>(d->triangles.get(), true, true);
        d->prototype->setMargin(gContactBreakingThreshold);
        btGenerateInternalEdgeInfo(d->prototype.get(), d->edges.get());
    } else {
        // The whole mesh's tree on one thread while the bands work out the edges.
        std::thread tree([&d] {
            d->prototype = std::make_unique<btBvhTriangleMeshShape>(d->triangles.get(), true, true);
            d->prototype->setMargin(gContactBreakingThreshold);
        });
        innerEdges(d->vertices, d->indices, bands, *d->edges);
        tree.join();
    }
    return d;
}

struct Entry {
    uint64_t hash = 0;
    std::vector<float> vertices;  // compared in full: a hash match alone proves nothing
    std::vector<int> indices;
    std::shared_future<std::shared_ptr<MeshShapeData>> data;
};

// A run meets a handful of distinct meshes (a terrain per level); the oldest
// go when there are more.
constexpr size_t kKept = 16;

struct Cache {
    std::mutex mutex;
    std::vector<Entry> entries;  // newest last
};
Cache& cache() {
    static Cache c;
    return c;
}

bool finiteVertex(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void MeshCeiling::build(const std::vector<float>& vertices, const std::vector<int>& indices) {
    const size_t triangles = indices.size() / 3;
    if (triangles == 0) return;
    float xLo = vertices[0], xHi = vertices[0], zLo = vertices[2], zHi = vertices[2];
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        xLo = std::min(xLo, vertices[i]), xHi = std::max(xHi, vertices[i]);
        zLo = std::min(zLo, vertices[i + 2]), zHi = std::max(zHi, vertices[i + 2]);
    }
    // About two triangles a cell for a terrain's grid, at most 128 a side.
    const int n = std::clamp(int(std::sqrt(double(triangles) / 2.0)), 1, 128);
    nx = nz = n;
    x0 = xLo;
    z0 = zLo;
    cellX = std::max((xHi - xLo) / float(n), 1e-6f);
    cellZ = std::max((zHi - zLo) / float(n), 1e-6f);
    top.assign(size_t(nx) * size_t(nz), -std::numeric_limits<float>::infinity());
    for (size_t t = 0; t < triangles; ++t) {
        float lx = 0, hx = 0, lz = 0, hz = 0, y = 0;
        for (int k = 0; k < 3; ++k) {
            const size_t v = size_t(indices[3 * t + size_t(k)]) * 3;
            const float x = vertices[v], vy = vertices[v + 1], z = vertices[v + 2];
            if (k == 0 || x < lx) lx = x;
            if (k == 0 || x > hx) hx = x;
            if (k == 0 || z < lz) lz = z;
            if (k == 0 || z > hz) hz = z;
            if (k == 0 || vy > y) y = vy;
        }
        // A triangle on a cell's edge counts for the cells on both sides.
        const int ia = std::clamp(int(std::floor((lx - x0) / cellX)) - 1, 0, nx - 1);
        const int ib = std::clamp(int(std::floor((hx - x0) / cellX)) + 1, 0, nx - 1);
        const int ka = std::clamp(int(std::floor((lz - z0) / cellZ)) - 1, 0, nz - 1);
        const int kb = std::clamp(int(std::floor((hz - z0) / cellZ)) + 1, 0, nz - 1);
        for (int k = ka; k <= kb; ++k)
            for (int i = ia; i <= ib; ++i) {
                float& c = top[size_t(k) * size_t(nx) + size_t(i)];
                c = std::max(c, y);
            }
    }
}

bool MeshCeiling::passesAbove(const btVector3& a, const btVector3& b) const {
    if (top.empty()) return false;
    // The cells under the segment's box, one more each way for rounding.
    const int ia = int(std::floor((std::min(a.x(), b.x()) - x0) / cellX)) - 1;
    const int ib = int(std::floor((std::max(a.x(), b.x()) - x0) / cellX)) + 1;
    const int ka = int(std::floor((std::min(a.z(), b.z()) - z0) / cellZ)) - 1;
    const int kb = int(std::floor((std::max(a.z(), b.z()) - z0) / cellZ)) + 1;
    if (ib < 0 || ia >= nx || kb < 0 || ka >= nz) return true;  // beside the mesh altogether
    const int i0 = std::max(ia, 0), i1 = std::min(ib, nx - 1), k0 = std::max(ka, 0), k1 = std::min(kb, nz - 1);
    if ((i1 - i0 + 1) * (k1 - k0 + 1) > 64) return false;  // a long ray: the tree is the better judge
    float highest = -std::numeric_limits<float>::infinity();
    for (int k = k0; k <= k1; ++k)
        for (int i = i0; i <= i1; ++i) highest = std::max(highest, top[size_t(k) * size_t(nx) + size_t(i)]);
    // Clear by more than the rounding of the ray's way into the mesh's space.
    const float low = std::min(a.y(), b.y());
    return low > highest + 1e-3f + 1e-5f * std::fabs(highest);
}

void innerEdges(const std::vector<float>& vertices, const std::vector<int>& indices, int bands, btTriangleInfoMap& out) {
    const int n = int(indices.size() / 3);
    auto corner = [&](int t, int k) {
        const int v = indices[size_t(3 * t + k)];
        return btVector3(vertices[size_t(3 * v)], vertices[size_t(3 * v + 1)], vertices[size_t(3 * v + 2)]);
    };
    std::vector<btVector3> lo(static_cast<size_t>(n)), hi(static_cast<size_t>(n));
    for (int t = 0; t < n; ++t) {
        lo[size_t(t)] = hi[size_t(t)] = corner(t, 0);
        for (int k = 1; k < 3; ++k) {
            lo[size_t(t)].setMin(corner(t, k));
            hi[size_t(t)].setMax(corner(t, k));
        }
    }
    bands = std::clamp(bands, 1, std::max(1, n));
    // Each band: its own triangles (a run of the list; a terrain lists them
    // row by row) plus every triangle whose box touches the band's box, which
    // takes in every neighbour an edge of the band can have. Bullet's pass
    // over that piece gives its own triangles what a pass over the whole mesh
    // gives them.
    std::vector<std::vector<std::pair<int, btTriangleInfo>>> found(static_cast<size_t>(bands));
    auto work = [&](int b) {
        const int first = int(int64_t(n) * b / bands), end = int(int64_t(n) * (b + 1) / bands);
        if (first == end) return;
        btVector3 bandLo = lo[size_t(first)], bandHi = hi[size_t(first)];
        for (int t = first; t < end; ++t) {
            bandLo.setMin(lo[size_t(t)]);
            bandHi.setMax(hi[size_t(t)]);
        }
        const btScalar pad = 1e-3f * (bandHi - bandLo).length() + 1e-4f;
        bandLo -= btVector3(pad, pad, pad);
        bandHi += btVector3(pad, pad, pad);
        std::vector<int> local;
        local.reserve(size_t(3 * (end - first)) * 5 / 4);
        for (int t = first; t < end; ++t) local.insert(local.end(), &indices[size_t(3 * t)], &indices[size_t(3 * t + 3)]);
        for (int t = 0; t < n; ++t) {
            if (t >= first && t < end) continue;
            const btVector3 &a = lo[size_t(t)], &z = hi[size_t(t)];
            if (a.x() > bandHi.x() || a.y() > bandHi.y() || a.z() > bandHi.z() || z.x() < bandLo.x() ||
                z.y() < bandLo.y() || z.z() < bandLo.z())
                continue;
            local.insert(local.end(), &indices[size_t(3 * t)], &indices[size_t(3 * t + 3)]);
        }
        btTriangleIndexVertexArray piece(int(local.size() / 3), local.data(), int(3 * sizeof(int)),
                                         int(vertices.size() / 3), const_cast<float*>(vertices.data()),
                                         int(3 * sizeof(float)));
        btBvhTriangleMeshShape shape(&piece, true, true);
        shape.setMargin(gContactBreakingThreshold);
        btTriangleInfoMap map;
        btGenerateInternalEdgeInfo(&shape, &map);
        // Own triangles come first in the piece, so local index i is triangle first + i.
        for (int i = 0; i < end - first; ++i)
            if (const btTriangleInfo* info = map.find(btHashInt(i))) found[size_t(b)].emplace_back(first + i, *info);
    };
    std::vector<std::thread> helpers;
    for (int b = 1; b < bands; ++b) helpers.emplace_back(work, b);
    work(0);
    for (auto& h : helpers) h.join();
    for (const auto& band : found)
        for (const auto& [t, info] : band) out.insert(btHashInt(t), info);
}

MeshTriangles meshTriangles(const Mesh& mesh, Vector3 scale) {
    MeshTriangles t;
    const size_t nVerts = mesh.positions.size();
    t.vertices.reserve(nVerts * 3);
    for (Vector3 p : mesh.positions) {
        const Vector3 s = Vector3::scale(p, scale);
        t.vertices.insert(t.vertices.end(), {s.x, s.y, s.z});
    }
    const auto& idx = mesh.indices;
    t.indices.reserve(idx.size());
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const uint32_t a = idx[i], b = idx[i + 1], d = idx[i + 2];
        if (a >= nVerts || b >= nVerts || d >= nVerts || !finiteVertex(mesh.positions[a]) ||
            !finiteVertex(mesh.positions[b]) || !finiteVertex(mesh.positions[d])) {
            ++t.skipped;
            continue;
        }
        t.indices.insert(t.indices.end(), {int(a), int(b), int(d)});
    }
    return t;
}

std::shared_ptr<const MeshShapeData> meshShapeData(std::vector<float> vertices, std::vector<int> indices, bool wait) {
    uint64_t h = hashBytes(vertices.data(), vertices.size() * sizeof(float), 14695981039346656037ull);
    h = hashBytes(indices.data(), indices.size() * sizeof(int), h);
    std::shared_future<std::shared_ptr<MeshShapeData>> found;
    {
        Cache& c = cache();
        std::lock_guard lock(c.mutex);
        for (auto it = c.entries.begin(); it != c.entries.end(); ++it) {
            if (it->hash != h || it->vertices != vertices || it->indices != indices) continue;
            found = it->data;
            std::rotate(it, it + 1, c.entries.end());  // most recently used last
            break;
        }
        if (!found.valid()) {
            Entry e{h, vertices, indices, {}};
            found = std::async(std::launch::async, build, std::move(vertices), std::move(indices)).share();
            e.data = found;
            c.entries.push_back(std::move(e));
            if (c.entries.size() > kKept) c.entries.erase(c.entries.begin());
        }
    }
    if (!wait) return nullptr;
    return found.get();
}

std::unique_ptr<btBvhTriangleMeshShape> makeMeshShape(const MeshShapeData& data) {
    const btBvhTriangleMeshShape& proto = *data.prototype;
    // The bounds given, no tree of its own: it borrows the prototype's.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(data.triangles.get(), true, proto.getLocalAabbMin(),
                                                          proto.getLocalAabbMax(), false);
    shape->setOptimizedBvh(const_cast<btBvhTriangleMeshShape&>(proto).getOptimizedBvh());
    shape->setTriangleInfoMap(data.edges.get());
    shape->setMargin(gContactBreakingThreshold);
    return shape;
}

}  // namespace yr::physics_detail

/*
 * Generates the basic shapes as indexed triangle meshes with normals and texture coordinates.
 * Round shapes, the plane and the terrain are grids sampled from a function of (u, v), with flat
 * discs added as caps; the cube and quad place their corners by hand. All of them pass through one
 * builder, which fixes the winding, so a shape only has to supply correct normals. Lookup by name
 * also links simpler versions to the curved shapes.
 */
#include "platform/render/BuiltinMeshes.h"

#include <cmath>
#include <string>

#include "platform/math/Mathf.h"

namespace yr::meshes {

namespace {

// Collects one mesh: vertices must be added before the triangles that use them, because `triangle`
// reads their positions and normals.
struct Builder {
    std::shared_ptr<Mesh> m = std::make_shared<Mesh>();

    uint32_t vertex(Vector3 p, Vector3 n, Vector2 uv) {
        m->positions.push_back(p);
        m->normals.push_back(n.normalized());
        m->uvs.push_back(uv);
        return uint32_t(m->positions.size() - 1);
    }
    // Winds the triangle to face its vertices' normals; drops slivers with no area.
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& P = m->positions;
        const auto& N = m->normals;
        Vector3 face = Vector3::cross(P[b] - P[a], P[c] - P[a]);
        // The squared cross product is compared, so 1e-14 stands for a length of 1e-7, or an area
        // of 5e-8. This removes the collapsed half of each quad at a sphere's poles or a cone's
        // tip, where a whole grid row shares one point.
        if (face.sqrMagnitude() < 1e-14f) return;
        if (Vector3::dot(face, N[a] + N[b] + N[c]) < 0) std::swap(b, c);
        m->indices.insert(m->indices.end(), {a, b, c});
    }
    // The corners must go round the edge in order, since the quad is split along a-c.
    void quadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // A (cols + 1) x (rows + 1) vertex grid from f(u, v) -> {position, normal}.
    template <class F>
    void grid(int cols, int rows, F f) {
        // Indices start after the vertices already present, so a grid can share a mesh with discs
        // or other grids.
        uint32_t base = uint32_t(m->positions.size());
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) {
                float u = float(c) / float(cols), v = float(r) / float(rows);
                auto [p, n] = f(u, v);
                vertex(p, n, {u, v});
            }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Each row holds cols + 1 vertices. With 18 columns, row 1, column 2 is base + 21
                // and the vertex in the next row is base + 40, which is i0 + cols + 1.
                uint32_t i0 = base + uint32_t(r * (cols + 1) + c);
                quadFace(i0, i0 + 1, i0 + uint32_t(cols) + 2, i0 + uint32_t(cols) + 1);
            }
    }
    // A flat disc at height y facing `up` (+1) or down (-1).
    void disc(float y, float radius, int segments, float up) {
        uint32_t centre = vertex({0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
        uint32_t first = uint32_t(m->positions.size());
        // The last rim vertex repeats the first one's position, so the fan needs no wrap-around
        // index.
        for (int i = 0; i <= segments; ++i) {
            float a = float(i) / float(segments) * 2 * kPi;
            float x = std::cos(a), z = std::sin(a);
            vertex({x * radius, y, z * radius}, {0, up, 0}, {0.5f + x * 0.5f, 0.5f - z * 0.5f});
        }
        for (int i = 0; i < segments; ++i) triangle(centre, first + uint32_t(i), first + uint32_t(i) + 1);
    }
    std::shared_ptr<Mesh> done(const char* name) {
        m->name = name;
        return m;
    }
};

struct PN {
    Vector3 p, n;
};

}  // namespace

std::shared_ptr<Mesh> cube() {
    Builder b;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Two axes across the face, picked so the picture is upright.
        Vector3 up = std::fabs(n.y) > 0.5f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        // `up` must not be parallel to the normal or this product is zero, hence the other choice
        // for the top and bottom faces. For +x, up is +y and right is +z. Each face has its own
        // four vertices, 24 in all, so edges stay sharp.
        Vector3 right = Vector3::cross(n, up);
        Vector3 c = n * 0.5f;
        uint32_t i0 = b.vertex(c - right * 0.5f + up * 0.5f, n, {0, 0});
        uint32_t i1 = b.vertex(c + right * 0.5f + up * 0.5f, n, {1, 0});
        uint32_t i2 = b.vertex(c + right * 0.5f - up * 0.5f, n, {1, 1});
        uint32_t i3 = b.vertex(c - right * 0.5f - up * 0.5f, n, {0, 1});
        b.quadFace(i0, i1, i2, i3);
    }
    return b.done("cube");
}

std::shared_ptr<Mesh> sphere(int segments, int rings) {
    Builder b;
    // v runs from the top pole to the bottom one. Columns u = 0 and u = 1 lie on the same seam but
    // keep separate vertices, so the texture does not run backwards across the last column.
    b.grid(segments, rings, [](float u, float v) {
        float theta = u * 2 * kPi, phi = v * kPi;
        Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
        return PN{n * 0.5f, n};
    });
    return b.done("sphere");
}

std::shared_ptr<Mesh> cylinder(int segments) {
    Builder b;
    b.grid(segments, 1, [](float u, float v) {
        float a = u * 2 * kPi;
        Vector3 n{std::cos(a), 0, std::sin(a)};
        return PN{Vector3{n.x * 0.5f, 1 - 2 * v, n.z * 0.5f}, n};
    });
    // The caps have their own rim vertices because their normals point along y while the side's
    // point outwards.
    b.disc(1, 0.5f, segments, 1);
    b.disc(-1, 0.5f, segments, -1);
    return b.done("cylinder");
}

std::shared_ptr<Mesh> capsule(int segments, int capRings) {
    Builder b;
    // One grid over the whole profile: top cap, straight side, bottom cap.
    const int rows = capRings * 2 + 1;
    b.grid(segments, rows, [&](float u, float v) {
        float a = u * 2 * kPi;
        // Recovers the whole row number from v; rounding guards against a quotient that lands just
        // below it.
        int row = int(std::lround(v * float(rows)));
        float phi, yOffset;
        // With 5 cap rings there are 11 rows. Row 5 ends the top cap at 90 degrees and y = 0.5,
        // row 6 starts the bottom cap at 90 degrees and y = -0.5, and the quads between them form
        // the straight side.
        if (row <= capRings) {
            phi = float(row) / float(capRings) * kPi * 0.5f;
            yOffset = 0.5f;
        } else {
            phi = kPi * 0.5f + float(row - capRings - 1) / float(capRings) * kPi * 0.5f;
            yOffset = -0.5f;
        }
        Vector3 n{std::sin(phi) * std::cos(a), std::cos(phi), std::sin(phi) * std::sin(a)};
        return PN{n * 0.5f + Vector3{0, yOffset, 0}, n};
    });
    return b.done("capsule");
}

std::shared_ptr<Mesh> cone(int segments) {
    Builder b;
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    const float slope = 0.5f;
    // The tip is a full row of vertices at one point, each with the normal of its own direction,
    // so shading stays round up to the top.
    b.grid(segments, 1, [&](float u, float v) {
        float a = u * 2 * kPi;
        Vector3 n = Vector3{std::cos(a), slope, std::sin(a)}.normalized();
        float r = 0.5f * v;
        return PN{Vector3{std::cos(a) * r, 0.5f - v, std::sin(a) * r}, n};
    });
    b.disc(-0.5f, 0.5f, segments, -1);
    return b.done("cone");
}

std::shared_ptr<Mesh> torus(int segments, int sides) {
    Builder b;
    const float R = 0.5f, r = 0.15f;
    b.grid(segments, sides, [&](float u, float v) {
        float a = u * 2 * kPi, t = v * 2 * kPi;
        Vector3 ring{std::cos(a), 0, std::sin(a)};
        // `t` goes round the tube: 0 points away from the centre, a quarter turn points up. The
        // normal has unit length, so n * r lands on the tube's surface.
        Vector3 n = ring * std::cos(t) + Vector3{0, std::sin(t), 0};
        return PN{ring * R + n * r, n};
    });
    return b.done("torus");
}

std::shared_ptr<Mesh> plane(int cells) {
    Builder b;
    // v = 0 is the far edge at z = 5, so the picture's top row lies towards +z.
    b.grid(cells, cells, [](float u, float v) {
        return PN{Vector3{(u - 0.5f) * 10, 0, (0.5f - v) * 10}, Vector3{0, 1, 0}};
    });
    return b.done("plane");
}

std::shared_ptr<Mesh> quad() {
    Builder b;
    Vector3 n{0, 0, -1};
    uint32_t i0 = b.vertex({-0.5f, 0.5f, 0}, n, {0, 0});
    uint32_t i1 = b.vertex({0.5f, 0.5f, 0}, n, {1, 0});
    uint32_t i2 = b.vertex({0.5f, -0.5f, 0}, n, {1, 1});
    uint32_t i3 = b.vertex({-0.5f, -0.5f, 0}, n, {0, 1});
    b.quadFace(i0, i1, i2, i3);
    return b.done("quad");
}

// `height` is called five times per vertex, and at the border it is asked for points one cell
// outside the field, so it must accept those too.
std::shared_ptr<Mesh> heightField(float width, float length, int cells,
                                  const std::function<float(float, float)>& height) {
    cells = std::max(1, cells);
    Builder b;
    const float dx = width / float(cells), dz = length / float(cells);
    auto at = [&](float u, float v) {
        float x = (u - 0.5f) * width, z = (0.5f - v) * length;
        return Vector3{x, height(x, z), z};
    };
    b.grid(cells, cells, [&](float u, float v) {
        Vector3 p = at(u, v);
        // Central differences give smooth shading across cells.
        float hl = height(p.x - dx, p.z), hr = height(p.x + dx, p.z);
        float hb = height(p.x, p.z - dz), hf = height(p.x, p.z + dz);
        // For height = x the difference hl - hr is -2 * dx, which gives (-1, 1, 0) before
        // normalising: the normal leans away from the rise.
        Vector3 n = Vector3{(hl - hr) / (2 * dx), 1, (hb - hf) / (2 * dz)}.normalized();
        return PN{p, n};
    });
    // Texture repeats once per unit of ground.
    for (auto& uv : b.m->uvs) uv = {uv.x * width, uv.y * length};
    return b.done("terrain");
}

namespace {
// A shape with simpler versions for when it is small on screen.
std::shared_ptr<Mesh> withCoarser(std::shared_ptr<Mesh> fine, std::shared_ptr<Mesh> mid, std::shared_ptr<Mesh> low) {
    mid->name = fine->name + " (coarser)";
    low->name = fine->name + " (coarsest)";
    mid->coarser = std::move(low);
    fine->coarser = std::move(mid);
    return fine;
}
}  // namespace

// Each call builds new meshes, so callers that want to share one must keep it. Flat shapes get no
// coarser versions.
std::shared_ptr<Mesh> named(std::string_view name) {
    if (name == "cube") return cube();
    if (name == "sphere") return withCoarser(sphere(), sphere(12, 8), sphere(8, 5));
    if (name == "cylinder") return withCoarser(cylinder(), cylinder(12), cylinder(8));
    if (name == "capsule") return withCoarser(capsule(), capsule(12, 3), capsule(8, 2));
    if (name == "cone") return withCoarser(cone(), cone(12), cone(8));
    if (name == "torus") return withCoarser(torus(), torus(16, 7), torus(10, 5));
    if (name == "plane") return plane();
    if (name == "quad") return quad();
    return nullptr;
}

}  // namespace yr::meshes

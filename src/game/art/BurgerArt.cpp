#include "game/art/BurgerArt.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "platform/math/Mathf.h"

namespace yr::burgerart {

namespace {

struct P {
    float r, y;
};

constexpr int kSegments = 24;  // round the axis

// Revolves a profile (from the axis outwards and back, bottom to top) and
// appends its triangles as one part of `m`. Normals are per profile segment,
// so rims stay crisp while the round stays smooth.
void lathe(Mesh& m, std::initializer_list<P> profile) {
    const uint32_t first = uint32_t(m.indices.size());
    const P* p = profile.begin();
    const size_t n = profile.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const P a = p[i], b = p[i + 1];
        const float dr = b.r - a.r, dy = b.y - a.y;
        const float len = std::sqrt(dr * dr + dy * dy);
        if (len < 1e-6f) continue;
        const float nr = dy / len, ny = -dr / len;  // outwards for a profile walked this way
        const uint32_t base = uint32_t(m.positions.size());
        for (int j = 0; j <= kSegments; ++j) {
            const float t = float(j) / float(kSegments) * 2 * kPi;
            const float c = std::cos(t), s = std::sin(t);
            for (const P q : {a, b}) {
                m.positions.push_back({q.r * c, q.y, q.r * s});
                m.normals.push_back(Vector3{nr * c, ny, nr * s}.normalized());
                m.uvs.push_back({float(j) / float(kSegments), q.y + 0.5f});
            }
        }
        for (int j = 0; j < kSegments; ++j) {
            const uint32_t a0 = base + uint32_t(2 * j), b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
            for (auto tri : {std::array<uint32_t, 3>{a0, a1, b1}, std::array<uint32_t, 3>{a0, b1, b0}}) {
                const Vector3 x = m.positions[tri[0]], y = m.positions[tri[1]], z = m.positions[tri[2]];
                const Vector3 face = Vector3::cross(y - x, z - x);
                if (face.sqrMagnitude() < 1e-12f) continue;  // where the profile meets the axis
                const Vector3 normal = m.normals[tri[0]] + m.normals[tri[1]] + m.normals[tri[2]];
                if (Vector3::dot(face, normal) < 0) std::swap(tri[1], tri[2]);
                m.indices.insert(m.indices.end(), tri.begin(), tri.end());
            }
        }
    }
    m.subMeshes.push_back({first, uint32_t(m.indices.size()) - first});
}

}  // namespace

std::shared_ptr<Mesh> burger() {
    auto m = std::make_shared<Mesh>();
    // The buns share a part: the bottom one, then the dome on top.
    const uint32_t bunsFirst = 0;
    lathe(*m, {{0, -0.31f}, {0.40f, -0.31f}, {0.48f, -0.28f}, {0.50f, -0.21f}, {0.48f, -0.14f}, {0, -0.14f}});
    lathe(*m, {{0, 0.04f}, {0.49f, 0.04f}, {0.52f, 0.08f}, {0.50f, 0.17f}, {0.42f, 0.25f}, {0.26f, 0.30f},
               {0, 0.32f}});
    m->subMeshes.clear();
    m->subMeshes.push_back({bunsFirst, uint32_t(m->indices.size())});
    lathe(*m, {{0, -0.14f}, {0.50f, -0.14f}, {0.53f, -0.11f}, {0.53f, -0.05f}, {0.50f, -0.02f}, {0, -0.02f}});
    lathe(*m, {{0, -0.02f}, {0.55f, -0.02f}, {0.55f, 0.0f}, {0, 0.0f}});
    lathe(*m, {{0, 0.0f}, {0.57f, 0.0f}, {0.58f, 0.02f}, {0.56f, 0.04f}, {0, 0.04f}});
    return m;
}

void install(AssetLibrary& assets) {
    assets.addProvider(Mesh::kKind, [](std::string_view name, std::string*) -> std::shared_ptr<Asset> {
        if (name == "burger") return burger();
        return nullptr;
    });
}

}  // namespace yr::burgerart

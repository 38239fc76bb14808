#include "platform/render/Terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/BuiltinMeshes.h"
#include "platform/render/TextureGen.h"

namespace yr {

void Terrain::setHeightFunction(std::function<float(float, float)> height) {
    heightFunction_ = std::move(height);
    rebuild();
}

float Terrain::heightAt(float x, float z) const {
    const float w = std::max(size.x, 1e-3f), l = std::max(size.z, 1e-3f);
    // The small margin keeps edge vertices that rounding pushed slightly outside from dropping to
    // 0.
    if (std::fabs(x) > w * 0.5f + 1e-4f || std::fabs(z) > l * 0.5f + 1e-4f) return 0;
    if (heightFunction_) {
        // Taken as a finished height, not multiplied by size.y as image and noise values are.
        float h = heightFunction_(x, z);
        return std::isfinite(h) ? h : 0.0f;
    }
    const float u = std::clamp(x / w + 0.5f, 0.0f, 1.0f), v = std::clamp(0.5f - z / l, 0.0f, 1.0f);
    if (heightImage && heightImage->width > 0 && heightImage->height > 0) {
        // Pixel centres span the whole ground, edge to edge.
        const Texture& img = *heightImage;
        // With width 5, u = 0.6 gives fx = 2.4, a mix of columns 2 and 3. At u = 1 both columns
        // are 4, because x1 is clamped.
        float fx = u * float(img.width - 1), fy = v * float(img.height - 1);
        int x0 = int(fx), y0 = int(fy);
        int x1 = std::min(x0 + 1, img.width - 1), y1 = std::min(y0 + 1, img.height - 1);
        float tx = fx - float(x0), ty = fy - float(y0);
        float top = mathf::lerp(img.luminance(x0, y0), img.luminance(x1, y0), tx);
        float bottom = mathf::lerp(img.luminance(x0, y1), img.luminance(x1, y1), tx);
        return mathf::lerp(top, bottom, ty) * size.y;
    }
    if (hillCells <= 0) return 0;
    float n = texgen::fractalNoise(u * float(hillCells), v * float(hillCells), hillCells, 3, uint32_t(seed));
    // Ease the noise so valleys are wide and crests round.
    n = n * n * (3 - 2 * n);
    return n * size.y;
}

float Terrain::worldHeightAt(Vector3 world) const {
    // The result is the surface at the same local x and z; on a tilted terrain that point need not
    // lie straight above or below the given one.
    Vector3 local = transform().inverseTransformPoint(world);
    return transform().transformPoint({local.x, heightAt(local.x, local.z), local.z}).y;
}

float Terrain::surfaceHeightAt(float x, float z) const {
    const float w = std::max(size.x, 1e-3f), l = std::max(size.z, 1e-3f);
    const int cells = std::clamp(resolution, 1, 512);
    // Grid coordinates as the mesh lays them out: columns along +x, rows along -z.
    const float c = std::clamp((x / w + 0.5f) * float(cells), 0.0f, float(cells));
    const float r = std::clamp((0.5f - z / l) * float(cells), 0.0f, float(cells));
    const int c0 = std::min(int(c), cells - 1), r0 = std::min(int(r), cells - 1);
    const float fc = c - float(c0), fr = r - float(r0);
    auto corner = [&](int cc, int rr) {
        return heightAt((float(cc) / float(cells) - 0.5f) * w, (0.5f - float(rr) / float(cells)) * l);
    };
    const float h00 = corner(c0, r0), h01 = corner(c0 + 1, r0), h11 = corner(c0 + 1, r0 + 1),
                h10 = corner(c0, r0 + 1);
    // Each cell is cut along its diagonal from (row, col) to (row + 1, col + 1).
    if (fc >= fr) return h00 + (h01 - h00) * fc + (h11 - h01) * fr;
    return h00 + (h11 - h10) * fc + (h10 - h00) * fr;
}

bool Terrain::worldSurfaceHeightAt(float x, float z, float& y) const {
    // Straight down through the ground's own frame: two points on the vertical
    // line give its direction there, which a tilted or scaled ground changes.
    const Transform& t = transform();
    const Vector3 a = t.inverseTransformPoint({x, 0, z}), b = t.inverseTransformPoint({x, 1, z});
    const Vector3 d = b - a;
    if (std::fabs(d.y) < 1e-6f) return false;
    // Where the vertical line crosses local height 0 gives the local (x, z)
    // it meets the ground at, near enough for a ground standing upright.
    const Vector3 at = a - d * (a.y / d.y);
    const float w = std::max(size.x, 1e-3f), l = std::max(size.z, 1e-3f);
    if (std::fabs(at.x) > w * 0.5f + 1e-4f || std::fabs(at.z) > l * 0.5f + 1e-4f) return false;
    y = t.transformPoint({at.x, surfaceHeightAt(at.x, at.z), at.z}).y;
    return std::isfinite(y);
}

// Several changes before the next use cost one build. heightAt follows new settings at once, ahead
// of the mesh.
void Terrain::rebuild() { built_.current = false; }

void Terrain::ensureBuilt() const {
    // A mesh assigned from outside fails the pointer test and is replaced by a built one.
    if (built_.current && mesh == built_.mesh) return;
    auto* self = const_cast<Terrain*>(this);
    const int cells = std::clamp(resolution, 1, 512);
    auto m = meshes::heightField(std::max(size.x, 1e-3f), std::max(size.z, 1e-3f), cells,
                                 [this](float x, float z) { return heightAt(x, z); });
    m->name = gameObject().name() + " terrain";
    if (built_.mesh && self->mesh == built_.mesh) {
        // Keep the same mesh object so colliders holding it see the change.
        self->mesh->positions = std::move(m->positions);
        self->mesh->normals = std::move(m->normals);
        self->mesh->uvs = std::move(m->uvs);
        self->mesh->indices = std::move(m->indices);
        // Without the new version number, the cached bounds and bands would still describe the old
        // arrays.
        self->mesh->changed();
    } else {
        self->mesh = m;
        built_.mesh = m;
    }
    built_.current = true;
}

std::shared_ptr<Mesh> Terrain::heldMesh() const {
    ensureBuilt();
    return mesh;
}

namespace {

// The triangles of one tile at one level: `step` cells a quad inside, every
// vertex along the tile's rim. Each quad is a fan from a corner whose two
// sides are not split, around the quad's rim with the split sides' vertices.
void tileTriangles(const Mesh& m, int cells, int r0, int c0, int r1, int c1, int step, std::vector<uint32_t>& out) {
    const auto vertex = [cells](int r, int c) { return uint32_t(r * (cells + 1) + c); };
    if (step == 1) {
        // The full mesh's own triangles, so the near ground is exactly the solid one.
        for (int r = r0; r < r1; ++r)
            out.insert(out.end(), m.indices.begin() + (r * cells + c0) * 6, m.indices.begin() + (r * cells + c1) * 6);
        return;
    }
    std::vector<uint32_t> rim;
    for (int r = r0; r < r1; r += step)
        for (int c = c0; c < c1; c += step) {
            const int ra = r, rb = r + step, ca = c, cb = c + step;
            // Sides in order round the quad, each from one corner to the next.
            struct Side {
                int r0, c0, r1, c1;
                bool split;
            };
            const Side sides[4] = {{ra, ca, ra, cb, ra == r0},
                                   {ra, cb, rb, cb, cb == c1},
                                   {rb, cb, rb, ca, rb == r1},
                                   {rb, ca, ra, ca, ca == c0}};
            rim.clear();
            int apex = -1;
            for (int k = 0; k < 4; ++k) {
                const Side& sd = sides[k];
                if (apex < 0 && !sd.split && !sides[(k + 3) % 4].split) apex = int(rim.size());
                rim.push_back(vertex(sd.r0, sd.c0));
                if (!sd.split) continue;
                const int dr = sd.r1 > sd.r0 ? 1 : sd.r1 < sd.r0 ? -1 : 0, dc = sd.c1 > sd.c0 ? 1 : sd.c1 < sd.c0 ? -1 : 0;
                for (int t = 1; t < step; ++t) rim.push_back(vertex(sd.r0 + dr * t, sd.c0 + dc * t));
            }
            if (apex < 0) apex = 0;  // a one-quad tile: no corner is free, and it is tiny
            const size_t n = rim.size();
            for (size_t t = 1; t + 1 < n; ++t) {
                uint32_t a = rim[size_t(apex)], b = rim[(size_t(apex) + t) % n], c = rim[(size_t(apex) + t + 1) % n];
                // Wound as the mesh is: the drawn side faces up.
                const Vector3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
                if (Vector3::cross(pb - pa, pc - pa).y < 0) std::swap(b, c);
                out.insert(out.end(), {a, b, c});
            }
        }
}

}  // namespace

const Terrain::Tiles& Terrain::tiles() const {
    const Mesh* m = mesh.get();
    if (tiles_.mesh == m && m && tiles_.version == m->version) return tiles_;
    tiles_.mesh = m;
    tiles_.version = m ? m->version : 0;
    tiles_.list.clear();
    tiles_.drawn.reset();
    const int cells = std::clamp(resolution, 1, 512);
    // Only the grid this terrain made has its cells in order.
    if (!m || m != built_.mesh.get() || m->indices.size() != size_t(cells) * size_t(cells) * 6 ||
        m->positions.size() != size_t(cells + 1) * size_t(cells + 1))
        return tiles_;
    auto drawn = std::make_shared<Mesh>();
    drawn->name = m->name + " (tiles)";
    drawn->positions = m->positions;
    drawn->normals = m->normals;
    drawn->uvs = m->uvs;
    for (int r0 = 0; r0 < cells; r0 += kTileCells)
        for (int c0 = 0; c0 < cells; c0 += kTileCells) {
            Tile t;
            const int r1 = std::min(cells, r0 + kTileCells), c1 = std::min(cells, c0 + kTileCells);
            t.min = t.max = m->positions[size_t(r0) * size_t(cells + 1) + size_t(c0)];
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    const Vector3 p = m->positions[size_t(r) * size_t(cells + 1) + size_t(c)];
                    t.min = Vector3::min(t.min, p);
                    t.max = Vector3::max(t.max, p);
                }
            tiles_.list.push_back(t);
        }
    // Each level's ranges in tile order, so neighbouring tiles of one level
    // run on in the index list and are drawn together.
    size_t k = 0;
    for (int level = 0; level < kLevels; ++level) {
        k = 0;
        for (int r0 = 0; r0 < cells; r0 += kTileCells)
            for (int c0 = 0; c0 < cells; c0 += kTileCells, ++k) {
                const int r1 = std::min(cells, r0 + kTileCells), c1 = std::min(cells, c0 + kTileCells);
                int step = 1 << level;
                // A level whose quads do not fit the tile evenly, or would leave
                // it one quad across, draws the finer level's triangles.
                while (step > 1 && ((r1 - r0) % step || (c1 - c0) % step || (r1 - r0) / step < 2 || (c1 - c0) / step < 2))
                    step /= 2;
                Tile& t = tiles_.list[k];
                t.first[level] = uint32_t(drawn->indices.size());
                tileTriangles(*m, cells, r0, c0, r1, c1, step, drawn->indices);
                t.count[level] = uint32_t(drawn->indices.size()) - t.first[level];
            }
    }
    tiles_.drawn = std::move(drawn);
    return tiles_;
}

void Terrain::collect(DrawList& out) {
    ensureBuilt();
    const Tiles& parts = tiles();
    if (parts.list.empty() || !additionalMaterials.empty()) {
        collectMesh(out, mesh);
        return;
    }
    const Matrix4x4 model = transform().localToWorldMatrix();
    const SurfaceLook look = SurfaceLook::of(sharedMaterial.get());
    const size_t before = out.meshes.size();
    int lastLevel = -1;
    for (const Tile& t : parts.list) {
        if (!out.view.canSee(t.min, t.max, model)) {
            lastLevel = -1;
            continue;
        }
        const Vector3 centre = model.multiplyPoint3x4((t.min + t.max) * 0.5f);
        const float reach = model.multiplyVector((t.max - t.min) * 0.5f).magnitude();
        const float distance = std::max(0.0f, Vector3::distance(centre, out.view.position) - reach);
        int level = 0;
        while (level < kLevels - 1 && distance > kLevelDistance[level]) ++level;
        // Sorted by depth along the view, as every draw is.
        const float depth = out.view.depthOf(centre);
        // A tile that goes on from the last drawn one at the same level joins its draw.
        if (level == lastLevel && out.meshes.size() > before) {
            MeshDraw& d = out.meshes.back();
            if (d.firstIndex + d.indexCount == t.first[level]) {
                d.indexCount += t.count[level];
                d.distance = std::min(d.distance, depth);
                continue;
            }
        }
        MeshDraw d;
        d.mesh = parts.drawn;
        d.firstIndex = t.first[level];
        d.indexCount = t.count[level];
        d.look = look;
        d.model = model;
        d.distance = depth;
        out.meshes.push_back(d);
        lastLevel = level;
    }
}

}  // namespace yr

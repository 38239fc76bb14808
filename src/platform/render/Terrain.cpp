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
    if (std::fabs(x) > w * 0.5f + 1e-4f || std::fabs(z) > l * 0.5f + 1e-4f) return 0;
    if (heightFunction_) {
        float h = heightFunction_(x, z);
        return std::isfinite(h) ? h : 0.0f;
    }
    const float u = std::clamp(x / w + 0.5f, 0.0f, 1.0f), v = std::clamp(0.5f - z / l, 0.0f, 1.0f);
    if (heightImage && heightImage->width > 0 && heightImage->height > 0) {
        // Pixel centres span the whole ground, edge to edge.
        const Texture& img = *heightImage;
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

void Terrain::rebuild() { built_.current = false; }

void Terrain::ensureBuilt() const {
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

const std::vector<Terrain::Band>& Terrain::bands() const {
    const Mesh* m = mesh.get();
    if (bands_.mesh == m && m && bands_.version == m->version) return bands_.list;
    bands_.mesh = m;
    bands_.version = m ? m->version : 0;
    bands_.list.clear();
    const int cells = std::clamp(resolution, 1, 512);
    // Only the grid this terrain made has its rows in order.
    if (!m || m != built_.mesh.get() || m->indices.size() != size_t(cells) * size_t(cells) * 6 ||
        m->positions.size() != size_t(cells + 1) * size_t(cells + 1))
        return bands_.list;
    constexpr int kRowsPerBand = 10;
    for (int r0 = 0; r0 < cells; r0 += kRowsPerBand) {
        const int r1 = std::min(cells, r0 + kRowsPerBand);
        Band b;
        b.firstIndex = uint32_t(r0 * cells * 6);
        b.indexCount = uint32_t((r1 - r0) * cells * 6);
        b.min = b.max = m->positions[size_t(r0) * size_t(cells + 1)];
        for (size_t v = size_t(r0) * size_t(cells + 1); v < size_t(r1 + 1) * size_t(cells + 1); ++v) {
            b.min = Vector3::min(b.min, m->positions[v]);
            b.max = Vector3::max(b.max, m->positions[v]);
        }
        bands_.list.push_back(b);
    }
    return bands_.list;
}

void Terrain::collect(DrawList& out) {
    ensureBuilt();
    const std::vector<Band>& parts = bands();
    if (parts.empty() || !additionalMaterials.empty()) {
        collectMesh(out, mesh);
        return;
    }
    const Matrix4x4 model = transform().localToWorldMatrix();
    const SurfaceLook look = SurfaceLook::of(sharedMaterial.get());
    for (const Band& b : parts) {
        if (!out.view.canSee(b.min, b.max, model)) continue;
        MeshDraw d;
        d.mesh = mesh;
        d.firstIndex = b.firstIndex;
        d.indexCount = b.indexCount;
        d.look = look;
        d.model = model;
        d.distance = out.view.depthOf(model.multiplyPoint3x4((b.min + b.max) * 0.5f));
        out.meshes.push_back(d);
    }
}

}  // namespace yr

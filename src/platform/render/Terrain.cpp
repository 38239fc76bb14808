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

void Terrain::collect(DrawList& out) {
    ensureBuilt();
    collectMesh(out, mesh);
}

}  // namespace yr

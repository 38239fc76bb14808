#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace yr {

Material& MeshRenderer::material() {
    if (!own_.material || own_.material != sharedMaterial) {
        own_.material = sharedMaterial ? sharedMaterial->instance() : std::make_shared<Material>();
        if (!sharedMaterial) own_.material->name = gameObject().name() + " (Instance)";
        sharedMaterial = own_.material;
    }
    return *own_.material;
}

std::vector<std::shared_ptr<Material>> MeshRenderer::materials() const {
    std::vector<std::shared_ptr<Material>> all{sharedMaterial};
    all.insert(all.end(), additionalMaterials.begin(), additionalMaterials.end());
    return all;
}

void MeshRenderer::setBlendShapeWeight(int index, float weight) {
    if (index == 0) blendShapeWeight = weight;
}

void MeshRenderer::collect(DrawList& out) { collectMesh(out, mesh); }

void MeshRenderer::collectMesh(DrawList& out, const std::shared_ptr<Mesh>& m) {
    if (!m || m->indices.empty()) return;
    if (bounds_.mesh != m.get() || bounds_.version != m->version) {
        bounds_ = {m.get(), m->version, m->boundsMin(), m->boundsMax()};
    }
    Matrix4x4 model = transform().localToWorldMatrix();
    if (!out.view.canSee(bounds_.min, bounds_.max, model)) return;
    Vector3 centre = model.multiplyPoint3x4((bounds_.min + bounds_.max) * 0.5f);
    float distance = Vector3::distance(centre, out.view.position);
    const float morph = m->morphOffsets.size() == m->positions.size() ? std::clamp(blendShapeWeight, 0.0f, 100.0f) / 100.0f : 0.0f;

    auto add = [&](const Material* mat, size_t slot) {
        Mesh::SubMesh sub = m->subMesh(slot);
        if (sub.indexCount == 0) return;
        MeshDraw d;
        d.mesh = m;
        d.firstIndex = sub.firstIndex;
        d.indexCount = std::min<uint32_t>(sub.indexCount, uint32_t(m->indices.size()) - std::min<uint32_t>(sub.firstIndex, uint32_t(m->indices.size())));
        d.look = SurfaceLook::of(mat);
        d.model = model;
        d.morphWeight = morph;
        d.distance = distance;
        if (d.indexCount > 0) out.meshes.push_back(d);
    };
    add(sharedMaterial.get(), 0);
    for (size_t i = 0; i < additionalMaterials.size(); ++i) add(additionalMaterials[i].get(), i + 1);
}

}  // namespace yr

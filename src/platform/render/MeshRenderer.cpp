/*
 * Hands a mesh to the draw list, one draw per material, after culling it and choosing a level of
 * detail. It also manages the switch from a shared material to a private copy, which takes the
 * shared one's place so later draws use it.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace yr {

// Copies on the first call and returns the same copy afterwards, until sharedMaterial is set to
// something else.
Material& MeshRenderer::material() {
    if (!own_.material || own_.material != sharedMaterial) {
        own_.material = sharedMaterial ? sharedMaterial->instance() : std::make_shared<Material>();
        if (!sharedMaterial) own_.material->name = gameObject().name() + " (Instance)";
        sharedMaterial = own_.material;
    }
    return *own_.material;
}

// In slot order, the same order in which collectMesh pairs materials with submeshes.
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
    // Bounds are recomputed only for another mesh or version, so code that edits the arrays must
    // call changed().
    if (bounds_.mesh != m.get() || bounds_.version != m->version) {
        bounds_ = {m.get(), m->version, m->boundsMin(), m->boundsMax()};
    }
    Matrix4x4 model = transform().localToWorldMatrix();
    if (!out.view.canSee(bounds_.min, bounds_.max, model)) return;
    Vector3 centre = model.multiplyPoint3x4((bounds_.min + bounds_.max) * 0.5f);
    // Straight-line distance, used for the size on screen; sorting uses depth along the view
    // instead.
    float distance = Vector3::distance(centre, out.view.position);
    // Small on screen: draw the simpler versions. Software rendering pays for
    // every triangle, visible detail or not.
    const Mesh* drawn = m.get();
    std::shared_ptr<Mesh> pick = m;
    if (m->coarser) {
        float radius = model.multiplyVector((bounds_.max - bounds_.min) * 0.5f).magnitude();
        float pixels = radius / std::max(distance, 1e-3f) * out.view.pixelsPerUnit;
        // Each step needs a size below 0.4 of the last limit. If the limit began at 100, a mesh of
        // 30 pixels would pass 100 and 40 and stop at 16, two versions down.
        for (float limit = kCoarserBelowPixels; pick->coarser && pixels < limit; limit *= 0.4f) pick = pick->coarser;
        drawn = pick.get();
    }
    // Offsets apply only if the chosen version has one per vertex; a weight of 30 becomes 0.3.
    const float morph = drawn->morphOffsets.size() == drawn->positions.size() ? std::clamp(blendShapeWeight, 0.0f, 100.0f) / 100.0f : 0.0f;

    auto add = [&](const Material* mat, size_t slot) {
        // A slot past the last submesh gets the last one again, so surplus materials draw over it.
        Mesh::SubMesh sub = drawn->subMesh(slot);
        if (sub.indexCount == 0) return;
        MeshDraw d;
        d.mesh = pick;
        const uint32_t total = uint32_t(drawn->indices.size());
        d.firstIndex = sub.firstIndex;
        // Cuts the range to the indices present: of 36, a start of 30 and count of 12 leaves 6.
        // The inner min keeps the unsigned subtraction from wrapping.
        d.indexCount = std::min<uint32_t>(sub.indexCount, total - std::min<uint32_t>(sub.firstIndex, total));
        d.look = SurfaceLook::of(mat);
        d.model = model;
        d.morphWeight = morph;
        d.distance = out.view.depthOf(centre);
        if (d.indexCount > 0) out.meshes.push_back(d);
    };
    add(sharedMaterial.get(), 0);
    for (size_t i = 0; i < additionalMaterials.size(); ++i) add(additionalMaterials[i].get(), i + 1);
}

}  // namespace yr

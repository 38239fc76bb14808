#pragma once
// Draws a mesh with one material per sub-mesh (materials beyond the mesh's
// sub-meshes draw its last range again, as an overlay pass). Materials are
// shared until `material()` asks for an instance of this renderer's own.
#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace yr {

class MeshRenderer : public Renderer, public MeshHolder {
    YR_COMPONENT(MeshRenderer)
public:
    std::shared_ptr<Mesh> mesh;
    // The first material; shared with every other renderer that names it.
    std::shared_ptr<Material> sharedMaterial;
    std::vector<std::shared_ptr<Material>> additionalMaterials;
    // Weight of the mesh's morph (blend shape 0), 0 to 100.
    float blendShapeWeight = 0;

    static void reflect(Fields<MeshRenderer>& f) { reflectFields(f); }
    template <class T>
    static void reflectFields(Fields<T>& f) {
        f.add("mesh", &MeshRenderer::mesh)
            .add("material", &MeshRenderer::sharedMaterial)
            .add("additionalMaterials", &MeshRenderer::additionalMaterials)
            .add("blendShapeWeight", &MeshRenderer::blendShapeWeight);
    }

    // The first material as this renderer's own: on first use it becomes a
    // copy of the shared one, so changing it changes no other renderer.
    Material& material();
    void setSharedMaterial(std::shared_ptr<Material> m) { sharedMaterial = std::move(m); }
    // All materials in drawing order, the first included.
    std::vector<std::shared_ptr<Material>> materials() const;
    void setBlendShapeWeight(int index, float weight);
    float getBlendShapeWeight(int index) const { return index == 0 ? blendShapeWeight : 0.0f; }

    std::shared_ptr<Mesh> heldMesh() const override { return mesh; }
    // Below this radius on screen, in pixels, a mesh's coarser version is
    // drawn (and its coarser one below 0.4 of that).
    static constexpr float kCoarserBelowPixels = 40;
    void collect(DrawList& out) override;

protected:
    // Draws `m` with this renderer's materials.
    void collectMesh(DrawList& out, const std::shared_ptr<Mesh>& m);

private:
    // The instance made by material(); a copy of the renderer (a clone of a
    // template) starts without one, so it never edits the template's.
    struct OwnInstance {
        std::shared_ptr<Material> material;
        OwnInstance() = default;
        OwnInstance(const OwnInstance&) {}
        OwnInstance& operator=(const OwnInstance&) { return *this; }
    } own_;
    struct BoundsCache {
        const Mesh* mesh = nullptr;
        uint32_t version = 0;
        Vector3 min, max;
    } bounds_;
};

}  // namespace yr

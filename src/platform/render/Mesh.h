#pragma once
// Triangle meshes kept on the CPU: the renderer uploads them, mesh colliders
// build their shapes from them. Built-in shapes are made by name
// ("cube", "sphere", ...) by the render module.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/math/Vector.h"

namespace yr {

class Mesh : public Asset {
public:
    static constexpr const char* kKind = "mesh";
    const char* assetKind() const override { return kKind; }

    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    // Three per triangle, wound so that cross(b - a, c - a) points out of
    // the surface (the side that is drawn).
    std::vector<uint32_t> indices;
    // Index ranges drawn with the renderer's materials in order; empty means
    // one range over all indices.
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    std::vector<SubMesh> subMeshes;
    // Optional "fat" morph: per-vertex offsets applied by weight / 100.
    std::vector<Vector3> morphOffsets;

    // A simpler version drawn instead when the mesh covers few pixels (it
    // may have a coarser one of its own). Colliders always use this mesh.
    std::shared_ptr<Mesh> coarser;

    // Bumped whenever the arrays change, so GPU copies and collider shapes
    // know to rebuild.
    uint32_t version = 1;
    void changed() { ++version; }

    size_t triangleCount() const { return indices.size() / 3; }
    size_t subMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
    SubMesh subMesh(size_t i) const {
        if (subMeshes.empty()) return {0, uint32_t(indices.size())};
        return subMeshes[i < subMeshes.size() ? i : subMeshes.size() - 1];
    }
    Vector3 boundsMin() const;
    Vector3 boundsMax() const;
};

// A component that holds a mesh (a mesh renderer, a terrain): mesh colliders
// without a mesh of their own take it from here.
class MeshHolder {
public:
    virtual ~MeshHolder() = default;
    virtual std::shared_ptr<Mesh> heldMesh() const = 0;
};

}  // namespace yr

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
    std::vector<uint32_t> indices;  // three per triangle
    // Optional "fat" morph: per-vertex offsets applied by weight / 100.
    std::vector<Vector3> morphOffsets;

    // Bumped whenever the arrays change, so GPU copies and collider shapes
    // know to rebuild.
    uint32_t version = 1;
    void changed() { ++version; }

    size_t triangleCount() const { return indices.size() / 3; }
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

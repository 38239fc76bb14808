#pragma once
// Base of shared, named resources (meshes, materials, textures, clips, fonts)
// that components refer to and scene documents name.
#include <memory>
#include <string>

namespace yr {

class Asset {
public:
    virtual ~Asset() = default;
    // The kind as scene documents write it: "mesh", "material", "texture", ...
    virtual const char* assetKind() const = 0;

    std::string name;
};

}  // namespace yr

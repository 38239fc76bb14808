#pragma once
// How a surface looks: a colour, a main texture with offset and scale, lit or
// unlit, opaque or transparent, and a named shader for special looks. Shared
// by default; a renderer can make an instance of its own.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Asset.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Texture.h"

namespace yr {

class AssetLibrary;

class Material : public Asset {
public:
    static constexpr const char* kKind = "material";
    const char* assetKind() const override { return kKind; }

    // The shaders a material may name.
    static constexpr const char* kStandard = "standard";    // lit or unlit surface
    static constexpr const char* kCrossHatch = "crosshatch";  // image effect: pen hatching
    static bool knownShader(std::string_view name);

    Color color = Color::white();
    std::shared_ptr<Texture> mainTexture;  // none: plain colour
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    bool lit = true;
    bool transparent = false;
    std::string shader = kStandard;

    // A copy that can be changed without touching this one.
    std::shared_ptr<Material> instance() const;

    // What is wrong with a material document, and where: a JSON pointer,
    // "line L, column C", or empty for the whole file.
    struct Fault {
        std::string where;
        std::string what;
    };

    // Reads a material document (see docs/architecture.md). Textures are
    // looked up by name in `assets`. Returns nullptr with `error` set to
    // "file: /pointer: what is wrong" when the document has a fault.
    static std::shared_ptr<Material> parse(std::string_view text, const std::string& file, AssetLibrary& assets,
                                           std::string* error);
    static std::shared_ptr<Material> read(std::string_view text, const std::string& file, AssetLibrary& assets,
                                          Fault& fault);
    static std::shared_ptr<Material> loadFile(const std::string& path, AssetLibrary& assets, std::string* error);
    static std::shared_ptr<Material> loadFile(const std::string& path, AssetLibrary& assets, Fault& fault);
};

}  // namespace yr

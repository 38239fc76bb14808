#pragma once
// A TrueType font (regular and bold faces) with glyph atlases baked on first
// use at each pixel height: 3D text uses one large bake, the screen overlay
// bakes at the size it draws so small text stays crisp.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/render/Texture.h"

namespace yr {

class Font : public Asset {
public:
    static constexpr const char* kKind = "font";
    const char* assetKind() const override { return kKind; }
    // The font every text uses unless it names another.
    static constexpr const char* kDefaultName = "DejaVuSans";
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    struct Glyph {
        // Quad relative to the pen on the baseline, in atlas pixels, y down.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, v = 0 at the top
        float advance = 0;
        int index = 0;  // glyph index in the face, for kerning
    };

    struct Atlas {
        int pixelHeight = 0;
        bool bold = false;
        std::shared_ptr<Texture> texture;  // Alpha8
        std::unordered_map<uint32_t, Glyph> glyphs;
        float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
        float scale = 0;                             // font units to pixels
        const Font* font = nullptr;

        // The glyph for a code point, or the fallback '?' for ones the font lacks.
        const Glyph& glyph(uint32_t codepoint) const;
        float kerning(const Glyph& a, const Glyph& b) const;
        float lineHeight() const { return ascent - descent + lineGap; }
    };

    ~Font() override;
    // Reads the regular face and, when the path is not empty and exists, the
    // bold one (otherwise bold text uses the regular face).
    static std::shared_ptr<Font> loadFile(const std::string& regularPath, const std::string& boldPath,
                                          std::string* error);

    const Atlas& atlas(int pixelHeight, bool bold = false) const;
    bool hasBold() const { return !boldData_.empty(); }

private:
    struct Face;
    std::vector<uint8_t> regularData_, boldData_;
    std::unique_ptr<Face> regular_, bold_;
    // Atlases are baked on first use by whichever thread asks (the start-up
    // bake runs on a worker); an atlas, once in, never changes.
    mutable std::mutex atlasMutex_;
    mutable std::map<std::pair<int, bool>, std::unique_ptr<Atlas>> atlases_;
};

}  // namespace yr

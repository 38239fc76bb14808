#pragma once
// Text standing in the world, in its object's xy plane (x right, y up), read
// by a camera looking along the object's forward axis.
#include <memory>
#include <string>

#include "platform/render/Font.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"

namespace yr {

class Text3D : public Renderer {
    YR_COMPONENT(Text3D)
public:
    std::string text;
    float characterSize = 1.0f;  // height of one line in world units, before the object's scale
    float lineSpacing = 1.0f;
    // "upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
    // "middleRight", "lowerLeft", "lowerCenter", "lowerRight": the point of
    // the text that sits on the object's origin.
    std::string anchor = "middleCenter";
    std::string alignment = "center";  // "left", "center", "right": lines within the block
    Color color = Color::white();
    std::shared_ptr<Font> font;  // none: the default font
    // Colour, bold, italic and size tags (see TextLayout.h).
    bool richText = true;

    static void reflect(Fields<Text3D>& f) {
        f.add("text", &Text3D::text)
            .add("characterSize", &Text3D::characterSize)
            .add("lineSpacing", &Text3D::lineSpacing)
            .add("anchor", &Text3D::anchor)
            .add("alignment", &Text3D::alignment)
            .add("color", &Text3D::color)
            .add("font", &Text3D::font)
            .add("richText", &Text3D::richText);
    }

    void onCreate() override;
    void collect(DrawList& out) override;
    // The laid-out text (rebuilt when a field changed), for measuring.
    const TextBlock& layout();

    // Atlas height used for text in the world.
    static constexpr int kAtlasPixels = 64;

private:
    struct Cache {
        std::string text, anchor, alignment;
        float characterSize = 0, lineSpacing = 0;
        Color color;
        bool richText = false;
        const Font* font = nullptr;
        TextBlock block;
        bool valid = false;
    };
    struct CacheSlot {  // a copied label lays itself out again
        Cache c;
        CacheSlot() = default;
        CacheSlot(const CacheSlot&) {}
        CacheSlot& operator=(const CacheSlot&) { return *this; }
    } cache_;
};

// The font texts use when they name none: the engine's "DejaVuSans" asset,
// or the system copy when no provider is installed.
std::shared_ptr<Font> defaultFont(Engine& engine);

}  // namespace yr

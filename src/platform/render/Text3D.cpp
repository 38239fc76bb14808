/*
 * Lays out a label's text and draws it as textured quads in the object's own plane. Drawing asks
 * for the layout first, and the layout is redone only when a field it depends on differs from the
 * copy kept beside it, so an unchanged label costs only the comparison. The quads are then moved
 * into world space and sent out grouped by atlas.
 */
#include "platform/render/Text3D.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace yr {

std::shared_ptr<Font> defaultFont(Engine& engine) {
    if (engine.assets().knowsKind(Font::kKind))
        if (auto f = engine.assets().get<Font>(Font::kDefaultName)) return f;
    // Loaded on first need and then kept, even when loading failed: a missing font file is logged
    // once, and later calls return the same null.
    static std::shared_ptr<Font> system = [] {
        std::string error;
        auto f = Font::loadFile(Font::kDefaultPath, Font::kDefaultBoldPath, &error);
        if (!f) Log::error(error);
        return f;
    }();
    return system;
}

void Text3D::onCreate() {
    TextAnchor a;
    TextAlignment al;
    if (!parseTextAnchor(anchor, a))
        Log::warning("Text3D on '" + gameObject().name() + "': unknown anchor \"" + anchor + "\", using middleCenter");
    if (!parseTextAlignment(alignment, al))
        Log::warning("Text3D on '" + gameObject().name() + "': unknown alignment \"" + alignment + "\", using center");
}

const TextBlock& Text3D::layout() {
    Cache& c = cache_.c;
    if (!font) font = defaultFont(engine());
    // The font is compared by address, the other fields by value.
    if (c.valid && c.text == text && c.anchor == anchor && c.alignment == alignment &&
        c.characterSize == characterSize && c.lineSpacing == lineSpacing && c.color == color &&
        c.richText == richText && c.font == font.get())
        return c.block;
    c.text = text;
    c.anchor = anchor;
    c.alignment = alignment;
    c.characterSize = characterSize;
    c.lineSpacing = lineSpacing;
    c.color = color;
    c.richText = richText;
    c.font = font.get();
    // Set before the early return below, so that empty text is remembered as an empty block too.
    c.valid = true;
    c.block = TextBlock{};
    if (!font || text.empty()) return c.block;
    TextStyle style;
    style.characterSize = characterSize;
    style.lineSpacing = lineSpacing;
    style.color = color;
    style.richText = richText;
    parseTextAnchor(anchor, style.anchor);
    parseTextAlignment(alignment, style.alignment);
    c.block = layoutText(*font, text, style, kAtlasPixels);
    return c.block;
}

void Text3D::collect(DrawList& out) {
    const TextBlock& block = layout();
    if (block.quads.empty()) return;
    Matrix4x4 model = transform().localToWorldMatrix();
    // The text is read looking along +z, so its front faces -z.
    Vector3 normal = model.multiplyVector({0, 0, -1}).normalized();
    // Measured at the object's origin, so both atlases' streams get one distance.
    float distance = out.view.depthOf(transform().position());
    // One stream per atlas (regular, bold), each a single draw.
    const Font::Atlas* atlases[2] = {nullptr, nullptr};
    for (const GlyphQuad& q : block.quads) {
        // A label in a single style leaves the second slot null, and the loop below skips it.
        if (!atlases[0]) atlases[0] = q.atlas;
        else if (q.atlas != atlases[0]) atlases[1] = q.atlas;
    }
    for (const Font::Atlas* atlas : atlases) {
        if (!atlas) continue;
        SurfaceLook look;
        look.texture = atlas->texture;
        look.lit = false;
        look.transparent = true;
        auto s = out.stream(look, distance);
        for (const GlyphQuad& q : block.quads) {
            if (q.atlas != atlas) continue;
            uint32_t a = s.vertex(model.multiplyPoint3x4({q.x0, q.y0, 0}), normal, {q.u0, q.v0}, q.color);
            uint32_t b = s.vertex(model.multiplyPoint3x4({q.x1, q.y0, 0}), normal, {q.u1, q.v0}, q.color);
            // Only the top corners take the slant: x from 0 to 1 with slant 0.2 puts the top edge
            // from 0.2 to 1.2.
            uint32_t c = s.vertex(model.multiplyPoint3x4({q.x1 + q.slant, q.y1, 0}), normal, {q.u1, q.v1}, q.color);
            uint32_t d = s.vertex(model.multiplyPoint3x4({q.x0 + q.slant, q.y1, 0}), normal, {q.u0, q.v1}, q.color);
            s.quad(a, b, c, d);
        }
    }
}

}  // namespace yr

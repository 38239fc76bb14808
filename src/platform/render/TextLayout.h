#pragma once
// Turning a string into glyph quads: UTF-8, line breaks, alignment, anchor,
// and the rich-text subset the narrator's label uses:
//   <color=#rrggbb> <color=#rrggbbaa> <color=red> ... </color>
//   <b> ... </b>   <i> ... </i>   <size=1.5> or <size=150%> ... </size>
// Any other well-formed tag (<word ...> or </word>) is ignored; a '<' that
// starts no tag is drawn as written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Font.h"

namespace yr {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };

// Author names: "upperLeft" ... "lowerRight"; "left", "center", "right".
bool parseTextAnchor(std::string_view name, TextAnchor& out);
bool parseTextAlignment(std::string_view name, TextAlignment& out);

struct StyledChar {
    uint32_t codepoint = 0;
    Color color = Color::white();
    float size = 1;  // times the label's character size
    bool bold = false;
    bool italic = false;
};

// Code points of UTF-8 text; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view text);
// Applies the tags above; `rich` false takes every character as written.
std::vector<StyledChar> styleText(std::string_view text, Color base, bool rich);
// The text without its tags, as a reader sees it.
std::string plainText(std::string_view text);

struct TextStyle {
    float characterSize = 1;  // height of one line, in the label's units
    float lineSpacing = 1;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    Color color = Color::white();
    bool richText = true;
};

struct GlyphQuad {
    // Corners in the label's plane: x right, y up.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float slant = 0;  // x shift of the top edge, for italics
    Color color;
    const Font::Atlas* atlas = nullptr;
};

struct TextBlock {
    std::vector<GlyphQuad> quads;
    float left = 0, right = 0, bottom = 0, top = 0;  // the block's box after the anchor
    int lineCount = 0;
};

// `pixelHeight` picks the atlas the glyphs come from.
TextBlock layoutText(const Font& font, std::string_view text, const TextStyle& style, int pixelHeight);

}  // namespace yr

/*
 * Lays out a string in three steps. styleText() strips the tags and gives each remaining code
 * point the colour, size, bold and italic in force there; layoutText() then measures lines with a
 * moving pen, and last places quads once the block's full size is known. The placing needs that
 * second pass, because alignment and anchor depend on the widest line and the total height. The
 * parsing helpers report failure through their return value and leave their output alone, so
 * callers can preset a default.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace yr {

// Names match exactly, capitals included. On false `out` is untouched, which Text3D::layout()
// relies on for its fallback.
bool parseTextAnchor(std::string_view n, TextAnchor& out) {
    static constexpr std::pair<std::string_view, TextAnchor> table[] = {
        {"upperLeft", TextAnchor::UpperLeft},     {"upperCenter", TextAnchor::UpperCenter},
        {"upperRight", TextAnchor::UpperRight},   {"middleLeft", TextAnchor::MiddleLeft},
        {"middleCenter", TextAnchor::MiddleCenter}, {"middleRight", TextAnchor::MiddleRight},
        {"lowerLeft", TextAnchor::LowerLeft},     {"lowerCenter", TextAnchor::LowerCenter},
        {"lowerRight", TextAnchor::LowerRight}};
    for (auto& [name, a] : table)
        if (n == name) {
            out = a;
            return true;
        }
    return false;
}

bool parseTextAlignment(std::string_view n, TextAlignment& out) {
    if (n == "left") out = TextAlignment::Left;
    else if (n == "center") out = TextAlignment::Center;
    else if (n == "right") out = TextAlignment::Right;
    else return false;
    return true;
}

std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes follow: 0xxxxxxx none, 110xxxxx one, 1110xxxx two,
        // 11110xxx three. Anything else, such as a stray continuation byte, gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
        // three following bytes. For C3 A9 that leaves 3, and the loop below makes (3 << 6) | 0x29
        // = 0xE9.
        uint32_t cp = extra <= 0 ? c : (c & (0x3F >> extra));
        // Also false when the sequence would run past the end of the text, so the loop below
        // doesn't read beyond it.
        bool ok = extra >= 0 && i + size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Moves on by one byte only, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

namespace {

bool namedColor(std::string_view n, Color& out) {
    static constexpr std::pair<std::string_view, Color> table[] = {
        {"white", Color::white()},   {"black", Color::black()},        {"red", Color::red()},
        {"green", Color{0, 0.5f, 0}}, {"lime", Color::green()},        {"blue", Color::blue()},
        {"yellow", Color{1, 0.92f, 0.016f}}, {"cyan", Color::cyan()},   {"magenta", Color::magenta()},
        {"orange", Color{1, 0.65f, 0}}, {"purple", Color{0.5f, 0, 0.5f}}, {"grey", Color::gray()},
        {"gray", Color::gray()},     {"brown", Color{0.65f, 0.16f, 0.16f}}};
    for (auto& [name, c] : table)
        if (n == name) {
            out = c;
            return true;
        }
    return false;
}

bool parseColorValue(std::string_view v, Color& out) {
    // One pair of matching quotes is dropped, so color="red" and color=red mean the same.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 4 && v.size() != 7 && v.size() != 9) return false;
        auto hex = [](char ch) {
            return ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
        };
        // Alpha starts at 255 and stays so unless eight digits are given.
        int ch[4] = {0, 0, 0, 255};
        if (v.size() == 4) {
            for (int i = 0; i < 3; ++i) {
                int d = hex(v[size_t(i) + 1]);
                if (d < 0) return false;
                // A single digit d stands for the pair dd, and d * 16 + d is d * 17: "#f80" gives
                // 255, 136, 0.
                ch[i] = d * 17;
            }
        } else {
            for (size_t i = 1; i + 1 < v.size(); i += 2) {
                int a = hex(v[i]), b = hex(v[i + 1]);
                if (a < 0 || b < 0) return false;
                // The digit pairs start at 1, 3, 5 and 7, which (i - 1) / 2 turns into channels 0
                // to 3.
                ch[(i - 1) / 2] = a * 16 + b;
            }
        }
        out = Color::rgb8(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    // Names ignore case because the table is all lower case; the tag names themselves do not.
    std::string lower(v);
    for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return namedColor(lower, out);
}

bool parseSizeValue(std::string_view v, float& out) {
    if (v.empty()) return false;
    bool percent = v.back() == '%';
    if (percent) v.remove_suffix(1);
    std::string s(v);
    char* end = nullptr;
    float f = std::strtof(s.c_str(), &end);
    // The whole value must be a finite number above zero, so "2x", "0" and "%" are refused.
    if (end == s.c_str() || *end != '\0' || !std::isfinite(f) || f <= 0) return false;
    out = percent ? f / 100.0f : f;
    // Keeps one tag from making text vanish or swell without limit: "150%" gives 1.5, "50" is cut
    // to 20.
    out = std::clamp(out, 0.05f, 20.0f);
    return true;
}

// The tags open at one point of the text. Colours and sizes are stacks, so a closing tag brings
// back the value outside it; bold and italic are counts, so <b><b> needs two closing tags.
struct Style {
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0, italic = 0;
};

// Looks at a tag starting at s[i] == '<'. Returns its length when it is a
// well-formed tag (applying it to the style if known), or 0 when the '<' is
// an ordinary character.
size_t tagAt(std::string_view s, size_t i, Style& st) {
    size_t close = s.find('>', i + 1);
    if (close == std::string_view::npos) return 0;
    std::string_view body = s.substr(i + 1, close - i - 1);
    bool ending = !body.empty() && body[0] == '/';
    if (ending) body.remove_prefix(1);
    size_t nameEnd = 0;
    while (nameEnd < body.size() && std::isalpha(static_cast<unsigned char>(body[nameEnd]))) ++nameEnd;
    // No letter after the '<' or '</' means no tag, so "<3>" and "a < b > c" are drawn as written.
    if (nameEnd == 0) return 0;
    std::string_view name = body.substr(0, nameEnd);
    std::string_view rest = body.substr(nameEnd);
    // After the name may come a value, a space or a lone closing slash: <br/> is a tag, <b2> is
    // not.
    if (!rest.empty() && rest[0] != '=' && rest[0] != ' ' && rest != "/") return 0;
    std::string_view value = !rest.empty() && rest[0] == '=' ? rest.substr(1) : std::string_view{};
    const size_t len = close - i + 1;
    if (name == "color") {
        if (ending) {
            if (!st.colors.empty()) st.colors.pop_back();
        } else if (Color c; parseColorValue(value, c)) {
            st.colors.push_back(c);
        }
    } else if (name == "size") {
        if (ending) {
            if (!st.sizes.empty()) st.sizes.pop_back();
        } else if (float f; parseSizeValue(value, f)) {
            st.sizes.push_back(f);
        }
    } else if (name == "b") {
        // Held at zero, so a closing tag with no opener can't cancel a later <b>.
        st.bold = ending ? std::max(0, st.bold - 1) : st.bold + 1;
    } else if (name == "i") {
        st.italic = ending ? std::max(0, st.italic - 1) : st.italic + 1;
    }
    return len;  // known or not, a well-formed tag is not drawn
}

}  // namespace

std::vector<StyledChar> styleText(std::string_view text, Color base, bool rich) {
    std::vector<StyledChar> out;
    Style st;
    std::string plain;
    plain.reserve(text.size());
    // Tags are ASCII, so they can be found on the bytes before decoding.
    std::vector<std::pair<size_t, StyledChar>> runs;  // style in force from a byte offset of `plain`
    auto current = [&] {
        StyledChar c;
        // A tag's alpha is multiplied by the label's, so fading the label fades its coloured words
        // too: a base alpha of 0.5 shows <color=red> at 0.5.
        c.color = st.colors.empty() ? base : st.colors.back() * Color{1, 1, 1, base.a};
        c.size = st.sizes.empty() ? 1.0f : st.sizes.back();
        c.bold = st.bold > 0;
        c.italic = st.italic > 0;
        return c;
    };
    runs.push_back({0, current()});
    for (size_t i = 0; i < text.size();) {
        if (rich && text[i] == '<') {
            if (size_t n = tagAt(text, i, st)) {
                // The offset counts bytes of `plain`, not of `text`. "a<b>c" gives plain "ac" with
                // a normal run from 0 and a bold run from 1.
                runs.push_back({plain.size(), current()});
                i += n;
                continue;
            }
        }
        plain.push_back(text[i++]);
    }
    // Decode run by run so every code point takes the style in force.
    for (size_t r = 0; r < runs.size(); ++r) {
        size_t from = runs[r].first, to = r + 1 < runs.size() ? runs[r + 1].first : plain.size();
        // Tags side by side, or a tag at the very start or end, leave runs with no text.
        if (to <= from) continue;
        for (uint32_t cp : decodeUtf8(std::string_view(plain).substr(from, to - from))) {
            StyledChar c = runs[r].second;
            c.codepoint = cp;
            out.push_back(c);
        }
    }
    return out;
}

std::string plainText(std::string_view text) {
    // Only scratch for tagAt(). Sharing that function keeps this text in step with the tags
    // styleText() drops.
    Style st;
    std::string plain;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<')
            if (size_t n = tagAt(text, i, st)) {
                i += n;
                continue;
            }
        plain.push_back(text[i++]);
    }
    return plain;
}

TextBlock layoutText(const Font& font, std::string_view text, const TextStyle& style, int pixelHeight) {
    TextBlock block;
    std::vector<StyledChar> chars = styleText(text, style.color, style.richText);
    const Font::Atlas& regular = font.atlas(pixelHeight, false);
    // Without a bold face, bold text uses the regular atlas, and then bold and regular glyphs also
    // kern with each other.
    const Font::Atlas* bold = font.hasBold() ? &font.atlas(pixelHeight, true) : &regular;
    // One atlas pixel in label units: a line of size 1 is `characterSize` high.
    const float unit = style.characterSize / regular.lineHeight();

    struct Line {
        size_t first = 0, end = 0;
        float width = 0, height = 0, ascent = 0;
    };
    std::vector<Line> lines;
    std::vector<float> penX(chars.size(), 0);
    Line line;
    float pen = 0;
    const Font::Glyph* prev = nullptr;
    const Font::Atlas* prevAtlas = nullptr;
    // Closes the current line at `end`, which is the index of its newline or the end of the text.
    // It also runs once after the loop, so even an empty text has one line.
    auto finish = [&](size_t end) {
        line.end = end;
        line.width = pen;
        // No glyph set a height, so the line is blank. It takes the size in force at its first
        // character, or at the newline that ends it, so a blank line inside <size=2> is twice as
        // high.
        if (line.height == 0) {
            float k = end > line.first ? chars[line.first].size : (end < chars.size() ? chars[end].size : 1.0f);
            line.height = regular.lineHeight() * unit * k * style.lineSpacing;
            line.ascent = regular.ascent * unit * k;
        }
        lines.push_back(line);
    };
    for (size_t i = 0; i < chars.size(); ++i) {
        const StyledChar& c = chars[i];
        if (c.codepoint == '\n') {
            finish(i);
            line = Line{};
            line.first = i + 1;
            pen = 0;
            prev = nullptr;
            continue;
        }
        if (c.codepoint == '\r') continue;
        const Font::Atlas& a = c.bold ? *bold : regular;
        const Font::Glyph& g = a.glyph(c.codepoint);
        const float k = unit * c.size;
        // Kerning is applied only between neighbours from the same atlas; a change between regular
        // and bold, or a new line, starts without it.
        if (prev && prevAtlas == &a) pen += a.kerning(*prev, g) * k;
        penX[i] = pen;
        pen += g.advance * k;
        // The largest character sets the line's height and ascent, so mixed sizes share one
        // baseline. Regular metrics serve bold text too, so turning a word bold doesn't move the
        // lines.
        line.height = std::max(line.height, regular.lineHeight() * k * style.lineSpacing);
        line.ascent = std::max(line.ascent, regular.ascent * k);
        prev = &g;
        prevAtlas = &a;
    }
    finish(chars.size());

    float blockWidth = 0, blockHeight = 0;
    for (auto& l : lines) {
        blockWidth = std::max(blockWidth, l.width);
        blockHeight += l.height;
    }
    // The block spans x 0..width and y -height..0 before the anchor moves it.
    float ax = 0, ay = 0;
    // Moves the anchor point of the block to the origin. A middleCenter block 10 wide and 4 high
    // gets ax = -5 and ay = 2, so it spans x -5 to 5 and y -2 to 2.
    switch (style.anchor) {
        case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: ax = 0; break;
        case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: ax = -blockWidth / 2; break;
        default: ax = -blockWidth; break;
    }
    switch (style.anchor) {
        case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: ay = 0; break;
        case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: ay = blockHeight / 2; break;
        default: ay = blockHeight; break;
    }

    float top = 0;
    for (auto& l : lines) {
        float shift = style.alignment == TextAlignment::Left ? 0
                      : style.alignment == TextAlignment::Center ? (blockWidth - l.width) / 2
                                                                 : blockWidth - l.width;
        float baseline = top - l.ascent;
        for (size_t i = l.first; i < l.end; ++i) {
            const StyledChar& c = chars[i];
            if (c.codepoint == '\r' || c.codepoint == ' ') continue;
            const Font::Atlas& a = c.bold ? *bold : regular;
            const Font::Glyph& g = a.glyph(c.codepoint);
            // A glyph without width has nothing to draw; its advance has already moved the pen.
            if (g.x1 <= g.x0) continue;
            const float k = unit * c.size;
            GlyphQuad q;
            q.x0 = ax + shift + penX[i] + g.x0 * k;
            q.x1 = ax + shift + penX[i] + g.x1 * k;
            q.y1 = ay + baseline - g.y0 * k;  // atlas y runs down
            q.y0 = ay + baseline - g.y1 * k;
            q.u0 = g.u0;
            q.u1 = g.u1;
            q.v0 = g.v1;  // bottom edge samples the glyph's lower row
            q.v1 = g.v0;
            // Italics lean by a fifth of the quad's height. Only the amount is stored; whoever
            // draws the quad adds it to the top corners, as Text3D::collect() does.
            q.slant = c.italic ? (q.y1 - q.y0) * 0.2f : 0;
            q.color = c.color;
            // A plain pointer into the font, so the quads are good only as long as the font's
            // atlas is.
            q.atlas = &a;
            block.quads.push_back(q);
        }
        top -= l.height;
    }
    block.left = ax;
    block.right = ax + blockWidth;
    block.top = ay;
    block.bottom = ay - blockHeight;
    block.lineCount = int(lines.size());
    return block;
}

}  // namespace yr

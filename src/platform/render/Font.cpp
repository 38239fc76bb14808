/*
 * Loads TrueType faces and bakes them into single-channel glyph atlases with stb_truetype. Loading
 * keeps the file bytes in the Font and points a Face at them. An atlas request then clamps the
 * size, looks in a map guarded by a mutex, and on a miss packs the fixed character ranges, builds
 * the texture and stores glyph boxes and metrics. Glyph lookup and kerning read a finished atlas
 * without locking, and kerning goes back to the owning Font, so an atlas must not be used after
 * its Font is gone.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace yr {

// The stb font info keeps pointers into the bytes behind data, so those bytes must stay in place
// and unchanged as long as the face is used.
struct Font::Face {
    stbtt_fontinfo info{};
    const std::vector<uint8_t>* data = nullptr;
};

// Defined here because the unique_ptr members need the full Face type to destroy it, and the
// header only declares it.
Font::~Font() = default;

namespace {

// An empty file counts as a failure, so callers never hand stb an empty buffer.
bool readAll(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

// Latin-1 and the few symbols game texts use: dashes, quotes, bullet,
// ellipsis, the euro, arrows, a star and a heart.
struct Range {
    uint32_t first, count;
};
// The order matters: packed glyphs lie one range after another, and the bake walks this table
// again to match each to its code point. The first entry covers 32 to 126, the second 160 to 255.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2013, 20}, {0x20AC, 1}, {0x2190, 4}, {0x2605, 2}, {0x2665, 1}};

}  // namespace

std::shared_ptr<Font> Font::loadFile(const std::string& regularPath, const std::string& boldPath,
                                     std::string* error) {
    auto font = std::make_shared<Font>();
    if (!readAll(regularPath, font->regularData_)) {
        if (error) *error = regularPath + ": font file missing or empty (install fonts-dejavu-core)";
        return nullptr;
    }
    font->regular_ = std::make_unique<Face>();
    font->regular_->data = &font->regularData_;
    if (!stbtt_InitFont(&font->regular_->info, font->regularData_.data(),
                        stbtt_GetFontOffsetForIndex(font->regularData_.data(), 0))) {
        if (error) *error = regularPath + ": not a TrueType font";
        return nullptr;
    }
    std::error_code ec;
    // The error_code form of exists does not throw. A bold face that is missing or unreadable is
    // no error, as the regular face stands in for it.
    if (!boldPath.empty() && std::filesystem::exists(boldPath, ec) && readAll(boldPath, font->boldData_)) {
        font->bold_ = std::make_unique<Face>();
        font->bold_->data = &font->boldData_;
        if (!stbtt_InitFont(&font->bold_->info, font->boldData_.data(),
                            stbtt_GetFontOffsetForIndex(font->boldData_.data(), 0))) {
            font->bold_.reset();
            // hasBold() looks at these bytes, so they must go together with the rejected face.
            font->boldData_.clear();
        }
    }
    font->name = std::filesystem::path(regularPath).stem().string();
    return font;
}

namespace {
// Texels of nothing round each glyph in the atlas. Text seen small is drawn
// from the atlas's smaller mipmap levels, where a single texel of room let a
// glyph's edge run into its neighbour's: a "T" lost the end of its bar.
constexpr int kGlyphPadding = 4;
}  // namespace

const Font::Atlas& Font::atlas(int pixelHeight, bool bold) const {
    // Clamp the height and settle bold before building the key, so requests that end in the same
    // bake share one entry: heights 3 and 6 both give 6.
    pixelHeight = std::clamp(pixelHeight, 6, 160);
    bold = bold && bold_;
    auto key = std::make_pair(pixelHeight, bold);
    // Held through the whole bake, so two threads asking for the same size cannot both build it;
    // requests for other sizes wait too.
    std::lock_guard lock(atlasMutex_);
    if (auto it = atlases_.find(key); it != atlases_.end()) return *it->second;

    const Face& face = bold ? *bold_ : *regular_;
    auto atlas = std::make_unique<Atlas>();
    atlas->pixelHeight = pixelHeight;
    atlas->bold = bold;
    atlas->font = this;
    atlas->scale = stbtt_ScaleForPixelHeight(&face.info, float(pixelHeight));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&face.info, &asc, &desc, &gap);
    atlas->ascent = float(asc) * atlas->scale;
    atlas->descent = float(desc) * atlas->scale;
    atlas->lineGap = float(gap) * atlas->scale;

    // Small bakes get horizontal oversampling so glyphs sit on fractional
    // pixels without blurring.
    const int oversample = pixelHeight <= 40 ? 2 : 1;
    std::vector<stbtt_packedchar> packed;
    size_t total = 0;
    for (auto& r : kRanges) total += r.count;
    packed.resize(total);
    // First guess at a square with room for every padded glyph cell. At height 32 the 219
    // characters need 219 * 36 * 36 * 2 = 567648 texels, so the width doubles from 256 to 1024.
    int width = 256;
    while (width * width < int(total) * (pixelHeight + kGlyphPadding) * (pixelHeight + kGlyphPadding) * oversample) width *= 2;
    int height = width;
    std::vector<uint8_t> bitmap;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Each try starts from a blank bitmap of the current height, so nothing remains of a
        // packing that did not fit.
        bitmap.assign(size_t(width) * size_t(height), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, bitmap.data(), width, height, 0, kGlyphPadding, nullptr)) break;
        stbtt_PackSetOversampling(&pc, unsigned(oversample), 1);
        std::vector<stbtt_pack_range> ranges;
        size_t offset = 0;
        for (auto& r : kRanges) {
            stbtt_pack_range pr{};
            pr.font_size = float(pixelHeight);
            pr.first_unicode_codepoint_in_range = int(r.first);
            pr.num_chars = int(r.count);
            // Each range writes to its own slice of packed; the second starts at slot 95, after
            // the first range's 95 characters.
            pr.chardata_for_range = packed.data() + offset;
            offset += r.count;
            ranges.push_back(pr);
        }
        int ok = stbtt_PackFontRanges(&pc, face.data->data(), 0, ranges.data(), int(ranges.size()));
        stbtt_PackEnd(&pc);
        if (ok) break;
        height *= 2;  // did not fit: more room and again
    }

    atlas->texture = std::make_shared<Texture>(width, height, Texture::Format::Alpha8);
    atlas->texture->pixels = std::move(bitmap);
    atlas->texture->repeat = false;
    atlas->texture->name = name + "@" + std::to_string(pixelHeight) + (bold ? "b" : "");
    // Runs on across the ranges and must advance for skipped glyphs too, or later code points
    // would get the wrong boxes.
    size_t i = 0;
    for (auto& r : kRanges)
        for (uint32_t k = 0; k < r.count; ++k, ++i) {
            const stbtt_packedchar& p = packed[i];
            uint32_t cp = r.first + k;
            int index = stbtt_FindGlyphIndex(&face.info, int(cp));
            // Left out of the map, so glyph() falls back to the question mark. Space is kept
            // regardless, for its advance.
            if (index == 0 && cp != 32) continue;  // the font lacks it
            Glyph g;
            g.x0 = p.xoff;
            g.y0 = p.yoff;
            g.x1 = p.xoff2;
            g.y1 = p.yoff2;
            // Divides by the final size, since a retry may have made the atlas taller.
            g.u0 = float(p.x0) / float(width);
            g.v0 = float(p.y0) / float(height);
            g.u1 = float(p.x1) / float(width);
            g.v1 = float(p.y1) / float(height);
            g.advance = p.xadvance;
            g.index = index;
            atlas->glyphs.emplace(cp, g);
        }
    // Taken before the move. The Atlas itself stays where it is on the heap, so the reference
    // holds while the map grows.
    auto& ref = *atlas;
    atlases_.emplace(key, std::move(atlas));
    return ref;
}

const Font::Glyph& Font::Atlas::glyph(uint32_t codepoint) const {
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) return it->second;
    if (auto it = glyphs.find('?'); it != glyphs.end()) return it->second;
    static const Glyph none;
    return none;
}

// Works on glyph indices rather than code points and turns font units into atlas pixels. Index 0
// means the face has no such glyph, so there is no pair to look up.
float Font::Atlas::kerning(const Glyph& a, const Glyph& b) const {
    if (!font || a.index == 0 || b.index == 0) return 0;
    const Face& face = bold && font->bold_ ? *font->bold_ : *font->regular_;
    return float(stbtt_GetGlyphKernAdvance(&face.info, a.index, b.index)) * scale;
}

}  // namespace yr

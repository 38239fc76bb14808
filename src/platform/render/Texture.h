#pragma once
// Pictures kept on the CPU: loaded from PNG files or drawn by code at
// start-up. The GL backend uploads them and re-uploads when `version` moves.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace yr {

class Texture : public Asset {
public:
    static constexpr const char* kKind = "texture";
    const char* assetKind() const override { return kKind; }

    enum class Format {
        Rgba8,   // four bytes a pixel
        Alpha8,  // one byte a pixel, read as white with that alpha (font atlases)
    };

    Texture() = default;
    Texture(int width, int height, Format format = Format::Rgba8);

    int width = 0;
    int height = 0;
    Format format = Format::Rgba8;
    std::vector<uint8_t> pixels;  // rows top to bottom
    bool repeat = true;           // wrap, else clamp at the edges
    bool smooth = true;           // linear filtering with mipmaps, else nearest

    uint32_t version = 1;
    void changed() { ++version; }

    int channels() const { return format == Format::Rgba8 ? 4 : 1; }
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    // Bilinear sample at (u, v) in 0..1, v = 0 at the top row.
    Color sample(float u, float v) const;
    // Brightness of a pixel in 0..1 (for height images).
    float luminance(int x, int y) const;

    // Reads a PNG (or any picture stb_image knows). Returns nullptr with
    // `error` naming the file and the fault.
    static std::shared_ptr<Texture> loadFile(const std::string& path, std::string* error);
};

// An RGBA8 picture read back from the GPU, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Color pixel(int x, int y) const;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    // Writes a PNG; returns false with `error` set when the file can't be written.
    bool savePng(const std::string& path, std::string* error) const;
};

}  // namespace yr

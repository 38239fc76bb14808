/*
 * Stores pictures as rows of bytes and converts to and from float colours at the edge of each
 * access. Sampling and brightness both go through the single-pixel read, so they share its
 * handling of the two formats. Pictures come in from files through stb_image, and images read back
 * go out as PNG.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stb_image.h>
#include <stb_image_write.h>

namespace yr {

namespace {
// Clamping comes first, since a value above 1 would wrap round in a byte; 0.5 gives 127.5, stored
// as 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Texture::Texture(int w, int h, Format f) : width(w), height(h), format(f) {
    pixels.assign(size_t(w) * size_t(h) * size_t(channels()), 0);
}

// Coordinates outside read the nearest edge pixel, whereas setPixel ignores them.
Color Texture::pixel(int x, int y) const {
    if (width <= 0 || height <= 0) return Color::white();
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels())];
    if (format == Format::Alpha8) return {1, 1, 1, p[0] / 255.0f};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Leaves `version` alone: call changed() after a batch of edits, or the GL backend keeps its
// earlier upload.
void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels())];
    if (format == Format::Alpha8) {
        p[0] = toByte(c.a);
        return;
    }
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

float Texture::luminance(int x, int y) const {
    Color c = pixel(x, y);
    // An Alpha8 pixel reads as white, so the weights below would give 1 everywhere.
    if (format == Format::Alpha8) return c.a;
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

Color Texture::sample(float u, float v) const {
    if (width <= 0 || height <= 0) return Color::white();
    // Pixel centres lie at halves: with width 4, u = 0.5 gives 1.5, an equal mix of pixels 1 and
    // 2.
    float fx = u * float(width) - 0.5f, fy = v * float(height) - 0.5f;
    auto wrapOrClamp = [this](int i, int n) {
        // The remainder of a negative number is negative in C++: for n = 4, -1 stays -1, and
        // adding 4 makes it 3, the last pixel.
        if (repeat) return ((i % n) + n) % n;
        return std::clamp(i, 0, n - 1);
    };
    // Floor, not a plain cast, which would turn -0.5 into 0 and make the blend weight negative.
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - float(x0), ty = fy - float(y0);
    int xa = wrapOrClamp(x0, width), xb = wrapOrClamp(x0 + 1, width);
    int ya = wrapOrClamp(y0, height), yb = wrapOrClamp(y0 + 1, height);
    Color top = Color::lerp(pixel(xa, ya), pixel(xb, ya), tx);
    Color bottom = Color::lerp(pixel(xa, yb), pixel(xb, yb), tx);
    return Color::lerp(top, bottom, ty);
}

std::shared_ptr<Texture> Texture::loadFile(const std::string& path, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = path + ": no such picture file";
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    // Asking for four channels makes the data RGBA whatever the file holds, so the copy below
    // doesn't depend on `n`.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = path + ": not a readable picture (" + std::string(stbi_failure_reason()) + ")";
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h, Format::Rgba8);
    std::copy(data, data + size_t(w) * size_t(h) * 4, t->pixels.begin());
    stbi_image_free(data);
    t->name = std::filesystem::path(path).stem().string();
    return t;
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    const uint8_t* p = at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Image::savePng(const std::string& path, std::string* error) const {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // A failure here isn't reported by itself; it shows when the write below fails.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Every row filtered by the row above: trying each filter on every row
    // would take several times as long for a file hardly smaller.
    stbi_write_force_png_filter = 2;
    if (width <= 0 || height <= 0 ||
        !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = path + ": could not write the PNG file";
        return false;
    }
    return true;
}

}  // namespace yr

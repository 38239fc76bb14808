#pragma once
// Textures drawn by code, so the game needs no downloaded art: plain
// patterns, tileable noise, and a small canvas for pictures such as faces.
#include <array>
#include <memory>
#include <string_view>

#include "platform/render/Texture.h"

namespace yr::texgen {

std::shared_ptr<Texture> solid(Color color, int size = 4);
std::shared_ptr<Texture> checker(Color a, Color b, int cells = 8, int size = 256);
// Top row `top`, bottom row `bottom`.
std::shared_ptr<Texture> gradient(Color top, Color bottom, int size = 256);
// Tileable fractal value noise blended from `a` (low) to `b` (high).
std::shared_ptr<Texture> noise(Color a, Color b, int cells = 8, int octaves = 4, uint32_t seed = 1, int size = 256);
// Tileable fractal noise in 0..1 at (x, y) in cells, repeating every `period` cells.
float fractalNoise(float x, float y, int period, int octaves, uint32_t seed);

// The textures the game can name without a file: "white", "black", "checker",
// "grid", "gradient", "noise", "grass", "rock", "wood", "yarn", "dirt",
// "sand", "snow", "water", "particle", "smiley", "tread". nullptr for other
// names.
std::shared_ptr<Texture> named(std::string_view name);
inline constexpr std::array<std::string_view, 17> kNames = {
    "white", "black", "checker", "grid", "gradient", "noise", "grass", "rock",  "wood",
    "yarn",  "dirt",  "sand",    "snow", "water",    "particle", "smiley", "tread"};

// Anti-aliased drawing into an RGBA texture; coordinates in pixels, y down.
class Canvas {
public:
    explicit Canvas(Texture& target) : t_(target) {}
    void fill(Color c);
    void fillRect(float x0, float y0, float x1, float y1, Color c);
    void fillCircle(float cx, float cy, float r, Color c) { fillEllipse(cx, cy, r, r, c); }
    void fillEllipse(float cx, float cy, float rx, float ry, Color c);
    void ring(float cx, float cy, float r, float width, Color c);
    // A round-capped stroke from (x0, y0) to (x1, y1).
    void line(float x0, float y0, float x1, float y1, float width, Color c);
    // Part of a circle's outline, angles in degrees, 0 = right, clockwise (y down).
    void arc(float cx, float cy, float r, float fromDeg, float toDeg, float width, Color c);

private:
    // Blends `c` with the coverage that `dist` (signed distance in pixels,
    // negative inside) gives, over the bounding box.
    template <class F>
    void shade(float x0, float y0, float x1, float y1, Color c, F dist);
    Texture& t_;
};

}  // namespace yr::texgen

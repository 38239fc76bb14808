/*
 * Paints textures from code. Most of the patterns run a function of (u, v) over the pixels through
 * paint() and mix two colours by layered noise; the rest set alpha by distance from the centre or
 * draw shapes with Canvas. The noise comes from hashed grid points that repeat after a given
 * period, which lets a pattern join up with itself when the period equals the number of cells
 * across the picture. There is no random state, so the same arguments give the same picture.
 * named() picks a pattern by its name.
 */
#include "platform/render/TextureGen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/math/Mathf.h"

namespace yr::texgen {

namespace {

// Mixes a grid point and a seed into 32 bits. The arithmetic is unsigned on purpose: it wraps on
// overflow, which signed integers may not do.
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// The value of one grid point, from 0 to 1. Coordinates wrap first, so with period 8 the points -1
// and 7 are the same and the noise repeats; the period must be above zero. Only 24 bits are used
// because a float holds those exactly.
float lattice(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return float(hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF);
}
// Flat at 0 and 1, so neighbouring noise cells meet without a visible crease: 0.25 becomes about
// 0.16, while 0.5 stays 0.5.
float smooth(float t) { return t * t * (3 - 2 * t); }

// Blends the four grid points around (x, y), first along x and then along y, so the result stays
// within 0 to 1.
float valueNoise(float x, float y, int period, uint32_t seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float tx = smooth(x - float(xi)), ty = smooth(y - float(yi));
    float a = lattice(xi, yi, period, seed), b = lattice(xi + 1, yi, period, seed);
    float c = lattice(xi, yi + 1, period, seed), d = lattice(xi + 1, yi + 1, period, seed);
    return mathf::lerp(mathf::lerp(a, b, tx), mathf::lerp(c, d, tx), ty);
}

Color mix(Color a, Color b, float t) { return Color::lerp(a, b, t); }

// Calls f for each pixel with u and v from 0 up to, but not reaching, 1. Since u = 1 would be the
// first column of the next tile, a pattern that repeats over 0 to 1 has no doubled column at the
// seam.
template <class F>
std::shared_ptr<Texture> paint(int size, F f) {
    auto t = std::make_shared<Texture>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->setPixel(x, y, f(float(x) / float(size), float(y) / float(size)));
    return t;
}

std::shared_ptr<Texture> grass() {
    const Color dark = Color::rgb8(62, 122, 46), light = Color::rgb8(118, 176, 72);
    return paint(256, [&](float u, float v) {
        float n = fractalNoise(u * 8, v * 8, 8, 4, 11);
        float blades = fractalNoise(u * 64, v * 64, 64, 1, 12);
        // The sum can run from -0.1 to 1.05, hence the clamp.
        return mix(dark, light, std::clamp(n * 0.8f + blades * 0.35f - 0.1f, 0.0f, 1.0f));
    });
}

std::shared_ptr<Texture> rock() {
    const Color dark = Color::rgb8(92, 90, 96), light = Color::rgb8(168, 164, 160);
    return paint(256, [&](float u, float v) {
        float n = fractalNoise(u * 6, v * 6, 6, 5, 21);
        // Zero where the noise crosses its middle value, which happens along thin winding lines.
        // Below, these lose up to 0.15 of brightness and so show as dark cracks.
        float cracks = std::fabs(fractalNoise(u * 12, v * 12, 12, 2, 22) - 0.5f) * 2;
        float t = n * 0.85f + std::min(cracks * 3, 1.0f) * 0.15f;
        return mix(dark, light, std::clamp(t, 0.0f, 1.0f));
    });
}

std::shared_ptr<Texture> wood() {
    const Color dark = Color::rgb8(120, 78, 44), light = Color::rgb8(186, 132, 82);
    return paint(256, [&](float u, float v) {
        float warp = fractalNoise(u * 4, v * 4, 4, 3, 31) * 1.5f;
        // Twelve light and dark bands across u, each pushed sideways by up to one and a half bands
        // by `warp`, so they wander like wood grain.
        float rings = std::sin((u * 12 + warp) * kPi * 2) * 0.5f + 0.5f;
        float grain = fractalNoise(u * 32, v * 2, 32, 2, 32);
        return mix(dark, light, std::clamp(rings * 0.7f + grain * 0.3f, 0.0f, 1.0f));
    });
}

std::shared_ptr<Texture> yarn() {
    // Twisted strands: diagonal stripes with soft fibre noise.
    const Color shade = Color::rgb8(196, 48, 92), bright = Color::rgb8(252, 118, 160);
    return paint(128, [&](float u, float v) {
        // u and v are both multiplied by a whole number of turns, so the diagonal stripes meet at
        // the edges of the tile.
        float stripe = std::sin((u * 6 + v * 6) * kPi * 2) * 0.5f + 0.5f;
        float fibre = fractalNoise(u * 32, v * 32, 32, 2, 41);
        return mix(shade, bright, std::clamp(stripe * 0.75f + fibre * 0.25f, 0.0f, 1.0f));
    });
}

std::shared_ptr<Texture> water() {
    const Color deep = Color::rgb8(40, 110, 170), shallow = Color::rgb8(110, 190, 230);
    return paint(256, [&](float u, float v) {
        float n = fractalNoise(u * 6, v * 6, 6, 3, 51);
        // Ten ripples from top to bottom; the noise shifts them by up to two whole ripples, which
        // bends them out of straight lines.
        float ripple = std::sin((v * 10 + n * 2) * kPi * 2) * 0.5f + 0.5f;
        return mix(deep, shallow, std::clamp(n * 0.6f + ripple * 0.4f, 0.0f, 1.0f));
    });
}

// A white ring with soft edges, for sights and markers; `ticks` adds four
// short marks across it.
std::shared_ptr<Texture> ring(bool ticks) {
    auto t = std::make_shared<Texture>(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Distances are in half widths from the centre, measured at pixel centres. The ring is
            // brightest at 0.78 and fades out 0.09 to either side, about 6 pixels.
            const float dx = (float(x) + 0.5f) / 64 - 1, dy = (float(y) + 0.5f) / 64 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1 - std::fabs(d - 0.78f) / 0.09f, 0.0f, 1.0f);
            if (ticks && (std::fabs(dx) < 0.04f || std::fabs(dy) < 0.04f) && d > 0.55f && d < 1.0f) a = 1;
            // The colour is white even where alpha is 0, so filtering at the soft edge doesn't
            // pull in a dark fringe.
            t->setPixel(x, y, {1, 1, 1, a});
        }
    // Without this, filtering at one edge would blend in pixels from the opposite edge.
    t->repeat = false;
    return t;
}

std::shared_ptr<Texture> particle() {
    auto t = std::make_shared<Texture>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float dx = (float(x) + 0.5f) / 32 - 1, dy = (float(y) + 0.5f) / 32 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1 - d, 0.0f, 1.0f);
            // Eases the straight fall-off from centre to rim, so the dot has no hard point or
            // outline; the corners, further than 1 from the centre, stay clear.
            t->setPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
        }
    t->repeat = false;
    return t;
}

std::shared_ptr<Texture> smiley() {
    auto t = std::make_shared<Texture>(128, 128);
    t->repeat = false;
    Canvas c(*t);
    c.fill(Color::clear());
    // The order matters: each shape is blended over those before it, so the face comes first and
    // the eyes and mouth last.
    c.fillCircle(64, 64, 60, Color::rgb8(255, 214, 64));
    c.ring(64, 64, 60, 4, Color::rgb8(120, 80, 20));
    c.fillEllipse(44, 48, 8, 12, Color::rgb8(50, 30, 20));
    c.fillEllipse(84, 48, 8, 12, Color::rgb8(50, 30, 20));
    // Rows run downward, so angles between 0 and 180 degrees lie below the centre and the arc
    // reads as a smile.
    c.arc(64, 64, 36, 20, 160, 7, Color::rgb8(50, 30, 20));
    return t;
}

}  // namespace

// Adds octaves of doubling frequency and halving strength. The period doubles with the frequency,
// so each octave still repeats over the same stretch. Dividing by the sum of strengths, 0.9375 for
// four octaves, brings the result back to 0 to 1; with no octaves it is 0.
float fractalNoise(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        float f = float(1 << o);
        sum += valueNoise(x * f, y * f, period * (1 << o), seed + uint32_t(o) * 101u) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return norm > 0 ? sum / norm : 0;
}

std::shared_ptr<Texture> solid(Color color, int size) {
    return paint(size, [&](float, float) { return color; });
}

// The top left cell has colour `a`. Use an even `cells` for a repeating texture: with an odd count
// the first and last cell of a row match, and two equal cells meet at the seam.
std::shared_ptr<Texture> checker(Color a, Color b, int cells, int size) {
    return paint(size, [&](float u, float v) {
        int cx = int(u * float(cells)), cy = int(v * float(cells));
        return ((cx + cy) & 1) ? b : a;
    });
}

std::shared_ptr<Texture> gradient(Color top, Color bottom, int size) {
    auto t = paint(size, [&](float, float v) { return mix(top, bottom, v); });
    // Top and bottom differ, so wrapping would bleed one into the other at the edges.
    t->repeat = false;
    return t;
}

std::shared_ptr<Texture> noise(Color a, Color b, int cells, int octaves, uint32_t seed, int size) {
    return paint(size, [&](float u, float v) {
        // `cells` is both the scale and the period, which makes the noise tile; it must be above
        // zero.
        return mix(a, b, fractalNoise(u * float(cells), v * float(cells), cells, octaves, seed));
    });
}

// Builds a new texture on each call and keeps none, so a caller that wants to share one must hold
// on to it. An unknown name gives null.
std::shared_ptr<Texture> named(std::string_view name) {
    std::shared_ptr<Texture> t;
    if (name == "white") t = solid(Color::white());
    else if (name == "black") t = solid(Color::black());
    else if (name == "checker") t = checker(Color::rgb8(235, 235, 235), Color::rgb8(60, 60, 60));
    else if (name == "grid") {
        t = paint(256, [](float u, float v) {
            // A cell is 32 pixels wide, and 0.04 of that takes in pixels 0 and 1: lines two pixels
            // thick along the top and left of the cell.
            float fu = std::fmod(u * 8, 1.0f), fv = std::fmod(v * 8, 1.0f);
            bool edge = fu < 0.04f || fv < 0.04f;
            return edge ? Color::rgb8(70, 70, 80) : Color::rgb8(225, 225, 230);
        });
    } else if (name == "tread") {
        // Caterpillar links: dark cleats across the band, lighter gaps.
        t = paint(64, [](float, float v) {
            // Eight links over 64 rows make 8 rows each; fv runs 0, 0.125 and so on, so five rows
            // are dark and three light.
            const float fv = std::fmod(v * 8, 1.0f);
            return fv < 0.55f ? Color::rgb8(48, 48, 54) : Color::rgb8(118, 118, 126);
        });
    } else if (name == "gradient") t = gradient(Color::white(), Color::rgb8(40, 40, 40));
    else if (name == "noise") t = noise(Color::black(), Color::white());
    else if (name == "grass") t = grass();
    else if (name == "rock") t = rock();
    else if (name == "wood") t = wood();
    else if (name == "yarn") t = yarn();
    else if (name == "dirt") t = noise(Color::rgb8(110, 80, 52), Color::rgb8(160, 122, 84), 10, 4, 61);
    else if (name == "sand") t = noise(Color::rgb8(214, 190, 140), Color::rgb8(240, 224, 180), 16, 3, 71);
    else if (name == "snow") t = noise(Color::rgb8(218, 228, 240), Color::rgb8(255, 255, 255), 8, 3, 81);
    else if (name == "water") t = water();
    else if (name == "particle") t = particle();
    else if (name == "ring") t = ring(false);
    else if (name == "crosshair") t = ring(true);
    else if (name == "smiley") t = smiley();
    if (t) t->name = std::string(name);
    return t;
}

// --- Canvas -------------------------------------------------------------------

template <class F>
void Canvas::shade(float x0, float y0, float x1, float y1, Color c, F dist) {
    // Shared by the shapes below. `dist` gives the signed distance in pixels from a point to the
    // outline, negative inside; the box only limits which pixels are tried. Textures that aren't
    // Rgba8 are left as they are.
    if (t_.format != Texture::Format::Rgba8) return;
    // The box grows by a pixel for the soft edge, then is cut to the texture, so shapes may hang
    // over the border.
    int ix0 = std::max(0, int(std::floor(x0 - 1))), iy0 = std::max(0, int(std::floor(y0 - 1)));
    int ix1 = std::min(t_.width - 1, int(std::ceil(x1 + 1))), iy1 = std::min(t_.height - 1, int(std::ceil(y1 + 1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            // Coverage falls from 1 to 0 over one pixel across the outline: a distance of -0.5 is
            // full, 0 is half, and 0.5 is nothing.
            float cover = std::clamp(0.5f - dist(float(x) + 0.5f, float(y) + 0.5f), 0.0f, 1.0f);
            if (cover <= 0) continue;
            float a = c.a * cover;
            Color under = t_.pixel(x, y);
            float outA = a + under.a * (1 - a);
            Color out{0, 0, 0, outA};
            if (outA > 0) {
                // Stored colours are not multiplied by alpha, so the weighted sum is divided by
                // the new alpha. Half-covering red over a clear pixel stays pure red at alpha 0.5
                // instead of turning dark.
                out.r = (c.r * a + under.r * under.a * (1 - a)) / outA;
                out.g = (c.g * a + under.g * under.a * (1 - a)) / outA;
                out.b = (c.b * a + under.b * under.a * (1 - a)) / outA;
            }
            t_.setPixel(x, y, out);
        }
}

// Replaces the pixels instead of blending, so filling with a clear colour really erases.
void Canvas::fill(Color c) {
    for (int y = 0; y < t_.height; ++y)
        for (int x = 0; x < t_.width; ++x) t_.setPixel(x, y, c);
}

void Canvas::fillRect(float x0, float y0, float x1, float y1, Color c) {
    shade(x0, y0, x1, y1, c, [&](float px, float py) {
        // The largest of the distances past the four sides: negative only when the point is inside
        // all of them.
        return std::max(std::max(x0 - px, px - x1), std::max(y0 - py, py - y1));
    });
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, Color c) {
    // The radii are divisors below.
    if (rx <= 0 || ry <= 0) return;
    shade(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](float px, float py) {
        float dx = (px - cx) / rx, dy = (py - cy) / ry;
        float k = std::sqrt(dx * dx + dy * dy);
        // Distance scaled by the smaller radius: good enough for edges.
        return (k - 1) * std::min(rx, ry);
    });
}

void Canvas::ring(float cx, float cy, float r, float width, Color c) {
    shade(cx - r - width, cy - r - width, cx + r + width, cy + r + width, c, [&](float px, float py) {
        float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
        // `width` is centred on the radius: r = 60 and width 4 cover distances 58 to 62.
        return std::fabs(d - r) - width * 0.5f;
    });
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, Color c) {
    float hw = width * 0.5f;
    shade(std::min(x0, x1) - hw, std::min(y0, y1) - hw, std::max(x0, x1) + hw, std::max(y0, y1) + hw, c,
          [&](float px, float py) {
              float dx = x1 - x0, dy = y1 - y0;
              float len2 = dx * dx + dy * dy;
              // The nearest point on the segment, as a fraction of its length. Clamping it gives
              // the line round ends, and a line of no length becomes a dot.
              float t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0;
              float ex = px - (x0 + dx * t), ey = py - (y0 + dy * t);
              return std::sqrt(ex * ex + ey * ey) - hw;
          });
}

void Canvas::arc(float cx, float cy, float r, float fromDeg, float toDeg, float width, Color c) {
    // Short segments are plenty at texture sizes.
    int steps = std::max(4, int(std::fabs(toDeg - fromDeg) / 6));
    for (int i = 0; i < steps; ++i) {
        float a0 = (fromDeg + (toDeg - fromDeg) * float(i) / float(steps)) * kDeg2Rad;
        float a1 = (fromDeg + (toDeg - fromDeg) * float(i + 1) / float(steps)) * kDeg2Rad;
        line(cx + std::cos(a0) * r, cy + std::sin(a0) * r, cx + std::cos(a1) * r, cy + std::sin(a1) * r, width, c);
    }
}

}  // namespace yr::texgen

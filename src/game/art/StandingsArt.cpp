/*
 * Draws the cat heads, face overlays, place badge and light burst of the standings boards pixel by
 * pixel, and builds flat rounded panels as meshes. A texture name goes from the provider set up in
 * install() through pictures() to picture(), which picks the drawing function. Most drawings start
 * from a clear texture, on which a Painter lays shapes back to front, each described by a signed
 * distance in pixels; changed() follows the last pixel. Heads and faces are separate pictures that
 * share one set of coordinates, so a face fits when laid over a head. prepareInBackground() asks
 * the same pictures() for the known names ahead of use.
 */
#include "game/art/StandingsArt.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "game/CharacterColors.h"
#include "game/StoredKeys.h"
#include "platform/core/OncePerRun.h"
#include "platform/math/Mathf.h"

namespace yr::standingsart {

namespace {

// A point in texture pixels with y pointing down while painting, but in panel units with y
// pointing up in roundedPanel().
struct P {
    float x, y;
};

float length(float x, float y) { return std::sqrt(x * x + y * y); }
Color mix(Color a, Color b, float t) { return Color::lerp(a, b, t); }
// Replaces the alpha rather than scaling it, so whatever alpha `c` had is lost.
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// These three have the same values as kInk, kWhite and kTongue in RadIvoArt.cpp, which paints its
// features onto the crowned head drawn here. Change them together or the lines of the two drawings
// differ in shade.
const Color kInk = Color::rgb8(43, 30, 52);
const Color kWhite = Color::rgb8(255, 253, 248);
const Color kPink = Color::rgb8(246, 128, 150);

// Signed distances (negative inside) of the shapes the faces are made of.
float dCircle(float px, float py, P c, float r) { return length(px - c.x, py - c.y) - r; }

float dEllipse(float px, float py, P c, float rx, float ry) {
    // First-order distance: exact enough across the one-pixel edge.
    float dx = (px - c.x) / rx, dy = (py - c.y) / ry;
    // k is 1 on the outline, below 1 inside and above 1 outside. Dividing k - 1 by the length of
    // its gradient turns it into pixels: with radii 20 and 10, a point 22 to the right has k = 1.1
    // and gradient 0.05, which gives 2.
    float k = length(dx, dy);
    // At the centre the gradient would divide by zero; the nearest outline there is the shorter
    // radius away.
    if (k < 1e-6f) return -std::min(rx, ry);
    float gx = dx / (rx * k), gy = dy / (ry * k);
    return (k - 1) / std::max(length(gx, gy), 1e-6f);
}

float dSegment(float px, float py, P a, P b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    // Clamping t to the segment makes points past an end measure to that end, which gives strokes
    // their round caps. A segment of no length keeps t at 0 and becomes a dot instead of dividing
    // by zero.
    float t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0f, 1.0f) : 0;
    return length(px - (a.x + dx * t), py - (a.y + dy * t));
}

// Part of a circle's outline; angles in degrees, 0 = right, clockwise (y down).
float dArc(float px, float py, P c, float r, float fromDeg, float toDeg) {
    float a = std::atan2(py - c.y, px - c.x) * kRad2Deg;
    // Adding 720 keeps fmod's operand positive, so rel is how far clockwise the point lies past
    // fromDeg, from 0 up to 360. This lets toDeg pass 360: for an arc from 180 to 450, a point at
    // 45 degrees gives 585, then 225, which is within the sweep of 270.
    float rel = std::fmod(a - fromDeg + 720.0f, 360.0f);
    if (rel <= toDeg - fromDeg) return std::fabs(length(px - c.x, py - c.y) - r);
    // Outside the sweep the nearer end point counts, so the arc ends in round caps like a stroke.
    P e0{c.x + std::cos(fromDeg * kDeg2Rad) * r, c.y + std::sin(fromDeg * kDeg2Rad) * r};
    P e1{c.x + std::cos(toDeg * kDeg2Rad) * r, c.y + std::sin(toDeg * kDeg2Rad) * r};
    return std::min(length(px - e0.x, py - e0.y), length(px - e1.x, py - e1.y));
}

// Takes the smallest squared distance to the three edges, then decides the sign separately. The
// points may run either way round, but must be distinct, as each edge divides by its own squared
// length.
float dTriangle(float px, float py, P p0, P p1, P p2) {
    auto dot = [](float ax, float ay, float bx, float by) { return ax * bx + ay * by; };
    float e0x = p1.x - p0.x, e0y = p1.y - p0.y, e1x = p2.x - p1.x, e1y = p2.y - p1.y, e2x = p0.x - p2.x,
          e2y = p0.y - p2.y;
    float v0x = px - p0.x, v0y = py - p0.y, v1x = px - p1.x, v1y = py - p1.y, v2x = px - p2.x, v2y = py - p2.y;
    auto edge = [&](float vx, float vy, float ex, float ey) {
        float t = std::clamp(dot(vx, vy, ex, ey) / dot(ex, ey, ex, ey), 0.0f, 1.0f);
        float qx = vx - ex * t, qy = vy - ey * t;
        return dot(qx, qy, qx, qy);
    };
    // The sign of the winding, which flips the side tests below so that inside comes out positive
    // for both directions.
    float s = (e0x * e2y - e0y * e2x) < 0 ? -1.0f : 1.0f;
    float d = std::min({edge(v0x, v0y, e0x, e0y), edge(v1x, v1y, e1x, e1y), edge(v2x, v2y, e2x, e2y)});
    // Positive when the point is on the inner side of all three edges; one edge failing is enough
    // to be outside.
    float side = std::min({s * (v0x * e0y - v0y * e0x), s * (v1x * e1y - v1y * e1x), s * (v2x * e2y - v2y * e2x)});
    return side > 0 ? -std::sqrt(d) : std::sqrt(d);
}

// hw and hh are half sizes that already include the corner radius. q is measured from the box of
// the corner centres: with hw 34, hh 10 and r 3, a point 36 right of the centre has q = (5, -7),
// so the distance is 5 - 3 = 2.
float dBox(float px, float py, P c, float hw, float hh, float r) {
    float qx = std::fabs(px - c.x) - hw + r, qy = std::fabs(py - c.y) - hh + r;
    return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Anti-aliased painting with signed distances, blending over what is there.
class Painter {
public:
    // Holds a reference, so the texture must outlive the painter. Painting does not call
    // changed(); whoever made the texture does so when the drawing is done.
    explicit Painter(Texture& t) : t_(t) {}

    // Fills where dist < 0 within the box (x0, y0)-(x1, y1); `grow` widens
    // the shape by that many pixels (an outline drawn under it).
    template <class F>
    void fill(float x0, float y0, float x1, float y1, Color c, F dist, float grow = 0) {
        // The box is widened by two pixels beyond `grow` to leave room for the soft edge, then cut
        // to the texture, so shapes may hang over the border. A box smaller than its shape would
        // slice the shape off straight.
        int ix0 = std::max(0, int(std::floor(x0 - grow - 2))), iy0 = std::max(0, int(std::floor(y0 - grow - 2)));
        int ix1 = std::min(t_.width - 1, int(std::ceil(x1 + grow + 2)));
        int iy1 = std::min(t_.height - 1, int(std::ceil(y1 + grow + 2)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                // Measured at the pixel's centre: half a pixel inside gives full cover, on the
                // edge 0.5, half a pixel outside none. Subtracting `grow` moves that edge outwards
                // by as many pixels.
                float cover = std::clamp(0.5f - (dist(float(x) + 0.5f, float(y) + 0.5f) - grow), 0.0f, 1.0f);
                if (cover > 0) blend(x, y, c, cover);
            }
    }
    void circle(P c, float r, Color col, float grow = 0) {
        fill(c.x - r, c.y - r, c.x + r, c.y + r, col, [&](float x, float y) { return dCircle(x, y, c, r); }, grow);
    }
    void ellipse(P c, float rx, float ry, Color col, float grow = 0) {
        fill(c.x - rx, c.y - ry, c.x + rx, c.y + ry, col, [&](float x, float y) { return dEllipse(x, y, c, rx, ry); },
             grow);
    }
    void ring(P c, float r, float width, Color col) {
        fill(c.x - r - width, c.y - r - width, c.x + r + width, c.y + r + width, col,
             [&](float x, float y) { return std::fabs(length(x - c.x, y - c.y) - r) - width * 0.5f; });
    }
    // `width` is the full thickness, and the round caps reach half of it beyond a and b.
    void stroke(P a, P b, float width, Color col) {
        float hw = width * 0.5f;
        fill(std::min(a.x, b.x) - hw, std::min(a.y, b.y) - hw, std::max(a.x, b.x) + hw, std::max(a.y, b.y) + hw, col,
             [&](float x, float y) { return dSegment(x, y, a, b) - hw; });
    }
    // The box takes in the whole circle whatever the sweep, so no angle can fall outside it.
    void arc(P c, float r, float fromDeg, float toDeg, float width, Color col) {
        float e = r + width;
        fill(c.x - e, c.y - e, c.x + e, c.y + e, col,
             [&](float x, float y) { return dArc(x, y, c, r, fromDeg, toDeg) - width * 0.5f; });
    }
    // `round` is added outside the three points, so the shape is larger than the triangle they
    // make. The nose, with round 4 and grow 2.5, reaches 6.5 pixels beyond its edges.
    void triangle(P a, P b, P c, float round, Color col, float grow = 0) {
        fill(std::min({a.x, b.x, c.x}) - round, std::min({a.y, b.y, c.y}) - round, std::max({a.x, b.x, c.x}) + round,
             std::max({a.y, b.y, c.y}) + round, col, [&](float x, float y) { return dTriangle(x, y, a, b, c) - round; },
             grow);
    }
    // Here the radius is taken out of the corners and the box keeps its size, unlike the
    // triangle's rounding.
    void box(P c, float hw, float hh, float r, Color col, float grow = 0) {
        fill(c.x - hw, c.y - hh, c.x + hw, c.y + hh, col, [&](float x, float y) { return dBox(x, y, c, hw, hh, r); },
             grow);
    }

private:
    // Ordinary "over" blending with colours not multiplied by their alpha, hence the division by
    // outA. Over a clear pixel the result is exactly c's colour with alpha a; half cover over an
    // opaque pixel gives the middle of both colours, still opaque.
    void blend(int x, int y, Color c, float cover) {
        float a = c.a * cover;
        Color under = t_.pixel(x, y);
        float outA = a + under.a * (1 - a);
        Color out{c.r, c.g, c.b, outA};
        if (outA > 0) {
            out.r = (c.r * a + under.r * under.a * (1 - a)) / outA;
            out.g = (c.g * a + under.g * under.a * (1 - a)) / outA;
            out.b = (c.b * a + under.b * under.a * (1 - a)) / outA;
        }
        t_.setPixel(x, y, out);
    }
    Texture& t_;
};

// A clear picture whose empty pixels carry `edge`, so filtering fades the
// drawn shapes into their own colour rather than into black.
std::shared_ptr<Texture> blank(Color edge, int size = kArtSize) {
    auto t = std::make_shared<Texture>(size, size);
    t->repeat = false;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->setPixel(x, y, withAlpha(edge, 0));
    return t;
}

// --- Heads ------------------------------------------------------------------------

// Where the head's parts sit; the faces are drawn to match.
constexpr P kHeadCentre{128, 150};
constexpr float kHeadRx = 102, kHeadRy = 88;
// Outer base, tip, inner base; the tip markings rely on the tip being at index 1. The right ear
// mirrors the left about x = 128. With 10 pixels of rounding and 7 of outline the tips reach y =
// 1, so there is no room to raise them.
constexpr P kLeftEar[3] = {{36, 118}, {58, 18}, {118, 72}};
constexpr P kRightEar[3] = {{220, 118}, {198, 18}, {138, 72}};
// RadIvoArt.cpp repeats these positions as its own constants, so moving the eyes means changing
// both.
constexpr P kLeftEye{90, 138}, kRightEye{166, 138};
constexpr float kOutline = 7;

enum class Marking { None, TabbyForehead, DarkEarTips, CheekStripes, NotchedEar, WhiteTips, Crown };

// Any name without a line here gets the crown, so a character added to the keys wears one until it
// is given a marking.
Marking markingOf(std::string_view character) {
    if (character == "LUDO") return Marking::TabbyForehead;
    if (character == "SHADE") return Marking::DarkEarTips;
    if (character == "TANK") return Marking::CheekStripes;
    if (character == "SCRAM") return Marking::NotchedEar;
    if (character == "MITTENS") return Marking::WhiteTips;
    return Marking::Crown;
}

// The order of the layers matters: outlines, ear fur, ear tips, inner ears, head fur, markings,
// muzzle, whiskers, nose. Each covers part of what came before.
std::shared_ptr<Texture> drawHead(Color fur, Marking marking) {
    const Color outline = mix(fur, kInk, 0.78f);
    const Color dark = mix(fur, kInk, 0.32f);
    const Color light = mix(fur, kWhite, 0.62f);
    const Color innerEar = mix(fur, kPink, 0.6f);
    // The outline is the outermost colour, so the clear pixels around the head carry it too.
    auto t = blank(outline);
    Painter p(*t);

    // A bite out of the right ear's outer edge.
    const P notch{223, 62};
    const bool notched = marking == Marking::NotchedEar;
    auto earDist = [&](const P* e, bool right, float x, float y) {
        // Subtracting 10 rounds the ear, and the max with the negated circle cuts the bite out.
        // The outline uses the same distance grown by 7, which shrinks its hole from radius 13 to
        // 6 and leaves a rim along the bite.
        float d = dTriangle(x, y, e[0], e[1], e[2]) - 10;
        return right && notched ? std::max(d, -dCircle(x, y, notch, 13)) : d;
    };
    auto ear = [&](const P* e, bool right, Color col, float grow) {
        // One box serves both ears: their rounded shapes end at y = 128, and fill() adds the room
        // for `grow`.
        p.fill(20, 0, 236, 130, col, [&](float x, float y) { return earDist(e, right, x, y); }, grow);
    };

    // Outline first, a little larger than the shapes, then the fur over it.
    ear(kLeftEar, false, outline, kOutline);
    ear(kRightEar, true, outline, kOutline);
    p.ellipse(kHeadCentre, kHeadRx, kHeadRy, outline, kOutline);
    ear(kLeftEar, false, fur, 0);
    ear(kRightEar, true, fur, 0);
    if (marking == Marking::DarkEarTips || marking == Marking::WhiteTips) {
        const Color tip = marking == Marking::DarkEarTips ? mix(fur, kInk, 0.5f) : light;
        for (bool right : {false, true}) {
            const P* e = right ? kRightEar : kLeftEar;
            // The max keeps what is in both shapes: the part of the ear within 34 pixels of its
            // tip, bitten edge included.
            p.fill(20, 0, 236, 80, tip, [&](float x, float y) {
                return std::max(earDist(e, right, x, y), dCircle(x, y, e[1], 34));
            });
        }
    }
    // The inner ears: each ear shrunk towards its middle.
    for (const P* e : {kLeftEar, kRightEar}) {
        // The middle is the average of the corners moved 6 pixels down. For the left ear it is
        // about (70.7, 75.3), and halving the way to it brings the tip from (58, 18) to about
        // (64.3, 46.7).
        P m{(e[0].x + e[1].x + e[2].x) / 3, (e[0].y + e[1].y + e[2].y) / 3 + 6};
        auto in = [&](P v) { return P{m.x + (v.x - m.x) * 0.5f, m.y + (v.y - m.y) * 0.5f}; };
        p.triangle(in(e[0]), in(e[1]), in(e[2]), 6, innerEar);
    }
    // Painted after the ears to hide their bases and the lower part of the inner ears. The ear fur
    // has already covered the head's outline where they meet, so no dark line is left between
    // them.
    p.ellipse(kHeadCentre, kHeadRx, kHeadRy, fur);

    switch (marking) {
        case Marking::TabbyForehead:
            p.stroke({106, 70}, {112, 94}, 9, dark);
            p.stroke({128, 66}, {128, 96}, 9, dark);
            p.stroke({150, 70}, {144, 94}, 9, dark);
            break;
        case Marking::CheekStripes:
            for (float y : {150.0f, 170.0f}) {
                p.stroke({30, y - 4}, {54, y}, 8, dark);
                p.stroke({226, y - 4}, {202, y}, 8, dark);
            }
            break;
        case Marking::Crown: {
            const Color gold = Color::rgb8(255, 196, 48), goldDark = Color::rgb8(150, 96, 20);
            // The whole crown is painted dark and larger first, then gold. Outlining each piece in
            // turn would draw dark lines across the pieces already there.
            auto crown = [&](Color c, float grow) {
                p.box({128, 60}, 34, 10, 3, c, grow);
                p.triangle({96, 58}, {100, 18}, {118, 56}, 2, c, grow);
                p.triangle({112, 56}, {128, 8}, {144, 56}, 2, c, grow);
                p.triangle({138, 56}, {156, 18}, {160, 58}, 2, c, grow);
            };
            crown(goldDark, 5);
            crown(gold, 0);
            p.circle({128, 58}, 6, Color::rgb8(230, 60, 110));
            for (P jewel : {P{100, 20}, P{128, 10}, P{156, 20}}) p.circle(jewel, 5, kWhite);
            break;
        }
        // The ear markings were painted with the ears, so they need nothing here.
        default: break;
    }
    // The muzzle; white paws come with a white chin.
    const Color muzzle = marking == Marking::WhiteTips ? kWhite : light;
    if (marking == Marking::WhiteTips) p.ellipse({128, 212}, 40, 22, muzzle);
    p.ellipse({106, 190}, 32, 24, muzzle);
    p.ellipse({150, 190}, 32, 24, muzzle);

    // Whiskers, then the nose on top of where they meet.
    const Color whisker = withAlpha(kInk, 0.75f);
    // The outer ends spread by dy and the inner ends by 0.3 of it, which makes a fan: 28 pixels
    // tall at the tips, 8.4 at the muzzle.
    for (float dy : {-10.0f, 4.0f, 18.0f}) {
        p.stroke({76, 188 + dy * 0.3f}, {12, 182 + dy}, 3.5f, whisker);
        p.stroke({180, 188 + dy * 0.3f}, {244, 182 + dy}, 3.5f, whisker);
    }
    p.triangle({116, 168}, {140, 168}, {128, 181}, 4, mix(kPink, kInk, 0.55f), 2.5f);
    p.triangle({116, 168}, {140, 168}, {128, 181}, 4, kPink);
    t->changed();
    return t;
}

// --- Faces ------------------------------------------------------------------------

void eyeWhite(Painter& p, P c, float r, P pupil, float pupilR) {
    // `pupil` is a position on the picture, not an offset from the eye, so callers can turn the
    // gaze by moving it. The highlight sits up and to the left of the pupil's centre.
    p.circle(c, r, kInk, 5);
    p.circle(c, r, kWhite);
    p.circle(pupil, pupilR, kInk);
    p.circle({pupil.x - pupilR * 0.35f, pupil.y - pupilR * 0.4f}, pupilR * 0.35f, kWhite);
}

// With y down, an arc from 20 to 160 degrees passes through the bottom of its circle, so the lids
// sag. Their circles are centred 10 pixels above the eyes to bring the curve back to eye level.
void drawBlink(Painter& p) {
    // Eyes shut in contentment, the small cat mouth under the nose.
    for (P e : {kLeftEye, kRightEye}) p.arc({e.x, e.y - 10}, 19, 20, 160, 8, kInk);
    // The two arcs meet at x = 128 (116 + 12 and 140 - 12) and form a w.
    p.arc({116, 184}, 12, 10, 170, 6, kInk);
    p.arc({140, 184}, 12, 10, 170, 6, kInk);
}

void drawHappy(Painter& p) {
    // From 200 to 340 degrees the arc passes through the top of the circle, so these lids arch
    // upwards.
    for (P e : {kLeftEye, kRightEye}) p.arc({e.x, e.y + 8}, 19, 200, 340, 9, kInk);
    // A wide open smile with its tongue, and blushing cheeks.
    auto mouth = [](float x, float y) { return std::max(dEllipse(x, y, {128, 186}, 32, 30), 186 - y); };
    // The mouth is the part of the ellipse below y = 186, which gives it a straight upper edge.
    p.fill(94, 182, 162, 220, kInk, mouth);
    p.fill(100, 190, 156, 216, kPink, [&](float x, float y) {
        // Adding 5 to the mouth's distance keeps the tongue at least 5 pixels inside it, so an ink
        // rim stays visible.
        return std::max(dEllipse(x, y, {128, 212}, 17, 10), mouth(x, y) + 5);
    });
    p.ellipse({60, 176}, 17, 10, withAlpha(kPink, 0.6f));
    p.ellipse({196, 176}, 17, 10, withAlpha(kPink, 0.6f));
}

void drawGeo(Painter& p) {
    // Angular shades and a sly half smile: too cool for the race.
    auto lenses = [&](Color c, float grow) {
        // The min joins both lenses into one shape, filled in a single pass. The right lens
        // mirrors the left about x = 128.
        p.fill(40, 100, 216, 170, c, [](float x, float y) {
            float l = dTriangle(x, y, {56, 120}, {124, 120}, {96, 160}) - 6;
            float r = dTriangle(x, y, {200, 120}, {132, 120}, {160, 160}) - 6;
            return std::min(l, r);
        }, grow);
    };
    lenses(kInk, 0);
    p.stroke({112, 120}, {144, 120}, 8, kInk);
    p.stroke({56, 120}, {26, 110}, 7, kInk);
    p.stroke({200, 120}, {230, 110}, 7, kInk);
    // The glints are not mirrored: they sit towards the left of both lenses, as if lit from one
    // side.
    p.stroke({72, 126}, {86, 126}, 5, withAlpha(kWhite, 0.85f));
    p.stroke({150, 126}, {164, 126}, 5, withAlpha(kWhite, 0.85f));
    p.stroke({78, 136}, {84, 136}, 4, withAlpha(kWhite, 0.6f));
    p.arc({136, 176}, 20, 20, 110, 7, kInk);
    p.stroke({152, 186}, {158, 178}, 6, kInk);
}

void drawShock(Painter& p) {
    for (P e : {kLeftEye, kRightEye}) {
        // A pupil of 7 centred in a white of 24 leaves white all round it, which makes the stare.
        eyeWhite(p, e, 24, e, 7);
        p.arc({e.x, e.y + 2}, 34, 235, 305, 7, kInk);  // brows shot up
    }
    p.ellipse({128, 204}, 14, 19, kInk);
    p.ellipse({128, 212}, 8, 7, mix(kPink, kInk, 0.3f));
    // A drop of sweat beside the ear.
    const Color sweat = Color::rgb8(120, 200, 255);
    // Circle and triangle together make the drop, so both are painted in ink before either is
    // painted blue.
    auto drop = [&](Color c, float grow) {
        p.circle({222, 96}, 10, c, grow);
        p.triangle({213, 92}, {231, 92}, {222, 68}, 1, c, grow);
    };
    drop(kInk, 4);
    drop(sweat, 0);
    p.circle({219, 97}, 3, withAlpha(kWhite, 0.9f));
}

void drawIntense(Painter& p) {
    // Narrowed eyes under hard brows, teeth gritted: full throttle.
    eyeWhite(p, {kLeftEye.x, kLeftEye.y + 6}, 17, {kLeftEye.x + 5, kLeftEye.y + 9}, 9);
    // Both eyes sit 6 pixels lower than usual, and the pupils are moved 5 pixels towards the nose.
    eyeWhite(p, {kRightEye.x, kRightEye.y + 6}, 17, {kRightEye.x - 5, kRightEye.y + 9}, 9);
    // The brows cut across the top of the eyes.
    p.fill(50, 90, 206, 150, kInk, [](float x, float y) {
        // The brows slope down towards the nose. They must come after the eyes, whose tops they
        // cover.
        float l = dTriangle(x, y, {56, 104}, {62, 122}, {122, 136}) - 3;
        float r = dTriangle(x, y, {200, 104}, {194, 122}, {134, 136}) - 3;
        return std::min(l, r);
    });
    p.box({128, 202}, 28, 12, 6, kInk, 4);
    p.box({128, 202}, 28, 12, 6, kWhite);
    // The lines at 114, 128 and 142 split the 56-pixel box into four columns of 14; the line below
    // halves them into eight teeth.
    for (float x : {114.0f, 128.0f, 142.0f}) p.stroke({x, 191}, {x, 213}, 3.5f, kInk);
    p.stroke({102, 202}, {154, 202}, 3.5f, kInk);
}

void drawWut(Painter& p) {
    // One eye wide, one squinting, a wobbly mouth and a question over it all.
    eyeWhite(p, {kLeftEye.x - 2, kLeftEye.y}, 23, {kLeftEye.x + 2, kLeftEye.y + 2}, 7);
    p.arc({kLeftEye.x - 2, kLeftEye.y - 4}, 36, 230, 310, 7, kInk);
    p.stroke({150, 142}, {184, 140}, 8, kInk);
    p.stroke({148, 118}, {186, 126}, 7, kInk);
    P last{104, 200};
    // The mouth is a sine curve of one and a half waves, drawn as 24 strokes from x = 104 to 152.
    // It runs 5 pixels below the middle at i = 4, 5 above at i = 12 and below again at i = 20. The
    // round caps overlap at the joins, which does not show because the ink is opaque.
    for (int i = 1; i <= 24; ++i) {
        float x = 104 + float(i) * 2.0f;
        P next{x, 200 + 5 * std::sin(float(i) / 24.0f * 3 * kPi)};
        p.stroke(last, next, 6, kInk);
        last = next;
    }
    const Color mark = Color::rgb8(255, 222, 70);
    // Off to the side, clear of the ears and of anything worn on the head.
    auto question = [&](Color c, float w) {
        // Three quarters of a circle, clockwise from the left over the top to the bottom, where
        // 450 degrees is 90 again. It ends at (236, 50), just where the stem starts.
        p.arc({236, 40}, 10, 180, 450, w, c);
        p.stroke({236, 50}, {236, 57}, w, c);
        p.circle({236, 68}, w * 0.62f, c);
    };
    question(kInk, 11);
    question(mark, 5.5f);
}

// --- Board pieces -----------------------------------------------------------------

std::shared_ptr<Texture> drawBadge() {
    auto t = blank(kWhite, 128);
    Painter p(*t);
    p.circle({64, 64}, 60, Color{0.62f, 0.62f, 0.66f, 1});
    // The smaller white disc leaves 8 pixels of the grey one showing as a ring.
    p.circle({64, 64}, 52, kWhite);
    p.ellipse({56, 46}, 30, 18, withAlpha(Color::white(), 0.5f));
    t->changed();
    return t;
}

std::shared_ptr<Texture> drawBurst() {
    auto t = blank(kWhite);
    const float c = kArtSize * 0.5f;
    for (int y = 0; y < kArtSize; ++y)
        for (int x = 0; x < kArtSize; ++x) {
            float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
            float r = length(dx, dy) / c;
            // Twelve rays, swinging between 0 and 1. The factor must be a whole number, or a seam
            // shows on the left where atan2 jumps from pi to -pi.
            float rays = 0.5f + 0.5f * std::cos(std::atan2(dy, dx) * 12);
            // r is 1 at the middle of each side, so the rays fade out before the border and the
            // corners stay clear. Along the middle of a ray at r = 0.5 the alpha is 1 * 0.5 * 0.9
            // = 0.45; the glow below has already ended at about r = 0.45.
            float a = std::clamp((rays - 0.35f) * 3, 0.0f, 1.0f) * std::clamp(1 - r, 0.0f, 1.0f) * 0.9f;
            a = std::max(a, std::clamp(1 - r * 2.2f, 0.0f, 1.0f) * 0.8f);  // a glow at the middle
            t->setPixel(x, y, withAlpha(kWhite, a));
        }
    t->changed();
    return t;
}

}  // namespace

std::shared_ptr<Texture> head(std::string_view character) {
    // Answered before the key lookup, with a fur colour of its own, so this head does not depend
    // on the character tables.
    if (character == "RADIVO") return drawHead(Color::rgb8(252, 238, 210), Marking::Crown);
    if (keys::characterIndex(character) < 0) return nullptr;
    return drawHead(characterColor(character), markingOf(character));
}

// Draws on a clear picture, without a head under it; nullptr for an unknown name. A new face needs
// its name here, and in kFaces to be drawn ahead of time.
std::shared_ptr<Texture> face(std::string_view name) {
    void (*draw)(Painter&) = nullptr;
    if (name == "blink") draw = drawBlink;
    else if (name == "happy") draw = drawHappy;
    else if (name == "geo") draw = drawGeo;
    else if (name == "shock") draw = drawShock;
    else if (name == "intense") draw = drawIntense;
    else if (name == "wut") draw = drawWut;
    if (!draw) return nullptr;
    auto t = blank(kInk);
    Painter p(*t);
    draw(p);
    t->changed();
    return t;
}

// Builds a fan of triangles around a centre vertex: four corners of 11 vertices give 44 on the
// outline, 45 in all, and 44 triangles. w and h must not be zero, as the texture coordinates
// divide by them.
std::shared_ptr<Mesh> roundedPanel(float w, float h, float r) {
    auto m = std::make_shared<Mesh>();
    // Half the shorter side is the largest radius that fits; the standingsRow panel, 0.64 high
    // with radius 0.32, uses all of it and has half-circle ends.
    r = std::clamp(r, 0.0f, std::min(w, h) * 0.5f);
    const float hw = w * 0.5f, hh = h * 0.5f;
    const Vector3 n{0, 0, -1};
    auto vertex = [&](float x, float y) {
        m->positions.push_back({x, y, 0});
        m->normals.push_back(n);
        // u runs from 0 at -w/2 to 1 at w/2; v is flipped, 0 along the top edge and 1 along the
        // bottom.
        m->uvs.push_back({x / w + 0.5f, 0.5f - y / h});
        return uint32_t(m->positions.size() - 1);
    };
    const uint32_t centre = vertex(0, 0);
    // The outline anticlockwise as seen from -z: corners from the top right.
    const int steps = 10;
    // The centres of the corner arcs, in the order of the angles below: corner c covers c * 90 to
    // c * 90 + 90 degrees. Reordering them would make the outline cross itself.
    const P corners[4] = {{hw - r, hh - r}, {-hw + r, hh - r}, {-hw + r, -hh + r}, {hw - r, -hh + r}};
    const uint32_t first = uint32_t(m->positions.size());
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= steps; ++i) {
            float a = (float(c) * 90 + 90 * float(i) / float(steps)) * kDeg2Rad;
            vertex(corners[c].x + std::cos(a) * r, corners[c].y + std::sin(a) * r);
        }
    const uint32_t count = uint32_t(m->positions.size()) - first;
    for (uint32_t i = 0; i < count; ++i) {
        // The remainder joins the last vertex to the first: at i = 43, b is `first` again. The
        // straight sides come from the step between one corner's last vertex and the next one's
        // first.
        uint32_t a = first + i, b = first + (i + 1) % count;
        // Wound so that cross(b - a, c - a) points along the normal, -z.
        m->indices.insert(m->indices.end(), {centre, b, a});
    }
    return m;
}

namespace {
// May run on worker threads, so the drawing functions keep to the texture they have just made and
// write no shared state.
std::shared_ptr<Texture> picture(std::string_view name) {
    constexpr std::string_view headPrefix = "catHead_", facePrefix = "catFace_";
    if (name.starts_with(headPrefix)) return head(name.substr(headPrefix.size()));
    if (name.starts_with(facePrefix)) return face(name.substr(facePrefix.size()));
    if (name == "placeBadge") return drawBadge();
    if (name == "announceBurst") return drawBurst();
    return nullptr;
}

OncePerRun<Texture>& pictures() {
    // Made on first use, which C++ guarantees happens once even when threads race for it.
    static OncePerRun<Texture> made(picture);
    return made;
}
}  // namespace

void prepareInBackground() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<std::string> names;
        // The names must be spelled as picture() expects them, prefix included.
        for (std::string_view c : keys::kCharacters) names.push_back("catHead_" + std::string(c));
        names.push_back("catHead_RADIVO");
        for (std::string_view f : kFaces) names.push_back("catFace_" + std::string(f));
        names.push_back("placeBadge");
        names.push_back("announceBurst");
        pictures().prepareInBackground(std::move(names), 4);
    });
}

// Every library given to this shares the textures in pictures(), while a panel mesh is built anew
// each time its provider is asked.
void install(AssetLibrary& assets) {
    // Unknown names are left to the other providers, without a message of ours.
    assets.addProvider(Texture::kKind, [](std::string_view name, std::string*) -> std::shared_ptr<Asset> {
        return pictures().get(name);
    });
    assets.addProvider(Mesh::kKind, [](std::string_view name, std::string*) -> std::shared_ptr<Asset> {
        if (name == "standingsCard") return roundedPanel(4.1f, 4.0f, 0.3f);
        if (name == "standingsRow") return roundedPanel(3.76f, 0.64f, 0.32f);
        if (name == "announcementCard") return roundedPanel(5.6f, 2.5f, 0.4f);
        return nullptr;
    });
}

}  // namespace yr::standingsart

/*
 * Computes positions on the ground plane from plain specs. scatter draws random points in the box
 * around its area shapes and rejects those outside the area, in a keep-clear shape or too near an
 * earlier item. pointsAlong walks lines and spaces items by corner, by total count or by distance,
 * while countAlong estimates the number by the same rounding rules. smoothed turns a coarse line
 * into a curve that can be fed back in as a line. Nothing is kept between calls, and scatter seeds
 * its own generator, so the order and number of its draws are part of the result.
 */
#include "platform/content/Layout.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Random.h"

namespace yr::layout {

namespace {

// Projects p on the segment and clamps to its ends. For a = (0,0), b = (10,0), p = (13,4), t is
// 1.3, clamped to 1, and the distance is 5. A segment of no length uses t = 0, which avoids
// dividing by zero and measures to a.
float segmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    float t = len2 > 0 ? Vector2::dot(p - a, ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return Vector2::distance(p, a + ab * t);
}

// Items placed so far, bucketed by cell so the spacing test looks only at
// neighbours. Only looked up, never walked, so its layout cannot show.
class SpacingGrid {
public:
    // lo and hi must enclose every point later added. Without a positive spacing no cells are
    // made, and roomAt and add both return before touching them.
    SpacingGrid(Vector2 lo, Vector2 hi, float spacing) : lo_(lo), spacing_(spacing) {
        if (spacing <= 0) return;
        // Cells no smaller than the spacing, and not so many that a fine
        // spacing over a wide area fills memory.
        const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
        // For an area 1000 wide, spacing 10 gives cells of 10, while spacing 1 gives cells of
        // about 3.9. The extra cell on each axis takes points lying exactly on the far edge.
        cell_ = std::max(spacing, extent / 256.0f);
        nx_ = std::max(1, int(std::ceil((hi.x - lo.x) / cell_)) + 1);
        nz_ = std::max(1, int(std::ceil((hi.y - lo.y) / cell_)) + 1);
        cells_.resize(size_t(nx_) * size_t(nz_));
    }
    bool roomAt(Vector2 p) const {
        if (spacing_ <= 0) return true;
        const int cx = cellX(p.x), cz = cellZ(p.y);
        // cell_ is never below the spacing, so this comes to 1 and at most nine cells are
        // searched. Smaller cells would need the wider reach this formula gives.
        const int reach = int(std::ceil(spacing_ / cell_));
        // The comparison inside is strict: two items exactly the spacing apart are accepted.
        for (int z = std::max(0, cz - reach); z <= std::min(nz_ - 1, cz + reach); ++z)
            for (int x = std::max(0, cx - reach); x <= std::min(nx_ - 1, cx + reach); ++x)
                for (Vector2 q : cells_[size_t(z) * size_t(nx_) + size_t(x)])
                    if ((q - p).sqrMagnitude() < spacing_ * spacing_) return false;
        return true;
    }
    void add(Vector2 p) {
        if (spacing_ > 0) cells_[size_t(cellZ(p.y)) * size_t(nx_) + size_t(cellX(p.x))].push_back(p);
    }

private:
    // The clamp keeps a position on or just past the edge, as rounding may produce, inside the
    // cell array.
    int cellX(float x) const { return std::clamp(int((x - lo_.x) / cell_), 0, nx_ - 1); }
    int cellZ(float z) const { return std::clamp(int((z - lo_.y) / cell_), 0, nz_ - 1); }
    Vector2 lo_;
    float spacing_ = 0, cell_ = 1;
    int nx_ = 1, nz_ = 1;
    std::vector<std::vector<Vector2>> cells_;
};

// A range without width returns min and takes no draw. Giving such a range a width therefore
// shifts all later draws from the same generator.
float drawIn(Random& rng, Range r) { return r.max > r.min ? rng.range(r.min, r.max) : r.min; }

// A closed line also counts the way back from last point to first, so two points 10 apart measure
// 20 when closed.
float lineLength(const Line& l) {
    float len = 0;
    const size_t n = l.points.size();
    for (size_t i = 1; i < n; ++i) len += Vector2::distance(l.points[i - 1], l.points[i]);
    if (l.closed && n > 1) len += Vector2::distance(l.points[n - 1], l.points[0]);
    return len;
}

// The point and direction at distance d along the line (d in [0, length]).
AlongPoint pointAt(const Line& l, float d) {
    // The line must have at least one point; evenlyAlong tests that before calling.
    const size_t n = l.points.size();
    if (n == 1) return {l.points[0], {0, 1}};
    const size_t segments = l.closed ? n : n - 1;
    // Uses up d segment by segment. For (0,0), (10,0), (10,5) and d = 12, the first segment takes
    // 10 and the remaining 2 of 5 give (10,2). The last segment accepts whatever is left, so
    // rounding past the end lands on the end point. Exactly on an inner corner, the direction is
    // that of the arriving segment.
    for (size_t i = 0; i < segments; ++i) {
        const Vector2 a = l.points[i], b = l.points[(i + 1) % n];
        const float len = Vector2::distance(a, b);
        if (d <= len || i + 1 == segments) {
            const float t = len > 0 ? std::clamp(d / len, 0.0f, 1.0f) : 0.0f;
            Vector2 dir = (b - a).normalized();
            // A segment of no length has no direction, so items on it face along +z.
            if (dir.sqrMagnitude() == 0) dir = {0, 1};
            return {a + (b - a) * t, dir};
        }
        d -= len;
    }
    return {l.points.back(), {0, 1}};
}

// Items at even steps along the whole line: `items` of them.
void evenlyAlong(const Line& l, int items, std::vector<AlongPoint>& out) {
    if (items <= 0 || l.points.empty()) return;
    const float len = lineLength(l);
    // With no length to spread over, all the items would share one spot, so a single one is placed
    // whatever `items` says.
    if (l.points.size() == 1 || len <= 0) {
        out.push_back({l.points[0], {0, 1}});
        return;
    }
    // A closed line's last item stops one step short of its start; an open
    // line's sits on its end.
    const int steps = l.closed ? items : std::max(1, items - 1);
    // With length 30 and 4 items, an open line has 3 steps and places them at 0, 10, 20 and 30; a
    // closed one has 4 steps and places them at 0, 7.5, 15 and 22.5. A single item sits at the
    // start.
    for (int k = 0; k < items; ++k) out.push_back(pointAt(l, len * float(k) / float(steps)));
}

// Every point of the line, with items spaced between them.
void cornersAlong(const Line& l, float spacing, std::vector<AlongPoint>& out) {
    const size_t n = l.points.size();
    if (n == 0) return;
    if (n == 1) {
        out.push_back({l.points[0], {0, 1}});
        return;
    }
    const size_t segments = l.closed ? n : n - 1;
    // Each segment emits its start and the fill between, but not its end, which the next segment
    // emits as its own start. Corners thus appear once and face along the leaving segment, unlike
    // in pointAt.
    for (size_t i = 0; i < segments; ++i) {
        const Vector2 a = l.points[i], b = l.points[(i + 1) % n];
        const float len = Vector2::distance(a, b);
        Vector2 dir = (b - a).normalized();
        if (dir.sqrMagnitude() == 0) dir = {0, 1};
        // Spacing is evened out to fit: length 10 with spacing 3 gives 3 parts of 3.33. Dividing
        // in double and clamping before the cast keeps a tiny spacing from overflowing the int.
        const int parts = spacing > 0 ? int(std::clamp(std::round(double(len) / spacing), 1.0, double(kMaxItems))) : 1;
        for (int k = 0; k < parts; ++k) out.push_back({a + (b - a) * (float(k) / float(parts)), dir});
    }
    // An open line's last point starts no segment, so it is added here with the direction of the
    // one arriving. On a closed line the final segment already ends at the first point.
    if (!l.closed) {
        Vector2 dir = (l.points[n - 1] - l.points[n - 2]).normalized();
        out.push_back({l.points[n - 1], dir.sqrMagnitude() > 0 ? dir : Vector2{0, 1}});
    }
}

}  // namespace

Shape Shape::rect(Vector2 centre, Vector2 size) {
    Shape s;
    s.kind = Kind::Rect;
    s.centre = centre;
    s.size = size;
    return s;
}

Shape Shape::circle(Vector2 centre, float radius, float innerRadius) {
    Shape s;
    s.kind = Kind::Circle;
    s.centre = centre;
    s.radius = radius;
    s.innerRadius = innerRadius;
    return s;
}

Shape Shape::band(std::vector<Vector2> line, bool closed, float distance) {
    Shape s;
    s.kind = Kind::Band;
    s.line = std::move(line);
    s.closed = closed;
    s.distance = distance;
    return s;
}

float distanceToLine(Vector2 p, const std::vector<Vector2>& line, bool closed) {
    // Infinitely far, so a band without points contains nothing at any finite distance.
    if (line.empty()) return INFINITY;
    if (line.size() == 1) return Vector2::distance(p, line[0]);
    float best = INFINITY;
    for (size_t i = 1; i < line.size(); ++i) best = std::min(best, segmentDistance(p, line[i - 1], line[i]));
    if (closed) best = std::min(best, segmentDistance(p, line.back(), line.front()));
    return best;
}

// Edges count as inside for all kinds, including the inner edge of a ring.
bool Shape::contains(Vector2 p) const {
    switch (kind) {
        case Kind::Rect:
            return std::fabs(p.x - centre.x) <= size.x * 0.5f && std::fabs(p.y - centre.y) <= size.y * 0.5f;
        case Kind::Circle: {
            const float d2 = (p - centre).sqrMagnitude();
            return d2 <= radius * radius && d2 >= innerRadius * innerRadius;
        }
        // Measuring to the nearest point of the line gives a band rounded ends and outer corners.
        case Kind::Band: return distanceToLine(p, line, closed) <= distance;
    }
    return false;
}

float Shape::area() const {
    switch (kind) {
        case Kind::Rect: return size.x * size.y;
        case Kind::Circle: return kPi * (radius * radius - innerRadius * innerRadius);
        case Kind::Band: {
            float len = 0;
            for (size_t i = 1; i < line.size(); ++i) len += Vector2::distance(line[i - 1], line[i]);
            if (closed && line.size() > 1) len += Vector2::distance(line.back(), line.front());
            // Treats the band as a straight strip: length 20 and distance 3 give 120. Rounded ends
            // are not added and overlaps at bends are not taken off, so it is an approximation.
            return len * 2 * distance;
        }
    }
    return 0;
}

// scatter draws its candidates only from these boxes, so one that came out too small would leave
// part of the shape without items.
void Shape::bounds(Vector2& lo, Vector2& hi) const {
    switch (kind) {
        case Kind::Rect:
            lo = centre - size * 0.5f;
            hi = centre + size * 0.5f;
            return;
        case Kind::Circle:
            lo = centre - Vector2{radius, radius};
            hi = centre + Vector2{radius, radius};
            return;
        case Kind::Band: {
            if (line.empty()) {
                lo = hi = {};
                return;
            }
            lo = hi = line[0];
            for (Vector2 p : line) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            lo -= Vector2{distance, distance};
            hi += Vector2{distance, distance};
            return;
        }
    }
}

float totalArea(const std::vector<Shape>& shapes) {
    float sum = 0;
    for (const Shape& s : shapes) sum += s.area();
    return sum;
}

// Draws by trial and rejection, so the same spec gives the same items. Each candidate uses two
// draws whether accepted or not; changing shapes, spacing or the number of tries can therefore
// change every item after the first affected one.
std::vector<Scattered> scatter(const ScatterSpec& spec) {
    std::vector<Scattered> out;
    if (spec.area.empty() || spec.count <= 0) return out;
    Vector2 lo, hi;
    spec.area[0].bounds(lo, hi);
    for (const Shape& s : spec.area) {
        Vector2 a, b;
        s.bounds(a, b);
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y)};
    }
    // A negative weight counts as 0 here and must do so again in the running sum below, or the two
    // would disagree.
    float totalWeight = 0;
    for (const ScatterKind& k : spec.kinds) totalWeight += std::max(0.0f, k.weight);

    Random rng(spec.seed);
    SpacingGrid placed(lo, hi, spec.spacing);
    out.reserve(size_t(spec.count));
    for (int i = 0; i < spec.count; ++i) {
        std::optional<Vector2> at;
        for (int t = 0; t < kScatterTries && !at; ++t) {
            // The braces guarantee that x is drawn before z. As arguments in a plain function call
            // the order would be unspecified, and the layout could differ between compilers.
            const Vector2 p{rng.range(lo.x, hi.x), rng.range(lo.y, hi.y)};
            if (std::none_of(spec.area.begin(), spec.area.end(), [&](const Shape& s) { return s.contains(p); }))
                continue;
            if (std::any_of(spec.keepClear.begin(), spec.keepClear.end(),
                            [&](const Shape& s) { return s.contains(p); }))
                continue;
            if (!placed.roomAt(p)) continue;
            at = p;
        }
        // An item that found no place is skipped, yet later items are still tried, since their
        // draws may hit a remaining gap.
        if (!at) continue;
        placed.add(*at);
        Scattered s;
        s.at = *at;
        // The draws for kind, scale and turn come after the place, always in
        // this order, so a change of zones only moves what it must.
        const float pick = rng.value() * totalWeight;
        float sum = 0;
        // The last kind is the fallback when no running sum exceeds pick, as when all weights are
        // 0. With weights 1 and 3, pick lies between 0 and 4: below 1 selects kind 0, the rest
        // kind 1. Without kinds the index stays 0 and the draw for pick is still used.
        s.kind = spec.kinds.empty() ? 0 : int(spec.kinds.size()) - 1;
        for (size_t k = 0; k < spec.kinds.size(); ++k) {
            sum += std::max(0.0f, spec.kinds[k].weight);
            if (pick < sum) {
                s.kind = int(k);
                break;
            }
        }
        const ScatterKind* kind = spec.kinds.empty() ? nullptr : &spec.kinds[size_t(s.kind)];
        s.scale = drawIn(rng, kind && kind->scale ? *kind->scale : spec.scale);
        s.turn = drawIn(rng, kind && kind->turn ? *kind->turn : spec.turn);
        // Drawn last and only when asked for, so the item's own place, kind, scale and turn do not
        // depend on it; a range with width does shift the items that follow.
        if (spec.height) s.height = drawIn(rng, *spec.height);
        out.push_back(s);
    }
    return out;
}

// Fewer than three points leave nothing to bend, and one piece per segment would give the same
// points, so the line comes back unchanged. Otherwise an open line of 3 points at 12 pieces yields
// 2 * 12 + 1 = 25 points, a closed one 36.
Line smoothed(const Line& line, int perSegment) {
    const size_t n = line.points.size();
    if (n < 3 || perSegment < 2) return line;
    // Supplies the neighbours the curve needs beyond the ends. A closed line wraps, so -1 of 4
    // points becomes 3; the added n is needed because % keeps the sign. An open line mirrors its
    // second point through the end: (0,0), (10,0) gives (-10,0).
    auto at = [&](long i) -> Vector2 {
        if (line.closed) return line.points[size_t((i % long(n) + long(n)) % long(n))];
        if (i < 0) return line.points[0] * 2.0f - line.points[1];
        if (i >= long(n)) return line.points[n - 1] * 2.0f - line.points[n - 2];
        return line.points[size_t(i)];
    };
    // Centripetal knots keep the curve from looping on uneven spacing.
    auto knot = [](float t, Vector2 a, Vector2 b) { return t + std::max(std::sqrt(Vector2::distance(a, b)), 1e-4f); };
    Line out;
    out.closed = line.closed;
    const size_t segments = line.closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const Vector2 p0 = at(long(i) - 1), p1 = at(long(i)), p2 = at(long(i) + 1), p3 = at(long(i) + 2);
        // Knot gaps are square roots of the distances: points 4, 9 and 16 apart give knots 0, 2, 5
        // and 9. The floor of 1e-4 keeps the knots of coinciding points apart, since the blends
        // below divide by these gaps.
        const float t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
        // t starts at t1, where the curve is exactly p1, and stops one piece short of t2, because
        // p2 is the next segment's first point.
        for (int k = 0; k < perSegment; ++k) {
            const float t = t1 + (t2 - t1) * float(k) / float(perSegment);
            // Repeated linear blends reduce four points to three, then two, then the one on the
            // curve.
            const Vector2 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
            const Vector2 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
            const Vector2 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
            const Vector2 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
            const Vector2 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
            out.points.push_back(b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1)));
        }
    }
    // No segment starts at an open line's last point, so it is added by hand.
    if (!line.closed) out.points.push_back(line.points.back());
    return out;
}

std::vector<AlongPoint> pointsAlong(const AlongSpec& spec) {
    std::vector<AlongPoint> out;
    // corners takes precedence over count, and count over plain spacing.
    if (spec.corners) {
        for (const Line& l : spec.lines) cornersAlong(l, spec.spacing, out);
        return out;
    }
    if (spec.count > 0) {
        // Shared by length; rounding the running total keeps the sum exact.
        float total = 0;
        for (const Line& l : spec.lines) total += lineLength(l);
        float run = 0;
        int given = 0;
        // Each line gets the rounded running total minus what was already given. Three lines of
        // length 10 sharing 10 items reach 3, 7 and 10, so they get 3, 4 and 3. The last line is
        // set to count directly, so float error cannot lose an item. If no line has length, the
        // share goes by position in the list.
        for (size_t i = 0; i < spec.lines.size(); ++i) {
            run += lineLength(spec.lines[i]);
            const int upTo = i + 1 == spec.lines.size() ? spec.count
                             : total > 0 ? int(std::lround(float(spec.count) * run / total))
                                         : int(std::lround(float(spec.count) * float(i + 1) / float(spec.lines.size())));
            evenlyAlong(spec.lines[i], upTo - given, out);
            given = upTo;
        }
        return out;
    }
    for (const Line& l : spec.lines) {
        const float len = lineLength(l);
        // Length 10 at spacing 3 rounds to 3 steps, which is 4 items 3.33 apart on an open line
        // and 3 on a closed one. Without spacing there is one step, hence both ends of an open
        // line.
        const int steps = spec.spacing > 0 ? int(std::clamp(std::round(double(len) / spec.spacing), 1.0, double(kMaxItems))) : 1;
        evenlyAlong(l, l.closed ? steps : steps + 1, out);
    }
    return out;
}

// Keep its rounding in step with cornersAlong and pointsAlong. It leaves out their kMaxItems clamp
// and works in double, so a tiny spacing shows its full number instead of overflowing an int or
// being cut to the limit.
double countAlong(const AlongSpec& spec) {
    if (!spec.corners && spec.count > 0) return spec.count;
    double n = 0;
    for (const Line& l : spec.lines) {
        const size_t points = l.points.size();
        if (points < 2) {
            n += points;
            continue;
        }
        if (spec.corners) {
            // A closed square with sides of 10 and spacing 5 counts 4 * 2 = 8. An open line adds
            // one for its last point, as cornersAlong does.
            const size_t segments = l.closed ? points : points - 1;
            for (size_t i = 0; i < segments; ++i) {
                const double len = Vector2::distance(l.points[i], l.points[(i + 1) % points]);
                n += spec.spacing > 0 ? std::max(1.0, std::round(len / spec.spacing)) : 1.0;
            }
            n += l.closed ? 0 : 1;
        } else {
            const double steps = spec.spacing > 0 ? std::max(1.0, std::round(double(lineLength(l)) / spec.spacing)) : 1.0;
            n += l.closed ? steps : steps + 1;
        }
    }
    return n;
}

}  // namespace yr::layout

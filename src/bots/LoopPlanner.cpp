#include "bots/LoopPlanner.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace yr::bots {

namespace {

constexpr float kPi = 3.14159265358979f;

float distanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    float t = len2 > 1e-12f ? Vector2::dot(p - a, ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return Vector2::distance(p, a + ab * t);
}

float cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// The least distance between two segments.
float segmentsDistance(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
    const float d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
    return std::min({distanceToSegment(c, a, b), distanceToSegment(d, a, b), distanceToSegment(a, c, d),
                     distanceToSegment(b, c, d)});
}

bool isWall(const GroundCircle& c) { return c.along.sqrMagnitude() > 1e-12f; }

// How far the segment a-b comes to the circle's middle (its spine, for a wall).
float reachOf(const GroundCircle& c, Vector2 a, Vector2 b) {
    if (!isWall(c)) return distanceToSegment(c.centre, a, b);
    return segmentsDistance(a, b, c.centre - c.along, c.centre + c.along);
}

// Whether the segment a-b keeps clearly further than `radius` from the
// circle's middle (its spine): the boxes round both, grown by the radius and
// a margin far above rounding, do not meet. The exact tests then need not
// be made (a plan looks at every circle for every leg it tries, thousands
// of times over), and the answers are the same as theirs.
bool clearlyApart(const GroundCircle& c, Vector2 a, Vector2 b, float radius) {
    const float m = radius + 0.01f;
    const float ax = std::abs(c.along.x) + m, ay = std::abs(c.along.y) + m;
    return std::min(a.x, b.x) > c.centre.x + ax || std::max(a.x, b.x) < c.centre.x - ax ||
           std::min(a.y, b.y) > c.centre.y + ay || std::max(a.y, b.y) < c.centre.y - ay;
}

bool inside(Vector2 p, const GroundCircle& c) {
    if (!isWall(c)) return Vector2::distance(p, c.centre) < c.radius;
    return distanceToSegment(p, c.centre - c.along, c.centre + c.along) < c.radius;
}

// The segment stays out of every circle, but for those that hold an end it
// was told to ignore.
bool segmentFree(Vector2 a, Vector2 b, std::span<const GroundCircle> circles, bool ignoreA, bool ignoreB) {
    for (const GroundCircle& c : circles) {
        if (clearlyApart(c, a, b, c.radius)) continue;
        if (ignoreA && inside(a, c)) continue;
        if (ignoreB && inside(b, c)) continue;
        if (reachOf(c, a, b) < c.radius - 1e-4f) return false;
    }
    return true;
}

// The circles of a route, sorted by the left edge of their grown boxes, so
// that a leg looks only at those whose boxes can reach across its own: a
// Dijkstra over the corners tests every pair of them against every circle.
struct SortedCircles {
    struct Entry {
        float minX, maxX, minY, maxY;
        float reach;  // how far its blocking can reach from its middle: radius and half its length
        const GroundCircle* circle;
    };
    std::vector<Entry> entries;
    float widest = 0;  // the largest box width, to know where a leg's search starts

    explicit SortedCircles(std::span<const GroundCircle> circles) {
        entries.reserve(circles.size());
        for (const GroundCircle& c : circles) {
            const float m = c.radius + 0.01f;
            const float ax = std::abs(c.along.x) + m, ay = std::abs(c.along.y) + m;
            entries.push_back(
                {c.centre.x - ax, c.centre.x + ax, c.centre.y - ay, c.centre.y + ay, c.radius + c.along.magnitude(), &c});
            widest = std::max(widest, 2 * ax);
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.minX < b.minX; });
    }

    // segmentFree over these circles: the same answer, since it only asks
    // whether any of them blocks, in whatever order.
    bool free(Vector2 a, Vector2 b, bool ignoreA, bool ignoreB) const {
        const float lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
        const float loY = std::min(a.y, b.y), hiY = std::max(a.y, b.y);
        // Boxes starting left of lo - widest end before lo.
        auto it = std::lower_bound(entries.begin(), entries.end(), lo - widest,
                                   [](const Entry& e, float x) { return e.minX < x; });
        // And those clearly off the line through the leg, as its boxes were.
        const Vector2 ab = b - a;
        const float length = ab.magnitude();
        const bool line = length > 1e-3f && std::isfinite(length);
        for (; it != entries.end() && it->minX <= hi; ++it) {
            if (it->maxX < lo || it->minY > hiY || it->maxY < loY) continue;
            const GroundCircle& c = *it->circle;
            if (line && std::abs(cross(ab, c.centre - a)) > (it->reach + 0.01f) * length) continue;
            if (ignoreA && inside(a, c)) continue;
            if (ignoreB && inside(b, c)) continue;
            if (reachOf(c, a, b) < c.radius - 1e-4f) return false;
        }
        return true;
    }
};

// The first circle the way runs into, ignoring those that hold its ends and
// the teleports' ends it jumps between; -1 when it runs into none.
int firstBlocking(const std::vector<Vector2>& way, const std::vector<bool>& jumped,
                  std::span<const GroundCircle> circles) {
    for (size_t i = 1; i < way.size(); ++i) {
        if (jumped[i]) continue;
        const bool afterJump = i >= 2 && jumped[i - 1];
        const bool intoJump = i + 1 < way.size() && jumped[i + 1];
        for (size_t k = 0; k < circles.size(); ++k) {
            const GroundCircle& c = circles[k];
            if (clearlyApart(c, way[i - 1], way[i], c.radius)) continue;
            if ((i == 1 || afterJump) && inside(way[i - 1], c)) continue;
            if ((i + 1 == way.size() || intoJump) && inside(way[i], c)) continue;
            if (reachOf(c, way[i - 1], way[i]) < c.radius - 1e-4f) return int(k);
        }
    }
    return -1;
}

float wayLength(const std::vector<Vector2>& way, const std::vector<bool>& jumped) {
    float total = 0;
    for (size_t i = 1; i < way.size(); ++i)
        if (!jumped[i]) total += Vector2::distance(way[i - 1], way[i]);
    return total;
}

// The route over the given circles only: Dijkstra through the corners of
// their octagons and the teleports.
// Empty when no way is free.
std::vector<Vector2> routeThrough(Vector2 from, Vector2 to, const std::vector<GroundCircle>& near,
                                  std::span<const GroundJump> jumps, std::vector<bool>& jumped) {
    jumped.assign(2, false);
    if (segmentFree(from, to, near, true, true)) return {from, to};

    // Corners of each circle's enclosing octagon (of both ends' circles for
    // a wall), a little outside it.
    std::vector<Vector2> nodes = {from, to};
    const float grow = 1.0f / std::cos(kPi / 8) * 1.03f;
    for (const GroundCircle& c : near) {
        const Vector2 ends[2] = {c.centre - c.along, c.centre + c.along};
        for (int e = 0; e < (isWall(c) ? 2 : 1); ++e)
            for (int k = 0; k < 8; ++k) {
                const float a = float(k) * kPi / 4 + kPi / 8;
                const Vector2 p = ends[e] + Vector2(std::cos(a), std::sin(a)) * (c.radius * grow + 0.05f);
                bool blocked = false;
                for (const GroundCircle& o : near) blocked = blocked || (!clearlyApart(o, p, p, o.radius) && inside(p, o));
                if (!blocked) nodes.push_back(p);
            }
    }
    // Each teleport: its entry, then its exit.
    const size_t firstJump = nodes.size();
    for (const GroundJump& j : jumps) {
        nodes.push_back(j.entry);
        nodes.push_back(j.exit);
    }
    auto isEntry = [&](size_t v) { return v >= firstJump && (v - firstJump) % 2 == 0; };
    auto isExit = [&](size_t v) { return v >= firstJump && (v - firstJump) % 2 == 1; };

    // Dijkstra over the free segments between the nodes. A teleport's entry
    // leads only to its exit; a way into an entry or out of an exit ignores
    // the circles holding that end, as the way's own ends do.
    const size_t n = nodes.size();
    const SortedCircles sorted(near);
    std::vector<float> dist(n, std::numeric_limits<float>::infinity());
    std::vector<int> prev(n, -1);
    std::vector<char> done(n, 0);
    std::vector<bool> viaJump(n, false);
    dist[0] = 0;
    // The next node is the nearest not yet done, the first in the list of
    // those as near: a heap ordered by distance, then by place in the list,
    // holds every distance a node was given, and stale ones are passed over.
    using Queued = std::pair<float, size_t>;
    std::priority_queue<Queued, std::vector<Queued>, std::greater<Queued>> queue;
    queue.push({0.0f, 0});
    auto reached = [&](size_t v) {
        if (std::isfinite(dist[v])) queue.push({dist[v], v});
    };
    while (!queue.empty()) {
        const auto [d, u] = queue.top();
        queue.pop();
        if (done[u] || d != dist[u]) continue;
        if (u == 1) break;
        done[u] = true;
        if (isEntry(u)) {
            const size_t exit = u + 1;
            if (!done[exit] && dist[u] < dist[exit]) {
                dist[exit] = dist[u];
                prev[exit] = int(u);
                viaJump[exit] = true;
                reached(exit);
            }
            continue;
        }
        for (size_t v = 0; v < n; ++v) {
            if (done[v] || v == u) continue;
            const float w = Vector2::distance(nodes[u], nodes[v]);
            if (dist[u] + w >= dist[v]) continue;
            if (!sorted.free(nodes[u], nodes[v], u == 0 || isExit(u), v == 1 || isEntry(v))) continue;
            dist[v] = dist[u] + w;
            prev[v] = int(u);
            viaJump[v] = false;
            reached(v);
        }
    }
    if (prev[1] < 0) return {};
    std::vector<Vector2> way;
    std::vector<bool> flags;
    for (int k = 1; k >= 0; k = prev[size_t(k)]) {
        way.push_back(nodes[size_t(k)]);
        flags.push_back(viaJump[size_t(k)]);
    }
    std::reverse(way.begin(), way.end());
    std::reverse(flags.begin(), flags.end());
    jumped = flags;
    return way;
}

// The visiting order over positions -1 (`from`), 0 .. n-1 (the crystals)
// and n (`to`), by the way lengths `d` gives.
std::vector<int> orderStops(Vector2 to, std::span<const Vector2> crystals, const LoopPlanOptions& options, bool nearFirst,
                            const std::function<float(int, int)>& d, bool oneWay) {
    const int n = int(crystals.size());
    std::vector<int> near, rest;
    for (int i = 0; i < n; ++i)
        (nearFirst && Vector2::distance(to, crystals[size_t(i)]) < options.nearStart ? near : rest).push_back(i);
    std::sort(near.begin(), near.end(), [&](int a, int b) { return d(-1, a) < d(-1, b); });

    // Nearest first from where the near ones leave off.
    std::vector<int> order = near;
    int at = near.empty() ? -1 : near.back();
    while (!rest.empty()) {
        auto best = std::min_element(rest.begin(), rest.end(), [&](int a, int b) { return d(at, a) < d(at, b); });
        order.push_back(*best);
        at = *best;
        rest.erase(best);
    }

    // 2-opt over the part after the near ones: reverse a stretch whenever
    // that makes the way shorter. Ways through teleports run one way only,
    // so then the reversed stretch is costed in full.
    const size_t fixed = near.size();
    auto stop = [&](long k) { return k < 0 ? -1 : size_t(k) >= order.size() ? n : order[size_t(k)]; };
    for (bool improved = true; improved;) {
        improved = false;
        for (size_t i = fixed; i + 1 < order.size(); ++i)
            for (size_t j = i + 1; j < order.size(); ++j) {
                const int a = stop(long(i) - 1), b = stop(long(i)), c = stop(long(j)), e = stop(long(j) + 1);
                float gain = d(a, b) + d(c, e) - d(a, c) - d(b, e);
                if (oneWay)
                    for (size_t k = i; k < j; ++k) gain += d(order[k], order[k + 1]) - d(order[k + 1], order[k]);
                if (gain > 1e-4f) {
                    std::reverse(order.begin() + long(i), order.begin() + long(j) + 1);
                    improved = true;
                }
            }
    }
    return order;
}

}  // namespace

float LoopPlan::length() const {
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if (visits[i] != kJumpedTo) total += Vector2::distance(points[i - 1], points[i]);
    return total;
}

std::vector<int> figureOrder(Vector2 start, std::span<const Vector2> crystals, const LoopPlanOptions& options) {
    const size_t n = crystals.size();
    if (n == 0) return {};
    // The start's place on the line: after the crystal whose step to the
    // next the start lengthens least.
    size_t after = 0;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = crystals[i], b = crystals[(i + 1) % n];
        const float detour = Vector2::distance(a, start) + Vector2::distance(start, b) - Vector2::distance(a, b);
        if (detour < best - 1e-4f) best = detour, after = i;
    }
    std::vector<int> forward, backward;
    for (size_t k = 1; k <= n; ++k) forward.push_back(int((after + k) % n));
    for (size_t k = 0; k < n; ++k) backward.push_back(int((after + n - k) % n));
    // Either way round draws the same figure; go the way the level shows.
    auto firstLegAlong = [&](const std::vector<int>& order) {
        return Vector2::dot((crystals[size_t(order.front())] - start).normalized(), options.setOff.normalized());
    };
    bool reverse = options.setOff.sqrMagnitude() > 0 && firstLegAlong(backward) > firstLegAlong(forward);
    if (options.otherWay) reverse = !reverse;
    return reverse ? backward : forward;
}

std::vector<int> orderCrystals(Vector2 from, Vector2 to, std::span<const Vector2> crystals,
                               const LoopPlanOptions& options, bool nearFirst) {
    auto at = [&](int k) { return k < 0 ? from : size_t(k) >= crystals.size() ? to : crystals[size_t(k)]; };
    return orderStops(to, crystals, options, nearFirst,
                      [&](int a, int b) { return Vector2::distance(at(a), at(b)); }, false);
}

std::vector<Vector2> routeAround(Vector2 from, Vector2 to, std::span<const GroundCircle> circles,
                                 std::span<const GroundJump> jumps, std::vector<bool>* jumped) {
    std::vector<bool> flags;
    // Walking where a walk leads: racers follow a walked loop best. Only
    // circles near the way can matter; a detour can run into circles that
    // were not near the straight way, so those are taken in and the way
    // routed again.
    auto route = [&](std::span<const GroundJump> ways) {
        const float reach = Vector2::distance(from, to) * 0.5f + 8.0f;
        std::vector<GroundCircle> near;
        std::vector<bool> taken(circles.size(), false);
        for (size_t k = 0; k < circles.size(); ++k)
            if (!ways.empty() || (!clearlyApart(circles[k], from, to, circles[k].radius + reach) &&
                                  reachOf(circles[k], from, to) < circles[k].radius + reach)) {
                near.push_back(circles[k]);
                taken[k] = true;
            }
        std::vector<Vector2> way = routeThrough(from, to, near, ways, flags);
        for (size_t tries = 0; !way.empty() && tries < circles.size(); ++tries) {
            const int hit = firstBlocking(way, flags, circles);
            if (hit < 0 || taken[size_t(hit)]) break;
            taken[size_t(hit)] = true;
            near.push_back(circles[size_t(hit)]);
            way = routeThrough(from, to, near, ways, flags);
        }
        return way;
    };
    std::vector<Vector2> way = route({});
    if (way.empty() && !jumps.empty()) way = route(jumps);
    if (way.empty()) {
        way = {from, to};
        flags.assign(2, false);
    }
    if (jumped) *jumped = flags;
    return way;
}

namespace {

LoopPlan planWay(Vector2 from, Vector2 start, float travelled, std::span<const Vector2> crystals,
                 std::span<const GroundCircle> obstacles, const LoopPlanOptions& options) {
    std::vector<GroundCircle> grown;
    grown.reserve(obstacles.size() + 1);
    bool walls = false;
    for (const GroundCircle& o : obstacles) {
        grown.push_back({o.centre, o.radius + options.clearance, o.along});
        walls = walls || isWall(o);
    }

    // In the open the straight line is the way, and the crystals are put in
    // order by it; where walls or teleports shape the level, by the way round.
    const int n = int(crystals.size());
    auto at = [&](int k) { return k < 0 ? from : k >= n ? start : crystals[size_t(k)]; };
    std::vector<float> ways;
    bool oneWay = false;
    if (walls) {
        ways.assign(size_t(n + 2) * size_t(n + 2), 0);
        std::vector<bool> flags;
        for (int a = -1; a <= n; ++a)
            for (int b = -1; b <= n; ++b)
                if (a != b) {
                    ways[size_t(a + 1) * size_t(n + 2) + size_t(b + 1)] =
                        wayLength(routeAround(at(a), at(b), grown, options.jumps, &flags), flags);
                    oneWay = oneWay || std::find(flags.begin(), flags.end(), true) != flags.end();
                }
    }
    auto d = [&](int a, int b) {
        return ways.empty() ? Vector2::distance(at(a), at(b)) : ways[size_t(a + 1) * size_t(n + 2) + size_t(b + 1)];
    };

    LoopPlan plan;
    plan.points.push_back(from);
    plan.visits.push_back(-1);
    std::vector<int> stops;
    if (options.inOrder) {
        // A figure: its own order, from the start's place on its line; the
        // rest of a figure is already in the order left to take.
        if (travelled <= 0) stops = figureOrder(start, crystals, options);
        else
            for (size_t i = 0; i < crystals.size(); ++i) stops.push_back(int(i));
    } else {
        stops = orderStops(start, crystals, options, travelled <= 0, d, oneWay);
    }
    if (!options.inOrder && travelled <= 0 && stops.size() > 1) {
        size_t fixed = 0;
        while (fixed < stops.size() && Vector2::distance(start, crystals[size_t(stops[fixed])]) < options.nearStart)
            ++fixed;
        // The round trip is as long either way; go the way the level shows.
        auto firstLegAlong = [&](int first) {
            return Vector2::dot((crystals[size_t(first)] - from).normalized(), options.setOff.normalized());
        };
        if (options.setOff.sqrMagnitude() > 0 && fixed == 0 && !oneWay &&
            firstLegAlong(stops.back()) > firstLegAlong(stops.front()))
            std::reverse(stops.begin(), stops.end());
        if (options.otherWay) std::reverse(stops.begin() + std::ptrdiff_t(fixed), stops.end());
    }
    stops.push_back(-2);
    std::vector<bool> flags;
    for (int stop : stops) {
        const Vector2 a = plan.points.back();
        const Vector2 b = stop >= 0 ? crystals[size_t(stop)] : start;
        std::vector<GroundCircle> circles = grown;
        if (travelled + plan.length() >= options.startFreeDistance) circles.push_back({start, options.startRadius, {}});
        std::vector<Vector2> way = routeAround(a, b, circles, options.jumps, &flags);
        for (size_t i = 1; i < way.size(); ++i) {
            plan.points.push_back(way[i]);
            plan.visits.push_back(i + 1 == way.size() ? stop : flags[i] ? LoopPlan::kJumpedTo : -1);
        }
    }
    return plan;
}

}  // namespace

LoopPlan planLoop(Vector2 start, std::span<const Vector2> crystals, std::span<const GroundCircle> obstacles,
                  const LoopPlanOptions& options) {
    return planWay(start, start, 0, crystals, obstacles, options);
}

LoopPlan planReturn(Vector2 from, Vector2 start, float travelled, std::span<const Vector2> crystals,
                    std::span<const GroundCircle> obstacles, const LoopPlanOptions& options) {
    return planWay(from, start, std::max(travelled, 1e-3f), crystals, obstacles, options);
}

}  // namespace yr::bots

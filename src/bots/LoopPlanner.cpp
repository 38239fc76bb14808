#include "bots/LoopPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

bool inside(Vector2 p, const GroundCircle& c) { return Vector2::distance(p, c.centre) < c.radius; }

// The segment stays out of every circle, but for those that hold an end it
// was told to ignore.
bool segmentFree(Vector2 a, Vector2 b, std::span<const GroundCircle> circles, Vector2 ignoreAt1, Vector2 ignoreAt2,
                 bool ignoreA, bool ignoreB) {
    for (const GroundCircle& c : circles) {
        if (ignoreA && inside(ignoreAt1, c) && inside(a, c)) continue;
        if (ignoreB && inside(ignoreAt2, c) && inside(b, c)) continue;
        if (distanceToSegment(c.centre, a, b) < c.radius - 1e-4f) return false;
    }
    return true;
}

}  // namespace

float LoopPlan::length() const {
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += Vector2::distance(points[i - 1], points[i]);
    return total;
}

std::vector<int> orderCrystals(Vector2 from, Vector2 to, std::span<const Vector2> crystals,
                               const LoopPlanOptions& options, bool nearFirst) {
    std::vector<int> near, rest;
    for (size_t i = 0; i < crystals.size(); ++i)
        (nearFirst && Vector2::distance(to, crystals[i]) < options.nearStart ? near : rest).push_back(int(i));
    std::sort(near.begin(), near.end(), [&](int a, int b) {
        return Vector2::distance(from, crystals[size_t(a)]) < Vector2::distance(from, crystals[size_t(b)]);
    });

    // Nearest first from where the near ones leave off.
    std::vector<int> order = near;
    Vector2 at = near.empty() ? from : crystals[size_t(near.back())];
    while (!rest.empty()) {
        auto best = std::min_element(rest.begin(), rest.end(), [&](int a, int b) {
            return Vector2::distance(at, crystals[size_t(a)]) < Vector2::distance(at, crystals[size_t(b)]);
        });
        order.push_back(*best);
        at = crystals[size_t(*best)];
        rest.erase(best);
    }

    // 2-opt over the part after the near ones: reverse a stretch whenever
    // that makes the way shorter.
    const size_t fixed = near.size();
    auto point = [&](long k) {  // position k on the way; -1 is `from`, order.size() is `to`
        return k < 0 ? from : size_t(k) >= order.size() ? to : crystals[size_t(order[size_t(k)])];
    };
    for (bool improved = true; improved;) {
        improved = false;
        for (size_t i = fixed; i + 1 < order.size(); ++i)
            for (size_t j = i + 1; j < order.size(); ++j) {
                const Vector2 a = point(long(i) - 1), b = point(long(i)), c = point(long(j)), d = point(long(j) + 1);
                const float gain = Vector2::distance(a, b) + Vector2::distance(c, d) - Vector2::distance(a, c) -
                                   Vector2::distance(b, d);
                if (gain > 1e-4f) {
                    std::reverse(order.begin() + long(i), order.begin() + long(j) + 1);
                    improved = true;
                }
            }
    }
    return order;
}

std::vector<Vector2> routeAround(Vector2 from, Vector2 to, std::span<const GroundCircle> circles) {
    // Only circles near the way can matter.
    const float reach = Vector2::distance(from, to) * 0.5f + 8.0f;
    std::vector<GroundCircle> near;
    for (const GroundCircle& c : circles)
        if (distanceToSegment(c.centre, from, to) < c.radius + reach) near.push_back(c);
    if (segmentFree(from, to, near, from, to, true, true)) return {from, to};

    // Corners of each circle's enclosing octagon, a little outside it.
    std::vector<Vector2> nodes = {from, to};
    const float grow = 1.0f / std::cos(kPi / 8) * 1.03f;
    for (const GroundCircle& c : near)
        for (int k = 0; k < 8; ++k) {
            const float a = float(k) * kPi / 4 + kPi / 8;
            const Vector2 p = c.centre + Vector2(std::cos(a), std::sin(a)) * (c.radius * grow + 0.05f);
            bool blocked = false;
            for (const GroundCircle& o : near) blocked = blocked || inside(p, o);
            if (!blocked) nodes.push_back(p);
        }

    // Dijkstra over the free segments between the nodes.
    const size_t n = nodes.size();
    std::vector<float> dist(n, std::numeric_limits<float>::infinity());
    std::vector<int> prev(n, -1);
    std::vector<bool> done(n, false);
    dist[0] = 0;
    for (;;) {
        size_t u = n;
        for (size_t i = 0; i < n; ++i)
            if (!done[i] && std::isfinite(dist[i]) && (u == n || dist[i] < dist[u])) u = i;
        if (u == n || u == 1) break;
        done[u] = true;
        for (size_t v = 0; v < n; ++v) {
            if (done[v]) continue;
            const float w = Vector2::distance(nodes[u], nodes[v]);
            if (dist[u] + w >= dist[v]) continue;
            if (!segmentFree(nodes[u], nodes[v], near, from, to, u == 0, v == 1)) continue;
            dist[v] = dist[u] + w;
            prev[v] = int(u);
        }
    }
    if (prev[1] < 0) return {from, to};
    std::vector<Vector2> way;
    for (int k = 1; k >= 0; k = prev[size_t(k)]) way.push_back(nodes[size_t(k)]);
    std::reverse(way.begin(), way.end());
    return way;
}

namespace {

LoopPlan planWay(Vector2 from, Vector2 start, float travelled, std::span<const Vector2> crystals,
                 std::span<const GroundCircle> obstacles, const LoopPlanOptions& options) {
    std::vector<GroundCircle> grown;
    grown.reserve(obstacles.size() + 1);
    for (const GroundCircle& o : obstacles) grown.push_back({o.centre, o.radius + options.clearance});

    LoopPlan plan;
    plan.points.push_back(from);
    plan.visits.push_back(-1);
    std::vector<int> stops = orderCrystals(from, start, crystals, options, travelled <= 0);
    if (travelled <= 0 && stops.size() > 1) {
        size_t fixed = 0;
        while (fixed < stops.size() && Vector2::distance(start, crystals[size_t(stops[fixed])]) < options.nearStart)
            ++fixed;
        // The round trip is as long either way; go the way the level shows.
        auto firstLegAlong = [&](int first) {
            return Vector2::dot((crystals[size_t(first)] - from).normalized(), options.setOff.normalized());
        };
        if (options.setOff.sqrMagnitude() > 0 && fixed == 0 && firstLegAlong(stops.back()) > firstLegAlong(stops.front()))
            std::reverse(stops.begin(), stops.end());
        if (options.otherWay) std::reverse(stops.begin() + std::ptrdiff_t(fixed), stops.end());
    }
    stops.push_back(-2);
    for (int stop : stops) {
        const Vector2 a = plan.points.back();
        const Vector2 b = stop >= 0 ? crystals[size_t(stop)] : start;
        std::vector<GroundCircle> circles = grown;
        if (travelled + plan.length() >= options.startFreeDistance) circles.push_back({start, options.startRadius});
        std::vector<Vector2> way = routeAround(a, b, circles);
        for (size_t i = 1; i < way.size(); ++i) {
            plan.points.push_back(way[i]);
            plan.visits.push_back(i + 1 == way.size() ? stop : -1);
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

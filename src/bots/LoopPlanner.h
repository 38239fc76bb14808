#pragma once
// Plans the level bot's loop on the ground plane (world x and z):
// a short round trip from the yarn's start through every crystal and back,
// routed round the obstacles, that does not pass the start again before the
// end (passing it would close the loop early). Walls are capsules, so a
// castle's courtyards stay open, and a teleport is a way from its entry to
// its exit, which the route may take like any other. Crystals laid out as a
// figure are taken in the figure's own order instead, however its line bends
// or crosses itself, so the loop draws the figure.
#include <span>
#include <vector>

#include "platform/math/Vector.h"

namespace yr::bots {

// Something the yarn must not roll into, as a circle on the ground; with
// `along`, the circle swept from centre - along to centre + along (a wall).
struct GroundCircle {
    Vector2 centre;
    float radius = 0;
    Vector2 along{};
};

// A teleport the yarn may take: rolling into it at `entry` (its trigger's
// centre) puts the yarn at `exit`. Its footprint is an obstacle to every
// other way; only a way that ends at the entry goes in.
struct GroundJump {
    Vector2 entry;
    Vector2 exit;
};

struct LoopPlanOptions {
    // Added to every obstacle's radius: the yarn's own radius and some room.
    float clearance = 1.1f;
    // The start counts as an obstacle of this radius once the route has run
    // this far from it, so the loop closes only at the end.
    float startRadius = 3.0f;
    float startFreeDistance = 24.0f;
    // Crystals this near the start are taken first, while passing the start
    // cannot close the loop yet.
    float nearStart = 3.5f;
    // Which way to set off from the start (the level's guide arrows), when
    // the level shows one: of the two directions round the loop, the one
    // whose first leg goes most that way. Zero: either.
    Vector2 setOff;
    // Round the loop the other way from the one the options above choose
    // (the crystals near the start still first): a second drawing of the
    // same level that is a different track.
    bool otherWay = false;
    // The teleports the route may take.
    std::vector<GroundJump> jumps;
    // The crystals are a figure's closed line in the order given. The loop
    // sets off from the start's place on that line (between the two
    // neighbours it fits between best) and takes them in that order, one
    // way round or the other as `setOff` and `otherWay` say; planning the
    // rest takes the crystals still to take in the order given.
    bool inOrder = false;
};

struct LoopPlan {
    // The route's corners, the start first and last.
    std::vector<Vector2> points;
    // For each corner, the crystal it visits (an index into the crystals
    // given), -1 for a detour corner, -2 for the start at the end, and
    // kJumpedTo for the exit of a teleport whose entry is the corner before:
    // the yarn does not roll that stretch, it is put there.
    std::vector<int> visits;
    static constexpr int kJumpedTo = -3;
    // The length the yarn rolls: teleported stretches count nothing.
    float length() const;
};

// The crystals in visiting order on a way from `from` to `to`: nearest
// first, then shortened by reversing stretches (2-opt). With `nearFirst`,
// crystals near `to` come first (a round trip, where passing the start late
// would end it).
std::vector<int> orderCrystals(Vector2 from, Vector2 to, std::span<const Vector2> crystals,
                               const LoopPlanOptions& options = {}, bool nearFirst = false);

// A figure's crystals (a closed line, in order) as visited from `start`:
// the line entered between the two neighbours the start fits between best,
// round it one way, ending at the crystal before the start's place.
std::vector<int> figureOrder(Vector2 start, std::span<const Vector2> crystals, const LoopPlanOptions& options = {});

// The corners of a way from `from` to `to` that keeps out of the circles
// (already grown by the clearance), shortest through the corners of the
// circles' enclosing octagons (both ends' octagons for a wall). Only where
// no walk leads does it take the teleports given. Circles holding either
// end, or a teleport's entry or exit, are ignored for the segments at that
// point. Without a free way, the straight line. `jumped`, when given, gets for each corner whether the
// yarn arrives there by a teleport from the corner before.
std::vector<Vector2> routeAround(Vector2 from, Vector2 to, std::span<const GroundCircle> circles,
                                 std::span<const GroundJump> jumps = {}, std::vector<bool>* jumped = nullptr);

// The round trip from the start.
LoopPlan planLoop(Vector2 start, std::span<const Vector2> crystals, std::span<const GroundCircle> obstacles,
                  const LoopPlanOptions& options = {});
// The rest of a loop after `travelled` units: from where the yarn is through
// the crystals still to take, back to the start.
LoopPlan planReturn(Vector2 from, Vector2 start, float travelled, std::span<const Vector2> crystals,
                    std::span<const GroundCircle> obstacles, const LoopPlanOptions& options = {});

}  // namespace yr::bots

// The level bot's loop planning on small made-up fields.
#include <gtest/gtest.h>

#include <algorithm>

#include "bots/LevelBot.h"
#include "bots/LoopPlanner.h"
#include "objects/CatGodTeleport.h"
#include "objects/TeleportCylinder.h"
#include "objects/deathGround.h"
#include "platform/physics/Physics.h"

using namespace yr;
using namespace yr::bots;

namespace {

float distanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float t = std::clamp(Vector2::dot(p - a, ab) / std::max(ab.sqrMagnitude(), 1e-9f), 0.0f, 1.0f);
    return Vector2::distance(p, a + ab * t);
}

// How close the way comes to a point.
float closestApproach(const std::vector<Vector2>& way, Vector2 p) {
    float best = 1e9f;
    for (size_t i = 1; i < way.size(); ++i) best = std::min(best, distanceToSegment(p, way[i - 1], way[i]));
    return best;
}

TEST(LoopPlanner, RoutesRoundWhatStandsInTheWayAndGoesStraightOtherwise) {
    struct Case {
        const char* name;
        std::vector<GroundCircle> circles;
        size_t corners;  // 2: the straight line
    };
    const Vector2 from{0, 0}, to{20, 0};
    const std::vector<Case> cases = {
        {"open field", {{{10, 5}, 2}, {{10, -5}, 2}}, 2},
        {"a tree on the line", {{{10, 0.5f}, 2}}, 0},
        {"a hedge of three", {{{10, -3}, 2}, {{10, 0}, 2}, {{10, 3}, 2}}, 0},
        {"a tree at the far end", {{{20, 0}, 1.5f}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Vector2> way = routeAround(from, to, c.circles);
        ASSERT_GE(way.size(), 2u);
        EXPECT_EQ(way.front(), from);
        EXPECT_EQ(way.back(), to);
        if (c.corners) {
            EXPECT_EQ(way.size(), c.corners);
        }
        for (const GroundCircle& circle : c.circles) {
            if (Vector2::distance(circle.centre, to) > circle.radius) {
                EXPECT_GE(closestApproach(way, circle.centre), circle.radius - 1e-3f);
            }
        }
        // Round, not far out of the way.
        float length = 0;
        for (size_t i = 1; i < way.size(); ++i) length += Vector2::distance(way[i - 1], way[i]);
        EXPECT_LT(length, 32.0f);
    }
}

TEST(LoopPlanner, VisitsEveryCrystalOnceAndPassesTheStartOnlyAtTheEnd) {
    // A ring of crystals with one just by the start and one tree in the way.
    const Vector2 start{0, 0};
    std::vector<Vector2> crystals = {{2, 1}, {10, 0}, {14, 8}, {10, 16}, {0, 18}, {-10, 14}, {-12, 4}, {-3, -6}};
    const std::vector<GroundCircle> trees = {{{12, 4}, 1.0f}};
    const LoopPlanOptions options;
    const LoopPlan plan = planLoop(start, crystals, trees, options);

    ASSERT_GE(plan.points.size(), crystals.size() + 2);
    EXPECT_EQ(plan.points.front(), start);
    EXPECT_EQ(plan.points.back(), start);
    EXPECT_EQ(plan.visits.back(), -2);
    std::vector<int> seen;
    for (size_t i = 0; i < plan.visits.size(); ++i) {
        if (plan.visits[i] < 0) continue;
        seen.push_back(plan.visits[i]);
        EXPECT_EQ(plan.points[i], crystals[size_t(plan.visits[i])]);
    }
    EXPECT_EQ(seen.front(), 0) << "the crystal by the start comes first";
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    // Once the way has run far enough to close the loop it keeps clear of
    // the start until its last leg, and clear of the tree throughout.
    float travelled = 0;
    for (size_t i = 1; i < plan.points.size(); ++i) {
        const Vector2 a = plan.points[i - 1], b = plan.points[i];
        if (travelled >= options.startFreeDistance && i + 1 < plan.points.size()) {
            EXPECT_GE(distanceToSegment(start, a, b), options.startRadius - 1e-3f) << "leg " << i;
        }
        EXPECT_GE(distanceToSegment(trees[0].centre, a, b), trees[0].radius + options.clearance - 1e-3f)
            << "leg " << i;
        travelled += Vector2::distance(a, b);
    }
    // Shorter than going round the crystals in the order given.
    float given = Vector2::distance(start, crystals.front()) + Vector2::distance(crystals.back(), start);
    for (size_t i = 1; i < crystals.size(); ++i) given += Vector2::distance(crystals[i - 1], crystals[i]);
    EXPECT_LE(plan.length(), given + 2.0f);
}

TEST(LoopPlanner, PlanningTheRestGoesFromWhereTheYarnIsBackToTheStart) {
    const Vector2 start{0, 0}, here{15, 10};
    const std::vector<Vector2> left = {{5, 18}, {-8, 9}};
    const LoopPlan plan = planReturn(here, start, 40.0f, left, {});
    ASSERT_EQ(plan.points.size(), 4u);
    EXPECT_EQ(plan.points.front(), here);
    EXPECT_EQ(plan.points[1], left[0]);
    EXPECT_EQ(plan.points[2], left[1]);
    EXPECT_EQ(plan.points.back(), start);
}

}  // namespace

namespace {

// Whether some circle covers the point.
bool covered(const std::vector<GroundCircle>& circles, Vector2 p) {
    for (const GroundCircle& c : circles)
        if (Vector2::distance(p, c.centre) <= c.radius) return true;
    return false;
}

}  // namespace

TEST(LoopPlanner, KillZonesAndTeleportsAreObstaclesByTheirFootprintThoughTheyAreTriggers) {
    Engine engine;
    GameObject& yarn = engine.createObject("Yarn");
    yarn.addComponent<SphereCollider>().radius = 0.5f;
    // A long kill zone turned 90 degrees, so it runs along x.
    GameObject& pit = engine.createObject("Pit");
    pit.transform().setPosition({0, -6, 20});
    pit.transform().setRotation(Quaternion::euler(0, 90, 0));
    auto& box = pit.addComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 1, 30};
    pit.addComponent<deathGround>();
    GameObject& portal = engine.createObject("Portal");
    portal.transform().setPosition({-20, 1, -5});
    auto& sphere = portal.addComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = 1.5f;
    portal.addComponent<CatGodTeleport>();
    GameObject& cylinder = engine.createObject("Cylinder");
    cylinder.transform().setPosition({20, 1, -5});
    auto& trigger = cylinder.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {2, 2, 2};
    cylinder.addComponent<TeleportCylinder>();
    // Any other trigger is no obstacle.
    GameObject& pickup = engine.createObject("Crate");
    pickup.transform().setPosition({0, 0.5f, -20});
    pickup.addComponent<BoxCollider>().isTrigger = true;
    engine.step(Time::kFixedDeltaTime);

    const std::vector<GroundCircle> circles = groundObstacles(engine, yarn);
    struct Case {
        Vector2 at;
        bool blocked;
    };
    const Case cases[] = {
        {{-14.9f, 20}, true}, {{14.9f, 21.9f}, true}, {{0, 18.1f}, true},  // the pit, end to end
        {{0, 24.5f}, false}, {{18, 20}, false},                            // beside and past its end
        {{-20, -5}, true}, {{-20, -2}, false},                            // the portal
        {{20.9f, -4.1f}, true}, {{20, -1}, false},                        // the cylinder
        {{0, -20}, false},                                                 // the crate
    };
    for (const Case& c : cases) EXPECT_EQ(covered(circles, c.at), c.blocked) << c.at.x << ", " << c.at.y;
}

namespace {

// How close a way comes to a wall's spine, leaving out the stretches a
// teleport jumps.
float clearanceFrom(const std::vector<Vector2>& way, const std::vector<bool>& jumped, const GroundCircle& wall) {
    float best = 1e9f;
    const Vector2 a = wall.centre - wall.along, b = wall.centre + wall.along;
    for (size_t i = 1; i < way.size(); ++i) {
        if (!jumped.empty() && jumped[i]) continue;
        for (int k = 0; k <= 40; ++k) {
            const Vector2 p = Vector2::lerp(way[i - 1], way[i], float(k) / 40);
            best = std::min(best, distanceToSegment(p, a, b));
        }
    }
    return best;
}

float rolled(const std::vector<Vector2>& way, const std::vector<bool>& jumped) {
    float total = 0;
    for (size_t i = 1; i < way.size(); ++i)
        if (jumped.empty() || !jumped[i]) total += Vector2::distance(way[i - 1], way[i]);
    return total;
}

GroundCircle wall(Vector2 a, Vector2 b, float halfThickness) {
    return {(a + b) * 0.5f, halfThickness, (b - a) * 0.5f};
}

}  // namespace

TEST(LoopPlanner, WallsAreStripsTheWayGoesRoundByTheirEndsOrThroughTheirGates) {
    struct Case {
        const char* name;
        std::vector<GroundCircle> walls;
        float shortest, longest;  // of the way from (0, 0) to (20, 0)
    };
    const std::vector<Case> cases = {
        // A wall across the way, 40 long: round one end, some 45 units.
        {"a long wall", {wall({10, -20}, {10, 20}, 1.5f)}, 40, 50},
        // The same wall with a gate of 6 at its middle: nearly straight.
        {"a wall with a gate", {wall({10, -20}, {10, -3}, 1.5f), wall({10, 3}, {10, 20}, 1.5f)}, 20, 21},
        // A gate off to one side: through it, not round the far end.
        {"a gate to one side", {wall({10, -20}, {10, 6}, 1.5f), wall({10, 12}, {10, 30}, 1.5f)}, 24, 30},
        // Running beside a wall that stands along the way costs nothing.
        {"a wall alongside", {wall({0, 3}, {20, 3}, 1.5f)}, 20, 20.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> jumped;
        const std::vector<Vector2> way = routeAround({0, 0}, {20, 0}, c.walls, {}, &jumped);
        ASSERT_EQ(jumped.size(), way.size());
        EXPECT_EQ(way.front(), Vector2(0, 0));
        EXPECT_EQ(way.back(), Vector2(20, 0));
        const float length = rolled(way, jumped);
        EXPECT_GE(length, c.shortest);
        EXPECT_LE(length, c.longest);
        for (const GroundCircle& w : c.walls) EXPECT_GE(clearanceFrom(way, jumped, w), w.radius - 1e-3f);
    }
}

TEST(LoopPlanner, ATeleportIsTakenOnlyWhereNoWalkLeads) {
    // A walled yard round (30, 0), 12 a side; a teleport outside leads in.
    std::vector<GroundCircle> yard = {wall({24, -6}, {36, -6}, 1.0f), wall({36, -6}, {36, 6}, 1.0f),
                                      wall({36, 6}, {24, 6}, 1.0f), wall({24, 6}, {24, -6}, 1.0f)};
    const GroundJump portal{{15, 0}, {30, -2}};
    yard.push_back({portal.entry, 1.5f, {}});  // its footprint, as the bot sees teleports
    std::vector<bool> jumped;
    std::vector<Vector2> way = routeAround({0, 0}, {30, 2}, yard, std::span(&portal, 1), &jumped);
    ASSERT_EQ(way.size(), 4u) << "to the entry, jumped to the exit, on to the crystal";
    EXPECT_EQ(way[1], portal.entry);
    EXPECT_EQ(way[2], portal.exit);
    EXPECT_EQ(jumped, (std::vector<bool>{false, false, true, false}));
    EXPECT_NEAR(rolled(way, jumped), 15 + 4, 1e-3f);

    // A gate in the yard's far wall: a walk leads in, and is taken though it is longer.
    yard[1] = wall({36, -6}, {36, -3}, 1.0f);
    yard.push_back(wall({36, 3}, {36, 6}, 1.0f));
    way = routeAround({0, 0}, {30, 2}, yard, std::span(&portal, 1), &jumped);
    EXPECT_EQ(std::count(jumped.begin(), jumped.end(), true), 0);
    EXPECT_GT(rolled(way, jumped), 40.0f);
    for (const GroundCircle& w : yard) {
        if (w.along.sqrMagnitude() > 0) {
            EXPECT_GE(clearanceFrom(way, jumped, w), w.radius - 1e-3f);
        }
    }

    // Without the teleport, and with no gate, there is no way: the straight line.
    yard.pop_back();
    yard[1] = wall({36, -6}, {36, 6}, 1.0f);
    way = routeAround({0, 0}, {30, 2}, yard, {}, &jumped);
    EXPECT_EQ(way, (std::vector<Vector2>{{0, 0}, {30, 2}}));
}

TEST(LoopPlanner, BehindWallsTheCrystalsAreTakenInTheOrderOfTheWaysRoundThem) {
    // A wall 24 long between the start and most crystals: some crystals close
    // across it from each other are far apart by the way round, so the order
    // by straight lines makes a far longer loop than the order by the ways.
    const Vector2 start{-8, 0};
    const std::vector<GroundCircle> walls = {wall({0, -12}, {0, 12}, 0.5f)};
    const std::vector<Vector2> crystals = {{2, 3}, {-3, 4}, {-5, 11}, {2, -8}, {2, 10}};
    const LoopPlanOptions options;
    const LoopPlan plan = planLoop(start, crystals, walls, options);
    std::vector<int> seen;
    for (int v : plan.visits)
        if (v >= 0) seen.push_back(v);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    for (size_t i = 1; i < plan.points.size(); ++i)
        EXPECT_GE(clearanceFrom({plan.points[i - 1], plan.points[i]}, {}, walls[0]),
                  walls[0].radius + options.clearance - 1e-3f)
            << "leg " << i;

    // The straight-line order, each leg routed round the wall as the plan's are.
    const std::vector<GroundCircle> grown = {wall({0, -12}, {0, 12}, 0.5f + options.clearance)};
    float straightOrder = 0;
    Vector2 at = start;
    std::vector<int> order = orderCrystals(start, start, crystals, options, true);
    order.push_back(-1);
    for (int k : order) {
        const Vector2 next = k >= 0 ? crystals[size_t(k)] : start;
        straightOrder += rolled(routeAround(at, next, grown), {});
        at = next;
    }
    EXPECT_LT(plan.length(), straightOrder - 20) << "the order by straight lines: " << straightOrder;
}

TEST(LoopPlanner, ALongBoxIsAWallAndATeleportWithAnExitIsAWay) {
    Engine engine;
    GameObject& yarn = engine.createObject("Yarn");
    yarn.addComponent<SphereCollider>().radius = 0.5f;
    GameObject& ground = engine.createObject("Ground");
    ground.setTag("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {200, 1, 200};
    // A wall 20 long and 1 thick, turned to run along z.
    GameObject& w = engine.createObject("Wall");
    w.transform().setPosition({5, 1.5f, 0});
    w.transform().setRotation(Quaternion::euler(0, 90, 0));
    w.addComponent<BoxCollider>().size = {20, 3, 1};
    // A crate's decoration, a body that detects no collisions.
    GameObject& bottle = engine.createObject("Bottle");
    bottle.transform().setPosition({-10, 0.5f, 0});
    bottle.addComponent<BoxCollider>().size = {0.4f, 1, 0.4f};
    auto& body = bottle.addComponent<Rigidbody>();
    body.isKinematic = true;
    body.detectCollisions = false;
    // A teleport with its exit, and one without.
    GameObject& exit = engine.createObject("Exit");
    exit.transform().setPosition({30, 1, 4});
    GameObject& portal = engine.createObject("Portal");
    portal.transform().setPosition({-20, 0, 10});
    auto& trigger = portal.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.center = {0, 1, 0};
    trigger.size = {2, 2, 2};
    portal.addComponent<TeleportCylinder>().pointB = exit.ref();
    GameObject& dead = engine.createObject("Dead");
    dead.transform().setPosition({-20, 0, -10});
    dead.addComponent<BoxCollider>().isTrigger = true;
    dead.addComponent<TeleportCylinder>();
    engine.step(Time::kFixedDeltaTime);

    const std::vector<GroundCircle> circles = groundObstacles(engine, yarn);
    const GroundCircle* strip = nullptr;
    for (const GroundCircle& c : circles)
        if (Vector2::distance(c.centre, {5, 0}) < 0.01f) strip = &c;
    ASSERT_NE(strip, nullptr);
    EXPECT_NEAR(strip->radius, 0.5f, 1e-4f);
    EXPECT_NEAR(std::fabs(strip->along.y), 10.0f, 1e-3f) << "along z, half its length";
    EXPECT_NEAR(strip->along.x, 0.0f, 1e-3f);
    for (const GroundCircle& c : circles) EXPECT_GT(Vector2::distance(c.centre, {-10, 0}), 1.0f) << "no bottle";

    const std::vector<GroundJump> jumps = groundJumps(engine);
    ASSERT_EQ(jumps.size(), 1u) << "a teleport without an exit leads nowhere";
    EXPECT_EQ(jumps[0].entry, Vector2(-20, 10));
    EXPECT_EQ(jumps[0].exit, Vector2(30, 4));
}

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

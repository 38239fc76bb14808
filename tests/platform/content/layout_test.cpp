// The geometry of short level documents on its own: where a scatter may put
// things, and points spaced along lines and figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/content/Layout.h"

using namespace yr;
using namespace yr::layout;

namespace {

// Checks the layout geometry with plain specs and points, needing no engine, scene or JSON. A
// ScatterSpec goes through scatter() and an AlongSpec through pointsAlong(), and the results are
// compared with rules or worked positions; shapes and smoothed lines are tested directly.
// Throughout, a Vector2's y stands for the level's z. The scatter recipe below is rebuilt at each
// call, so a test may alter its copy, and its numbers are repeated in the first test, so the two
// must change together.
ScatterSpec woods() {
    ScatterSpec s;
    s.seed = 7;
    // The first test insists on all 120. A larger count or spacing, or wider zones, could leave
    // too little room and make it fail.
    s.count = 120;
    // Centre and full size, not two corners: x runs from -50 to 50 and z from -30 to 30.
    s.area = {Shape::rect({0, 0}, {100, 60})};
    // The band reaches 4 to either side of its line and spans the whole width of the area. That is
    // why the test can check it by z alone, without looking at x.
    s.keepClear = {Shape::circle({0, 0}, 12), Shape::band({{-50, 20}, {50, 20}}, false, 4)};
    s.spacing = 3;
    // Weight, then scale and turn. The first kind leaves its ranges empty and takes the scatter's;
    // the second brings its own, and 90 to 90 leaves it a single turn.
    s.kinds = {ScatterKind{3, {}, {}}, ScatterKind{1, Range{0.5f, 0.6f}, Range{90, 90}}};
    s.scale = {0.8f, 1.2f};
    s.turn = {0, 360};
    return s;
}

TEST(Scatter, ItemsKeepToTheAreaClearOfTheZonesAndApartWithTheirKindsRanges) {
    const ScatterSpec spec = woods();
    const std::vector<Scattered> items = scatter(spec);
    // The bounds on the second kind at the end are worked out for 120 items, so a shorter list
    // stops the test here.
    ASSERT_EQ(items.size(), 120u);
    int second = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Scattered& s = items[i];
        EXPECT_TRUE(spec.area[0].contains(s.at)) << s.at;
        EXPECT_GT(s.at.magnitude(), 12.0f) << s.at;                     // the circle
        EXPECT_GT(std::fabs(s.at.y - 20.0f), 4.0f) << s.at;             // the band along z = 20
        // Compares each item only with those before it, which covers every pair once: 120 * 119 /
        // 2 = 7140 checks. Exactly 3 apart is allowed.
        for (size_t k = 0; k < i; ++k) EXPECT_GE(Vector2::distance(s.at, items[k].at), 3.0f);
        // The kind is an index into the spec's list, so 1 is the second entry.
        if (s.kind == 1) {
            ++second;
            EXPECT_GE(s.scale, 0.5f);  // its own ranges, not the scatter's
            EXPECT_LE(s.scale, 0.6f);
            // Exact equality holds because both ends of the range are 90.
            EXPECT_EQ(s.turn, 90.0f);
        } else {
            EXPECT_GE(s.scale, 0.8f);
            EXPECT_LE(s.scale, 1.2f);
            EXPECT_GE(s.turn, 0.0f);
            EXPECT_LE(s.turn, 360.0f);
        }
    }
    // Weights 3 : 1, so about a quarter of the second kind.
    EXPECT_GT(second, 15);
    // A quarter of 120 is 30. With independent draws the spread is about 4.7, so these bounds lie
    // some three spreads away on either side.
    EXPECT_LT(second, 45);
}

TEST(Scatter, TheSeedAloneDecidesTheLayout) {
    // Each call gets a spec of its own, so equal results cannot come from a shared object.
    const std::vector<Scattered> a = scatter(woods()), b = scatter(woods());
    // Guards the loop, which uses the size of a to index b.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Compared without tolerance: the same seed must give the same floats, not merely close
        // ones.
        EXPECT_EQ(a[i].at.x, b[i].at.x);
        EXPECT_EQ(a[i].at.y, b[i].at.y);
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].scale, b[i].scale);
    }
    ScatterSpec other = woods();
    other.seed = 8;
    // One differing coordinate is enough to show that the seed is used; an ignored seed would give
    // the same first item again.
    EXPECT_NE(scatter(other)[0].at.x, a[0].at.x);
}

TEST(Scatter, AFullAreaGivesFewerItemsThanAsked) {
    // Points 6 apart in a 10 x 10 square: no more than its four corners hold.
    ScatterSpec s;
    // No kinds are set in this spec, so placing has to work with an empty list of them.
    s.count = 9;
    s.area = {Shape::rect({0, 0}, {10, 10})};
    s.spacing = 6;
    const size_t placed = scatter(s).size();
    // The first item has no neighbour to keep away from and no zone is set yet, so at least one
    // must fit.
    EXPECT_GE(placed, 1u);
    EXPECT_LE(placed, 4u);
    // Nothing fits where the zones cover the whole area.
    s.keepClear = {Shape::circle({0, 0}, 8)};
    // The square's corners lie about 7.07 from its centre, inside the circle of 8, so no point is
    // left. An empty result is the answer, not an error.
    EXPECT_TRUE(scatter(s).empty());
}

TEST(Shapes, RectsRingsAndBandsHoldWhatTheySay) {
    struct Case {
        const char* what;
        Shape shape;
        Vector2 p;
        bool inside;
    };
    // A rect is a centre and a full size: 10 + 4 / 2 puts the edge at x = 12, and the edge belongs
    // to it. A circle's third number is the inner radius of a ring. The two triangle rows use one
    // point, (5, 5.5), about 0.35 from the diagonal that only the closed band has and at least 5
    // from the other sides.
    const Case cases[] = {
        {"rect, on its edge", Shape::rect({10, 0}, {4, 2}), {12, 1}, true},
        {"rect, just past it", Shape::rect({10, 0}, {4, 2}), {12.01f, 0}, false},
        {"disc, its centre", Shape::circle({0, 0}, 5), {0, 0}, true},
        {"ring, its hole", Shape::circle({0, 0}, 5, 3), {0, 2.9f}, false},
        {"ring, between", Shape::circle({0, 0}, 5, 3), {0, -4}, true},
        {"ring, outside", Shape::circle({0, 0}, 5, 3), {4, 4}, false},
        {"open band, near its middle", Shape::band({{0, 0}, {10, 0}}, false, 1), {5, 0.9f}, true},
        {"open band, past its end", Shape::band({{0, 0}, {10, 0}}, false, 1), {11.5f, 0}, false},
        {"open band, across its missing side", Shape::band({{0, 0}, {10, 0}, {10, 10}}, false, 1), {5, 5.5f}, false},
        {"closed band, along its closing side", Shape::band({{0, 0}, {10, 0}, {10, 10}}, true, 1), {5, 5.5f}, true},
        {"band of one point is a disc", Shape::band({{3, 3}}, false, 2), {4, 4}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shape.contains(c.p), c.inside) << c.what;
}

// Drops the directions and keeps the order, so that results can be compared with plain points.
std::vector<Vector2> at(const std::vector<AlongPoint>& points) {
    std::vector<Vector2> out;
    for (const AlongPoint& p : points) out.push_back(p.at);
    return out;
}

TEST(Along, PointsAreSpacedEvenlyInLineOrder) {
    // The closing side from (0, 4) back to (0, 0) comes from the flag, not from a repeated point,
    // and brings the length to 16.
    const Line square{{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true};
    const Line bar{{{0, 0}, {10, 0}}, false};
    struct Case {
        const char* what;
        AlongSpec spec;
        std::vector<Vector2> expected;
    };
    // Specs read lines, spacing, count, corners, with 0 for whichever of spacing and count is not
    // used. A closed line gets as many points as gaps, an open one gets one more. Sharing 8 over
    // 26 units gives 16 * 8 / 26 = 4.9 and 10 * 8 / 26 = 3.1, so 5 and 3: gaps of 3.2 round the
    // square and 5 on the bar. With corners each side is divided by itself, and a side shorter
    // than the spacing stays one gap.
    const Case cases[] = {
        {"closed square of 16, 2 apart: 8 points, none doubled at the start",
         {{square}, 2, 0, false},
         {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {0, 4}, {0, 2}}},
        {"open bar of 10, about 3 apart: evened to 3.33 with both ends",
         {{bar}, 3, 0, false},
         {{0, 0}, {10.0f / 3, 0}, {20.0f / 3, 0}, {10, 0}}},
        {"a count shared by length: 16 and 10 units take 5 and 3 of 8",
         {{square, bar}, 0, 8, false},
         {{0, 0}, {3.2f, 0}, {4, 2.4f}, {2.4f, 4}, {0, 3.2f}, {0, 0}, {5, 0}, {10, 0}}},
        {"corners, with the 4-unit sides halved",
         {{square}, 2, 0, true},
         {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {0, 4}, {0, 2}}},
        {"corners of an uneven open line: 6 units cut in three, 1 left whole",
         {{Line{{{0, 0}, {6, 0}, {6, 1}}, false}}, 2, 0, true},
         {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {6, 1}}},
        {"a single point stands alone", {{Line{{{3, 4}}, false}}, 1, 0, false}, {{3, 4}}},
    };
    for (const Case& c : cases) {
        const std::vector<Vector2> got = at(pointsAlong(c.spec));
        // The loop below indexes both lists by the size of one, so a difference in length has to
        // stop the test.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-4f) << c.what << " #" << i;
            EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-4f) << c.what << " #" << i;
        }
    }
}

TEST(Along, EachPointKnowsTheWayTheLineRuns) {
    // An L of 8 units gives points at (0, 0), (2, 0), (4, 0), (4, 2) and (4, 4). The third sits on
    // the corner, where two ways meet, and is not checked for either.
    const std::vector<AlongPoint> p = pointsAlong({{Line{{{0, 0}, {4, 0}, {4, 4}}, false}}, 2, 0, false});
    ASSERT_EQ(p.size(), 5u);
    EXPECT_NEAR(p[0].direction.x, 1, 1e-5f);  // along +x first...
    EXPECT_NEAR(p[3].direction.y, 1, 1e-5f);  // ...then along +z
    EXPECT_NEAR(p[4].direction.y, 1, 1e-5f);  // the end keeps the last way
}

TEST(Along, ASmoothLinePassesThroughEveryPointAndStaysClosed) {
    const Line zigzag{{{0, 0}, {10, 4}, {20, -4}, {30, 0}, {15, 20}}, true};
    const Line s = smoothed(zigzag, 8);
    EXPECT_TRUE(s.closed);
    // Five points in a closed line make five sides, each cut into 8: 40 points, with none repeated
    // at the end.
    ASSERT_EQ(s.points.size(), zigzag.points.size() * 8);
    // Each side starts with its original point, so those are found at 0, 8, 16, 24 and 32.
    for (size_t i = 0; i < zigzag.points.size(); ++i) {
        EXPECT_NEAR(s.points[i * 8].x, zigzag.points[i].x, 1e-3f);
        EXPECT_NEAR(s.points[i * 8].y, zigzag.points[i].y, 1e-3f);
    }
    // It bends between the points instead of cutting straight across: the
    // middle of the first side lies off the straight line.
    EXPECT_GT(distanceToLine(s.points[4], {zigzag.points[0], zigzag.points[1]}, false), 0.1f);
    // ...but not far off, as a loop that overshoots would.
    for (Vector2 p : s.points) EXPECT_LT(distanceToLine(p, zigzag.points, true), 4.0f);
}

}  // namespace

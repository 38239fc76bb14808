#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Random.h"
#include "track/PathUtil.h"

using namespace yr;

TEST(PathUtil, NearestPointTable) {
    struct Case {
        const char* what;
        std::vector<Vector3> path;
        Vector3 position;
        Vector3 expected;
        int index;
    } cases[] = {
        {"empty path", {}, {1, 2, 3}, {0, 0, 0}, -1},
        {"all farther than 100", {{200, 0, 0}, {0, 0, 150}}, {0, 0, 0}, {0, 0, 0}, -1},
        {"exactly 100 is not near enough", {{100, 0, 0}}, {0, 0, 0}, {0, 0, 0}, -1},
        {"just under 100", {{99.99f, 0, 0}}, {0, 0, 0}, {99.99f, 0, 0}, 0},
        {"equal distances: earliest wins", {{5, 0, 0}, {-5, 0, 0}, {0, 5, 0}}, {0, 0, 0}, {5, 0, 0}, 0},
        {"nearest in 3D", {{3, 0, 0}, {0, 2, 0}, {0, 0, 2.5f}}, {0, 0, 0}, {0, 2, 0}, 1},
        {"repeated point: first occurrence", {{1, 0, 0}, {9, 0, 0}, {1, 0, 0}}, {1.1f, 0, 0}, {1, 0, 0}, 0},
        {"origin is an ordinary point", {{0, 0, 0}, {50, 0, 0}}, {1, 0, 0}, {0, 0, 0}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Vector3 got = PathUtil::GetClosestPointOnPath(c.position, c.path);
        EXPECT_TRUE(got.exactlyEquals(c.expected)) << got;
        EXPECT_EQ(PathUtil::GetClosestIndexOnPath(c.position, c.path), c.index);
        PathIndex cells;
        cells.build(c.path);
        EXPECT_EQ(cells.closestIndex(c.position, c.path), c.index);
    }
}

TEST(PathIndex, FindsWhatTheWalkFindsAnywhereOnALongSelfCrossingPath) {
    // 8,000 points on a figure of eight over hills, which crosses itself (so
    // cells hold points of both passes), with a stretch where the racer stood
    // still (repeated points); asked from the path, beside it, anywhere over
    // it, at cell corners, off the grid and more than 100 units away.
    std::vector<Vector3> path;
    for (int i = 0; i < 8000; ++i) {
        const float t = float(i) / 8000.0f * 6.2831853f;
        path.push_back({300 * std::sin(t), 2 * std::sin(7 * t), 150 * std::sin(2 * t)});
    }
    for (int i = 4000; i < 4010; ++i) path[size_t(i)] = path[3999];
    PathIndex cells;
    cells.build(path);
    ASSERT_TRUE(cells.covers(path));
    Random random(7);
    const float c = cells.cellSize();
    int differences = 0, found = 0;
    for (int q = 0; q < 4000; ++q) {
        const Vector3 onPath = path[size_t(random.range(0, 8000))];
        Vector3 at = onPath;
        if (q % 4 == 0) at += Vector3{random.range(-3.0f, 3.0f), 0, random.range(-3.0f, 3.0f)};
        if (q % 4 == 1) at = {random.range(-420.0f, 420.0f), random.range(-5.0f, 5.0f), random.range(-270.0f, 270.0f)};
        if (q % 4 == 2) at = {c * float(random.range(-130, 130)), 1, c * float(random.range(-70, 70))};
        const int walk = PathUtil::GetClosestIndexOnPath(at, path);
        found += walk >= 0 ? 1 : 0;
        if (cells.closestIndex(at, path) != walk) ++differences;
    }
    EXPECT_EQ(differences, 0);
    EXPECT_GT(found, 2000);  // most asks find a point; the far ones find none
    EXPECT_LT(found, 4000);
}

TEST(PathIndex, TiesAcrossCellsGoToTheEarlierPoint) {
    // The position's own cell holds the later of two points at the same
    // distance; the earlier one sits in the next cell and still wins.
    const float c = PathIndex::kLargestCell;  // two points a unit apart make the largest cells
    const Vector3 at{c * 0.9f, 0, c * 0.5f};
    const std::vector<Vector3> path{{at.x + 0.5f, 0, at.z}, {at.x - 0.5f, 0, at.z}};
    PathIndex cells;
    cells.build(path);
    ASSERT_EQ(cells.cellSize(), c);
    EXPECT_EQ(PathUtil::GetClosestIndexOnPath(at, path), 0);
    EXPECT_EQ(cells.closestIndex(at, path), 0);
}

TEST(PathIndex, APathThatChangedIsWalked) {
    std::vector<Vector3> path{{0, 0, 0}, {10, 0, 0}};
    PathIndex cells;
    cells.build(path);
    path.push_back({20, 0, 0});  // grown: the index no longer covers it
    EXPECT_FALSE(cells.covers(path));
    EXPECT_EQ(cells.closestIndex({19, 0, 0}, path), 2);
    const std::vector<Vector3> other{{19, 0, 0}};
    EXPECT_EQ(cells.closestIndex({19, 0, 0}, other), 0);
}

TEST(PathUtil, TieOfRoundedDistancesGoesToTheEarlierPoint) {
    // A second point whose squared distance is a hair smaller than the
    // first's while the float distances are equal: the rule compares
    // distances, so the first point stays. Search for such a point rather
    // than hard-coding one.
    const Vector3 origin{0, 0, 0};
    const Vector3 first{10, 0, 0};
    const float a = std::nextafter(10.0f, 0.0f);
    bool found = false;
    for (float b = 0.001f; b < 0.01f && !found; b += 1e-6f) {
        float sq = a * a + b * b;
        // With b near 0.002, b * b lifts the sum to the float just below 100, whose root rounds to
        // 10. Comparing squares would pick index 1 in the first order.
        if (sq < 100.0f && std::sqrt(sq) == 10.0f) {
            std::vector<Vector3> path{first, {a, b, 0}};
            EXPECT_EQ(PathUtil::GetClosestIndexOnPath(origin, path), 0);
            std::vector<Vector3> reversed{{a, b, 0}, first};
            EXPECT_EQ(PathUtil::GetClosestIndexOnPath(origin, reversed), 0);
            found = true;
        }
    }
    // Without a hit the checks inside the loop would not have run at all.
    EXPECT_TRUE(found);
}

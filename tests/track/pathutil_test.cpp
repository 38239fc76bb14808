/*
 * Runs the point lookup and the index lookup over the same paths, then looks at ties that only
 * appear once distances are rounded to floats.
 */
#include <gtest/gtest.h>

#include "track/PathUtil.h"

using namespace yr;

// A point counts only when nearer than 100. With none, the point lookup gives the zero vector,
// which the last row shows can also be a real path point, so only index -1 tells the two apart.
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
    }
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

// The last traversed index of a racer on its path.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "racer/Kitten.h"
#include "track/TraverseCalculator.h"

using namespace yr;

namespace {

// Points one unit apart along x, five units off the origin, so only a path
// that says so has a point at the origin.
std::vector<Vector3> straight(int n) {
    std::vector<Vector3> p;
    for (int i = 0; i < n; ++i) p.push_back({float(i), 0, 5});
    return p;
}

// A 30-point path whose point 25 revisits point 3.
std::vector<Vector3> revisiting() {
    auto p = straight(30);
    p[25] = p[3];
    return p;
}

struct Racer {
    Engine engine;
    GameObject& obj = engine.createObject("Racer");
    Kitten& kitten = obj.addComponent<Kitten>();
    TraverseCalculator& calc = obj.addComponent<TraverseCalculator>();
    Racer() {
        // The racer's own behaviour stays off: only its fields are read here.
        kitten.setEnabled(false);
    }
};

TEST(TraverseCalculator, LastTraversedIndexTable) {
    const Vector3 unset{-7, -7, -7};  // the point before the update, to see it kept
    struct Case {
        const char* what;
        std::vector<Vector3> path;
        Vector3 position;
        int lastIndex, lastNextPos, nextPos;
        int expectIndex;
        Vector3 expectPoint;
    } cases[] = {
        {"revisited point, nextPos below 20: the first occurrence, even backwards", revisiting(), {3, 0.2f, 5}, 10, 4, 5, 3, {3, 0, 5}},
        {"revisited point, nextPos 26: the occurrence after the index", revisiting(), {3, 0.2f, 5}, 24, 26, 26, 25, {3, 0, 5}},
        {"revisited point, nextPos 24: the later one lies past it, index kept", revisiting(), {3, 0.2f, 5}, 22, 24, 24, 22, unset},
        {"away from the start the index moves forward", straight(30), {22.1f, 0, 5}, 21, 23, 23, 22, {22, 0, 5}},
        {"the point the racer heads for itself passes", straight(30), {23, 0, 5}, 21, 23, 23, 23, {23, 0, 5}},
        {"away from the start it never moves back", straight(30), {15, 0, 5}, 21, 23, 23, 21, unset},
        {"nor past the point the racer heads for", straight(30), {26, 0, 5}, 21, 23, 23, 21, unset},
        {"nextPos wraps from the last index to 0", straight(30), {2, 0, 5}, 28, 29, 0, 2, {2, 0, 5}},
        {"nextPos drops while still 20 or more: first match", straight(30), {5, 0, 5}, 28, 29, 22, 5, {5, 0, 5}},
        {"empty path keeps the index", {}, {1, 0, 5}, 4, 3, 3, 4, unset},
        {"farther than 100 from every point keeps the index", straight(30), {500, 0, 0}, 4, 3, 3, 4, unset},
        {"farther than 100, a path point at the origin matches", {{3, 0, 0}, {0, 0, 0}}, {500, 0, 0}, 0, 3, 3, 1, {0, 0, 0}},
        {"a point within 1e-5 of the nearest one counts as equal", {{4, 0, 5.000001f}, {4, 0, 5}}, {4, 0, 5}, 0, 0, 1, 0, {4, 0, 5}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Racer r;
        r.kitten.savedPositions = makePath(c.path);
        r.obj.transform().setPosition(c.position);
        r.calc.lastTraversedIndex = c.lastIndex;
        r.calc.lastTraversedPoint = unset;
        r.calc.lastNextPos = c.lastNextPos;
        r.kitten.nextPos = c.nextPos;
        r.calc.UpdateLastTraversedPoints();
        EXPECT_EQ(r.calc.lastTraversedIndex, c.expectIndex);
        EXPECT_TRUE(r.calc.lastTraversedPoint.exactlyEquals(c.expectPoint)) << r.calc.lastTraversedPoint;
        EXPECT_EQ(r.calc.myPreviousLastTraversedIndex, c.lastIndex);
        EXPECT_EQ(r.calc.lastNextPos, c.nextPos);
    }
}

TEST(TraverseCalculator, FollowsTheRacerEveryFrameAndNeedsItsRacer) {
    Racer r;
    auto path = straight(40);
    r.kitten.savedPositions = makePath(path);
    for (int i = 0; i < 40; ++i) {
        r.obj.transform().setPosition(path[size_t(i)] + Vector3{0.1f, 0.3f, 0});
        r.kitten.nextPos = std::min(i + 1, 39);
        r.engine.step(0.02f);
        ASSERT_EQ(r.calc.LastTraversedIndex(), i);
    }
    // Switched off, it stops; the racer's fields stay as they are.
    r.calc.setEnabled(false);
    r.kitten.nextPos = 0;
    r.obj.transform().setPosition(path[2]);
    r.engine.step(0.02f);
    EXPECT_EQ(r.calc.LastTraversedIndex(), 39);

    // Without a racer on its object it has nothing to measure, and says so by
    // doing nothing.
    GameObject& lone = r.engine.createObject("Lone");
    auto& calc = lone.addComponent<TraverseCalculator>();
    r.engine.step(0.02f);
    EXPECT_FALSE(calc.kitten);
    EXPECT_EQ(calc.lastTraversedIndex, 0);
}

}  // namespace

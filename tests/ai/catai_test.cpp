// The competitor's driver on a small level built by code: flat ground, one
// racer with its model, a straight path along +z. The racer's own routines
// stay off, so each test drives the driver's operations itself.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/CatAI.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "racer/Kitten.h"
#include "track/TraverseCalculator.h"

using namespace yr;

namespace {

// Points `step` apart along +z from the origin, at the racer's height.
std::vector<Vector3> straight(int n, float step = 1, float y = 1.13f) {
    std::vector<Vector3> p;
    for (int i = 0; i < n; ++i) p.push_back({0, y, float(i) * step});
    return p;
}

// The racer's body and box come first: the racer looks them up when created.
Kitten& racerParts(GameObject& racer) {
    racer.setTag("Competitor");
    Rigidbody& body = racer.addComponent<Rigidbody>();
    body.mass = 0.1f;
    body.constraints = 80;
    racer.addComponent<BoxCollider>().size = {1.4f, 1.96f, 2.33f};
    return racer.addComponent<Kitten>();
}

struct Level {
    Engine engine;
    GameObject& ground = engine.createObject("Ground");
    GameObject& racer = engine.createObject("Racer");
    GameObject& model = engine.createObject("LUDO", &racer.transform());
    Kitten& kitten = racerParts(racer);
    CatAI* ai = nullptr;
    Rigidbody* body = nullptr;

    explicit Level(std::vector<Vector3> path = straight(200)) {
        ground.setTag("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {600, 1, 600};
        body = racer.getComponent<Rigidbody>();
        kitten.competitor = true;
        kitten.speed = 1;
        kitten.catControls = model.ref();
        kitten.savedPositions = makePath(std::move(path));
        kitten.setEnabled(false);  // only its operations, called by the driver
        ai = &racer.addComponent<CatAI>();
        ai->pathRadius = 3;
        ai->maxStuckTime = 2;
        ai->leanSpeed = 4;
        ai->minLeanVelocity = 1;
        ai->carefulness = 0.5f;
        ai->setEnabled(false);
        ai->PrecalculatePathData(*kitten.savedPositions);
        engine.step(Time::kFixedDeltaTime);  // colliders into the physics world
    }
    // Standing at `position`, facing `yaw` degrees right of +z, moving at
    // `speed` along the facing.
    void pose(Vector3 position, float yaw, float speed) {
        racer.transform().setPosition(position);
        racer.transform().setRotation(Quaternion::euler(0, yaw, 0));
        body->setVelocity(racer.transform().forward() * speed);
    }
    GameObject& rock(Vector3 at, int layer) {
        GameObject& r = engine.createObject("Rock");
        r.transform().setPosition(at);
        r.setLayer(layer);
        r.addComponent<SphereCollider>().radius = 1;
        engine.step(Time::kFixedDeltaTime);
        return r;
    }
    enum class Choice { Brake, Drive, Neither };
    // One physics step's decision.
    Choice decide() {
        const float braked = ai->secondsBraking();
        kitten.emissionModuleBool = false;  // the drive switches the speed cloud on
        ai->UpdateLastTraversedPoints();
        ai->UpdateNextPoints();
        ai->BrakeUnbrakeLogic();
        if (ai->secondsBraking() > braked) return Choice::Brake;
        return kitten.emissionModuleBool ? Choice::Drive : Choice::Neither;
    }
};

const char* nameOf(Level::Choice c) {
    return c == Level::Choice::Brake ? "brake" : c == Level::Choice::Drive ? "drive twice" : "neither";
}

TEST(CatAI, PathDataHasOneEntryPerPointAndARepeatedPointHasNoDirection) {
    struct Case {
        const char* what;
        std::vector<Vector3> path;
        std::vector<float> lengths;
        std::vector<Vector3> normals;
    } cases[] = {
        {"no points: the first entry alone", {}, {0}, {{0, 0, 0}}},
        {"one point", {{1, 2, 3}}, {0}, {{0, 0, 0}}},
        {"a 3-4-5 segment, a repeat, then 6 along z",
         {{0, 0, 0}, {3, 0, 4}, {3, 0, 4}, {3, 0, 10}},
         {0, 5, 0, 6},
         {{0, 0, 0}, {0.6f, 0, 0.8f}, {0, 0, 0}, {0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level level;
        level.ai->PrecalculatePathData(c.path);
        ASSERT_EQ(level.ai->lengths.size(), c.lengths.size());
        ASSERT_EQ(level.ai->normals.size(), c.normals.size());
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            EXPECT_FLOAT_EQ(level.ai->lengths[i], c.lengths[i]) << i;
            EXPECT_TRUE(level.ai->normals[i] == c.normals[i]) << i << ": " << level.ai->normals[i];
        }
    }
}

TEST(CatAI, AngleDirIsTheSideOfTheTargetSeenFromAbove) {
    // Left-handed, y up: facing +z, +x lies to the right.
    struct Case {
        Vector3 fwd, target;
        float side;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, 1},     {{0, 0, 1}, {-1, 0, 0}, -1}, {{0, 0, 1}, {0, 0, 5}, 0},
        {{0, 0, 1}, {0, 0, -5}, 0},    {{0, 0, 1}, {1, 7, 1}, 1},   {{1, 0, 0}, {0, 0, 1}, -1},
        {{0, 0, 0}, {1, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CatAI::AngleDir(c.fwd, c.target, Vector3::up()), c.side) << c.fwd << " " << c.target;
}

TEST(CatAI, LastTraversedIndexFollowsThePlayersRuleForItsOwnRacer) {
    // A 30-point path whose point 25 revisits point 3, and a straight one.
    std::vector<Vector3> revisiting = straight(30);
    revisiting[25] = revisiting[3];
    struct Case {
        const char* what;
        std::vector<Vector3> path;
        float z;
        int lastIndex, lastNextPos, nextPos;
    } cases[] = {
        {"nextPos below 20: the first occurrence, even backwards", revisiting, 3, 10, 4, 5},
        {"nextPos 26: the occurrence after the index", revisiting, 3, 24, 26, 26},
        {"nextPos 24: the later occurrence lies past it, index kept", revisiting, 3, 22, 24, 24},
        {"away from the start it moves forward", straight(30), 22.1f, 21, 23, 23},
        {"but never back", straight(30), 15, 21, 23, 23},
        {"nor past the point it heads for", straight(30), 26, 21, 23, 23},
        {"nextPos wrapped to 0", straight(30), 2, 28, 29, 0},
        {"farther than 100 from every point: kept", straight(30), 500, 4, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level level(c.path);
        auto& player = level.racer.addComponent<TraverseCalculator>();
        level.racer.transform().setPosition({0, 1.13f, c.z});
        level.ai->lastTraversedIndex = player.lastTraversedIndex = c.lastIndex;
        level.ai->lastNextPos = player.lastNextPos = c.lastNextPos;
        level.kitten.nextPos = c.nextPos;
        level.ai->UpdateLastTraversedPoints();
        player.UpdateLastTraversedPoints();
        EXPECT_EQ(level.ai->LastTraversedIndex(), player.LastTraversedIndex());
        EXPECT_EQ(level.ai->lastNextPos, c.nextPos);
    }
}

TEST(CatAI, TheWindowHoldsFortyUnitsOfPathThenTheStartOfTheLoop) {
    struct Case {
        const char* what;
        int points, from;
        std::vector<int> expect;
    } cases[] = {
        // Segments of 1: points 10..49 make 40 units; the wrap scan adds
        // point 0, whose segment is 0 long, and then the budget is spent.
        {"a long path", 200, 10, {}},
        // 15 units to the end, then the whole loop from its start (19 more).
        {"a loop shorter than 40 units", 20, 5, {}},
    };
    cases[0].expect.clear();
    for (int i = 10; i < 50; ++i) cases[0].expect.push_back(i);
    cases[0].expect.push_back(0);
    for (int i = 5; i < 20; ++i) cases[1].expect.push_back(i);
    for (int i = 0; i < 20; ++i) cases[1].expect.push_back(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level level(straight(c.points));
        level.ai->lastTraversedIndex = c.from;
        level.ai->UpdateNextPoints();
        ASSERT_EQ(level.ai->nextPoints.size(), c.expect.size());
        for (size_t i = 0; i < c.expect.size(); ++i)
            EXPECT_TRUE(level.ai->nextPoints[i].exactlyEquals((*level.kitten.savedPositions)[size_t(c.expect[i])])) << i;
    }
}

TEST(CatAI, BrakesWhenTheLookAheadLeavesTheCorridorFromInsideOrAcrossAndDrivesTwiceOtherwise) {
    using Choice = Level::Choice;
    struct Case {
        const char* what;
        Vector3 at;
        float yaw, speed, carefulness;
        Choice expect;
    } cases[] = {
        // Speed 10, carefulness 0.5: the look-ahead point lies 15 ahead.
        {"on the line, heading along it", {0, 1.13f, 20}, 0, 10, 0.5f, Choice::Drive},
        {"on the line, heading off it", {0, 1.13f, 20}, 90, 10, 0.5f, Choice::Brake},
        {"on the line, heading a little off: still in the corridor", {0, 1.13f, 20}, 10, 10, 0.5f, Choice::Drive},
        {"outside the corridor, running on out on its own side", {5, 1.13f, 20}, 90, 10, 0.5f, Choice::Drive},
        {"outside the corridor, running across to the other side", {5, 1.13f, 20}, -90, 10, 0.5f, Choice::Brake},
        {"no look-ahead at all never brakes", {0, 1.13f, 20}, 90, 10, 1, Choice::Drive},
        {"standing still: no look-ahead", {0, 1.13f, 20}, 90, 0, 0.5f, Choice::Drive},
        {"far from every path point: the racer's own drive only", {300, 1.13f, 20}, 0, 10, 0.5f, Choice::Neither},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level level;
        level.ai->carefulness = c.carefulness;
        level.pose(c.at, c.yaw, c.speed);
        const Choice got = level.decide();
        EXPECT_EQ(got, c.expect) << nameOf(got);
    }
    Level asleep;
    asleep.kitten.sleeping = true;
    asleep.pose({0, 1.13f, 20}, 90, 10);
    EXPECT_EQ(asleep.decide(), Choice::Neither) << "a sleeping racer";
}

TEST(CatAI, BrakesForWhatLiesOnTheObstacleLayerWithinTheLookAhead) {
    using Choice = Level::Choice;
    struct Case {
        const char* what;
        float distance;
        int layer;
        Choice expect;
    } cases[] = {
        {"an obstacle 6 ahead, within the 15 of look-ahead", 6, layers::Obstacle, Choice::Brake},
        {"the same rock on the default layer", 6, layers::Default, Choice::Drive},
        {"an obstacle beyond the look-ahead", 20, layers::Obstacle, Choice::Drive},
        {"an obstacle the rays ignore", 6, layers::IgnoreRaycast, Choice::Drive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level level;
        level.rock({0, 1.13f, 20 + c.distance}, c.layer);
        level.pose({0, 1.13f, 20}, 0, 10);
        EXPECT_EQ(level.decide(), c.expect);
        EXPECT_EQ(level.ai->secondsBrakingForObstacles() > 0, c.expect == Choice::Brake);
    }
}

TEST(CatAI, TheLeanTargetIsThreeTimesTheMissedAngleTowardsThePathAndIsLimited) {
    struct Case {
        float yaw;
        float expect;  // futureLeanAngle
    } cases[] = {
        {0, 0}, {20, 60}, {-20, -60}, {90, 270}, {130, 360}, {-130, -360}, {180, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        Level level;
        level.pose({0, 1.13f, 20}, c.yaw, 10);
        level.decide();
        level.ai->LeanCalculations();
        EXPECT_NEAR(level.ai->futureLeanAngle, c.expect, 0.05f);
    }
}

TEST(CatAI, TheLeanEasesTowardsItsTargetAndBackWhenSlowAndIsHandedToTheRacer) {
    Level level;
    level.pose({0, 1.13f, 20}, 20, 10);
    level.decide();
    level.ai->LeanCalculations();  // target 60; the lean eased towards the old target, 0
    EXPECT_FLOAT_EQ(level.ai->leanAngle, 0);
    level.ai->LeanCalculations();  // 4 % of the way: 2.4
    EXPECT_NEAR(level.ai->leanAngle, 2.4f, 1e-4f);
    // The racer gets it: angle / 360 × -0.3 of displacement.
    level.ai->Lean();
    EXPECT_NEAR(level.kitten.displaceAmount, 2.4f / 360 * -0.3f, 1e-6f);
    // Slower than minLeanVelocity: back towards 0 by the same share.
    level.body->setVelocity(Vector3(0, 0, 0.5f));
    level.ai->LeanCalculations();
    EXPECT_NEAR(level.ai->leanAngle, 2.4f * 0.96f, 1e-4f);
    // A ram or a scratch keeps the lean from the racer.
    level.kitten.displaceAmount = 0;
    for (bool* attack : {&level.ai->ramming, &level.ai->scratching}) {
        *attack = true;
        level.ai->Lean();
        EXPECT_EQ(level.kitten.displaceAmount, 0);
        *attack = false;
    }
}

// The driver in the frame: its hooks as the engine calls them.
struct Running : Level {
    Running() {
        ai->setEnabled(true);
        body->isKinematic = true;  // held in place: it stands still
    }
    bool onGround = true;  // the held body touches nothing, so say where it is
    void seconds(float s) {
        for (int i = 0; i < int(s / Time::kFixedDeltaTime + 0.5f); ++i) {
            kitten.grounded = onGround;
            engine.step(Time::kFixedDeltaTime);
        }
    }
};

TEST(CatAI, StandingStillForMaxStuckTimePushesTheRacerSidewaysOnTheGroundOnly) {
    Running r;
    r.seconds(1.9f);
    EXPECT_TRUE(r.ai->stuck);
    EXPECT_EQ(r.ai->stuckPushes(), 0);
    r.seconds(0.2f);
    EXPECT_EQ(r.ai->stuckPushes(), 1);
    EXPECT_LT(r.ai->stuckTime, 0.1f) << "the wait starts again";
    // In the air: no push, but the wait still starts again.
    r.onGround = false;
    r.seconds(2.1f);
    EXPECT_EQ(r.ai->stuckPushes(), 1);
    EXPECT_LT(r.ai->stuckTime, 0.25f) << "restarted about 2 s after the push";
    // Attacking counts as moving; sleeping stops the checks.
    r.onGround = true;
    r.ai->throwingRanged = true;
    r.seconds(3);
    EXPECT_FALSE(r.ai->stuck);
    EXPECT_EQ(r.ai->stuckPushes(), 1);
    r.ai->throwingRanged = false;
    r.kitten.sleeping = true;
    r.seconds(3);
    EXPECT_EQ(r.ai->stuckPushes(), 1);
    EXPECT_EQ(r.ai->secondsBraking(), 0) << "no decisions while asleep";
}

TEST(CatAI, TheSidewaysPushIsThreeHundredToARandomSide) {
    // swipeCat pushes with 0.1 of the amount along the racer's left: a
    // sideways speed of 300 × 0.1 × 0.02 s / 0.1 mass = 6 units/s.
    bool left = false, right = false;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        Level level;
        level.engine.random().setSeed(seed);
        level.ai->setEnabled(true);
        level.kitten.grounded = true;
        level.ai->stuck = true;
        level.ai->stuckTime = 5;
        level.ai->MoveIfStuck();
        level.engine.step(Time::kFixedDeltaTime);
        const float sideways = Vector3::dot(level.body->velocity(), level.racer.transform().right());
        EXPECT_NEAR(std::fabs(sideways), 6, 0.6f) << seed;
        (sideways > 0 ? right : left) = true;
    }
    EXPECT_TRUE(left && right) << "one side only over six seeds";
}

TEST(CatAI, PreparesThePathOnceWhenItArrivesAndFindsTheCollectiblesOnItsFirstRun) {
    Level level(std::vector<Vector3>{});
    level.ai->lengths.clear();
    level.ai->normals.clear();
    GameObject& coin = level.engine.createObject("Coin");
    coin.setTag("Coin");
    GameObject& crate = level.engine.createObject("Sabotage");
    level.kitten.sleeping = true;
    level.ai->setEnabled(true);
    level.engine.step(Time::kFixedDeltaTime);
    EXPECT_TRUE(level.ai->lengths.empty()) << "no path yet: nothing to prepare";
    ASSERT_EQ(level.ai->collectibles.size(), 2u);
    EXPECT_EQ(level.ai->collectibles[0].get(), &coin);
    EXPECT_EQ(level.ai->collectibles[1].get(), &crate);

    level.kitten.savedPositions = makePath(straight(12));
    level.engine.step(Time::kFixedDeltaTime);
    EXPECT_EQ(level.ai->lengths.size(), 12u);
    level.kitten.savedPositions = makePath(straight(30));
    level.engine.step(Time::kFixedDeltaTime);
    EXPECT_EQ(level.ai->lengths.size(), 12u) << "prepared once per level";
    // Its frame work keeps to what it prepared and never reads past it.
    level.kitten.sleeping = false;
    level.engine.step(Time::kFixedDeltaTime);
    ASSERT_FALSE(level.ai->nextPoints.empty());
    for (Vector3 p : level.ai->nextPoints) EXPECT_LT(p.z, 12) << "a point it never prepared";
}

}  // namespace

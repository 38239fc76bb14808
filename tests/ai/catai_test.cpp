// The competitor's driver on a small level built by code: flat ground, one
// racer with its model, a straight path along +z. The racer's own routines
// stay off, so each test drives the driver's operations itself.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/CatAI.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "racer/Kitten.h"
#include "track/TraverseCalculator.h"

using namespace yr;

namespace {

// Points `step` apart along +z from the origin, at the racer's height.
std::vector<Vector3> straight(int n, float step = 1, float y = 1.13f) {
    // With the default step, point i lies at z = i, so the tests can read a path index straight
    // off a z coordinate.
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

// Members are initialised in the order they are declared, and that order matters: the engine
// creates the objects, `model` is parented to `racer`, and the initialiser of `kitten` adds the
// racer's components. `ai` and `body` stay null until the constructor body fills them.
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
        // The box is 1 high, so a centre at -0.5 puts the top of the ground at y = 0.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {600, 1, 600};
        body = racer.getComponent<Rigidbody>();
        kitten.competitor = true;
        kitten.speed = 1;
        kitten.catControls = model.ref();
        kitten.savedPositions = makePath(std::move(path));
        kitten.setEnabled(false);  // only its operations, called by the driver
        ai = &racer.addComponent<CatAI>();
        // The expected numbers in the tests rest on these settings: a corridor reaching 3 units
        // from the path, 2 s of standing still before a push, and leaning only above a speed of 1.
        // A change here shifts the results of many cases.
        ai->pathRadius = 3;
        ai->maxStuckTime = 2;
        ai->leanSpeed = 4;
        ai->minLeanVelocity = 1;
        ai->carefulness = 0.5f;
        ai->setEnabled(false);
        // The tests call the driver's operations while it is switched off, so its lengths and
        // normals are filled by hand here, before anything that relies on them runs.
        ai->PrecalculatePathData(*kitten.savedPositions);
        engine.step(Time::kFixedDeltaTime);  // colliders into the physics world
    }
    // Standing at `position`, facing `yaw` degrees right of +z, moving at
    // `speed` along the facing.
    void pose(Vector3 position, float yaw, float speed) {
        racer.transform().setPosition(position);
        racer.transform().setRotation(Quaternion::euler(0, yaw, 0));
        // The velocity is set after the rotation because forward() depends on it. No step is run,
        // so the racer keeps exactly this pose until the test advances the engine.
        body->setVelocity(racer.transform().forward() * speed);
    }
    GameObject& rock(Vector3 at, int layer) {
        GameObject& r = engine.createObject("Rock");
        r.transform().setPosition(at);
        r.setLayer(layer);
        r.addComponent<SphereCollider>().radius = 1;
        // The step brings the new collider into the physics world, where the driver's rays can
        // meet it. It also advances everything else, so a rock has to be placed before a moving
        // racer is posed.
        engine.step(Time::kFixedDeltaTime);
        return r;
    }
    // What the driver itself did in one decision. Neither means it added no brake and no drive,
    // which leaves the racer to its own drive.
    enum class Choice { Brake, Drive, Neither };
    // One physics step's decision.
    Choice decide() {
        // Braking is read off a running total: the value is taken before the decision, and a rise
        // afterwards means that this very step braked.
        const float braked = ai->secondsBraking();
        kitten.emissionModuleBool = false;  // the drive switches the speed cloud on
        // The order matters: the window of next points starts at the last traversed index, so the
        // index has to be brought up to date first, and the brake decision comes after both.
        ai->UpdateLastTraversedPoints();
        ai->UpdateNextPoints();
        ai->BrakeUnbrakeLogic();
        if (ai->secondsBraking() > braked) return Choice::Brake;
        return kitten.emissionModuleBool ? Choice::Drive : Choice::Neither;
    }
};

// Names the choice in a failure message. Drive reads as "drive twice" because the driver's drive
// comes on top of the one the racer does by itself.
const char* nameOf(Level::Choice c) {
    return c == Level::Choice::Brake ? "brake" : c == Level::Choice::Drive ? "drive twice" : "neither";
}

// Entry i describes the segment that ends at point i, so entry 0 is zero. From (0,0,0) to (3,0,4)
// the length is 5 and the direction (3,0,4) / 5 = (0.6, 0, 0.8). A repeated point gives length 0
// and a zero direction rather than a division by zero.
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
        // The constructor has already prepared 200 points, so this second call must replace the
        // old data; appending to it would fail the size checks.
        level.ai->PrecalculatePathData(c.path);
        // The sizes are asserted, not just expected, because the loop below indexes these vectors
        // by the expected count.
        ASSERT_EQ(level.ai->lengths.size(), c.lengths.size());
        ASSERT_EQ(level.ai->normals.size(), c.normals.size());
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            EXPECT_FLOAT_EQ(level.ai->lengths[i], c.lengths[i]) << i;
            EXPECT_TRUE(level.ai->normals[i] == c.normals[i]) << i << ": " << level.ai->normals[i];
        }
    }
}

// Only the side matters, as exactly 1, -1 or 0. Height and distance have no effect, so (1,7,1)
// still gives 1. Straight ahead and straight behind both give 0, as does a zero forward vector.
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
    // Two points now share one position, so a racer at z = 3 is equally near to indexes 3 and 25,
    // and only the rule for choosing between them decides.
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
        // The player's calculator serves as the reference: it sits on the same racer and starts
        // from the same state, so the table needs no expected index. A change to the rule on one
        // side only shows up as a mismatch.
        auto& player = level.racer.addComponent<TraverseCalculator>();
        // The racer is put at the height and x of the path, so its distance to a point is the
        // difference in z alone. At z = 500 the last point, 29, is still 471 away.
        level.racer.transform().setPosition({0, 1.13f, c.z});
        level.ai->lastTraversedIndex = player.lastTraversedIndex = c.lastIndex;
        level.ai->lastNextPos = player.lastNextPos = c.lastNextPos;
        level.kitten.nextPos = c.nextPos;
        level.ai->UpdateLastTraversedPoints();
        player.UpdateLastTraversedPoints();
        EXPECT_EQ(level.ai->LastTraversedIndex(), player.LastTraversedIndex());
        // The remembered nextPos is updated even in the cases where the index itself is kept.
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
    // Each entry counts the segment that ends at it, so the 40 entries 10 to 49 use up 40 units,
    // the one leading into point 10 included.
    for (int i = 10; i < 50; ++i) cases[0].expect.push_back(i);
    cases[0].expect.push_back(0);
    for (int i = 5; i < 20; ++i) cases[1].expect.push_back(i);
    // The 15 units to the end and the 19 of the loop make 34, still short of 40, but the window
    // stops after this single scan from the start and doesn't go round again.
    for (int i = 0; i < 20; ++i) cases[1].expect.push_back(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level level(straight(c.points));
        level.ai->lastTraversedIndex = c.from;
        level.ai->UpdateNextPoints();
        // Checking the size first also catches points added beyond the expected end, which the
        // loop would not notice.
        ASSERT_EQ(level.ai->nextPoints.size(), c.expect.size());
        for (size_t i = 0; i < c.expect.size(); ++i)
            EXPECT_TRUE(level.ai->nextPoints[i].exactlyEquals((*level.kitten.savedPositions)[size_t(c.expect[i])])) << i;
    }
}

// The corridor reaches 3 units from the path. At a yaw of 10 degrees the point 15 ahead is 15 ×
// sin 10° = 2.6 off the line, still inside; at 90 degrees it is 15 off. From x = 5 the look-ahead
// ends at x = 20 on the same side, or at x = -10 when facing left, which crosses the path and
// brakes.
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
    // The same pose brakes in the table when the racer is awake, so sleep alone accounts for the
    // different result here.
    Level asleep;
    asleep.kitten.sleeping = true;
    asleep.pose({0, 1.13f, 20}, 90, 10);
    EXPECT_EQ(asleep.decide(), Choice::Neither) << "a sleeping racer";
}

// Distances are to the rock's centre. With its radius of 1 the near side is 5 ahead in the first
// case and 19 in the third, on either side of the 15 units of look-ahead.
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
        // The rock comes before the pose because placing it runs a physics step, which at a speed
        // of 10 would carry a posed racer 0.2 units forward.
        level.rock({0, 1.13f, 20 + c.distance}, c.layer);
        level.pose({0, 1.13f, 20}, 0, 10);
        EXPECT_EQ(level.decide(), c.expect);
        // The separate count for obstacles shows that the rock was the cause, and not a look-ahead
        // that left the corridor.
        EXPECT_EQ(level.ai->secondsBrakingForObstacles() > 0, c.expect == Choice::Brake);
    }
}

// Turned 20 degrees to the right, the racer misses the path by 20 and the target is 3 × 20 = 60;
// to the left the sign flips. At 130 degrees the product of 390 is cut to 360. A half turn has no
// nearer side, so the target is 0.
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
        // Brings the traversed index and the window of next points up to this pose before the lean
        // is worked out.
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
    // 2.4 / 360 × -0.3 is -0.002: the displacement is tiny and has the opposite sign to the lean.
    EXPECT_NEAR(level.kitten.displaceAmount, 2.4f / 360 * -0.3f, 1e-6f);
    // Slower than minLeanVelocity: back towards 0 by the same share.
    level.body->setVelocity(Vector3(0, 0, 0.5f));
    level.ai->LeanCalculations();
    // 4 % of the remaining lean is taken off, which leaves 2.4 × 0.96 = 2.304. The lean is
    // therefore not zero when the attacks are tried below, and a displacement that stays 0 means
    // something.
    EXPECT_NEAR(level.ai->leanAngle, 2.4f * 0.96f, 1e-4f);
    // A ram or a scratch keeps the lean from the racer.
    level.kitten.displaceAmount = 0;
    // Each flag is raised alone and lowered again, so that either one has to hold the lean back by
    // itself.
    for (bool* attack : {&level.ai->ramming, &level.ai->scratching}) {
        *attack = true;
        level.ai->Lean();
        EXPECT_EQ(level.kitten.displaceAmount, 0);
        *attack = false;
    }
}

// The driver in the frame: its hooks as the engine calls them.
struct Running : Level {
    // The driver's hooks run here, but the racer component stays switched off as Level left it, so
    // the movement seen in these tests doesn't come from the racer's own routines.
    Running() {
        ai->setEnabled(true);
        body->isKinematic = true;  // held in place: it stands still
    }
    bool onGround = true;  // the held body touches nothing, so say where it is
    void seconds(float s) {
        // Half a step is added so that the cast rounds to the nearest count: 1.9 s at 0.02 s is 95
        // steps, even if the float division lands just below it.
        for (int i = 0; i < int(s / Time::kFixedDeltaTime + 0.5f); ++i) {
            kitten.grounded = onGround;
            engine.step(Time::kFixedDeltaTime);
        }
    }
};

TEST(CatAI, StandingStillForMaxStuckTimePushesTheRacerSidewaysOnTheGroundOnly) {
    Running r;
    // 1.9 s falls just short of the 2 s wait, so the racer already counts as stuck but hasn't been
    // pushed. The next 0.2 s cross the limit.
    r.seconds(1.9f);
    EXPECT_TRUE(r.ai->stuck);
    EXPECT_EQ(r.ai->stuckPushes(), 0);
    r.seconds(0.2f);
    EXPECT_EQ(r.ai->stuckPushes(), 1);
    EXPECT_LT(r.ai->stuckTime, 0.1f) << "the wait starts again";
    // In the air: no push, but the wait still starts again.
    r.onGround = false;
    // The wait restarted at about 2.0 s and runs out again at about 4.0 s. This stretch ends at
    // 4.2 s, so roughly 0.2 s are on the clock; without the restart it would show over 2.
    r.seconds(2.1f);
    EXPECT_EQ(r.ai->stuckPushes(), 1);
    EXPECT_LT(r.ai->stuckTime, 0.25f) << "restarted about 2 s after the push";
    // Attacking counts as moving; sleeping stops the checks.
    r.onGround = true;
    r.ai->throwingRanged = true;
    // Three seconds is longer than the 2 s wait, so a driver that still counted as standing still
    // would have pushed by now. The same length is used for the sleep check below.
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
    // The side is drawn from the engine's random numbers. Fixed seeds make the run repeatable, and
    // a fresh Level for each keeps an earlier push out of the measured speed.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        // A plain Level and not Running, whose kinematic body is held in place and couldn't show
        // the push as a speed.
        Level level;
        level.engine.random().setSeed(seed);
        level.ai->setEnabled(true);
        level.kitten.grounded = true;
        level.ai->stuck = true;
        // Well past the 2 s limit, so a single call is enough to push.
        level.ai->stuckTime = 5;
        level.ai->MoveIfStuck();
        // The push shows up as a velocity only once a physics step has been run.
        level.engine.step(Time::kFixedDeltaTime);
        const float sideways = Vector3::dot(level.body->velocity(), level.racer.transform().right());
        EXPECT_NEAR(std::fabs(sideways), 6, 0.6f) << seed;
        (sideways > 0 ? right : left) = true;
    }
    EXPECT_TRUE(left && right) << "one side only over six seeds";
}

TEST(CatAI, PreparesThePathOnceWhenItArrivesAndFindsTheCollectiblesOnItsFirstRun) {
    Level level(std::vector<Vector3>{});
    // The constructor prepares even an empty path, which leaves one entry in each list. Clearing
    // them puts the driver back to the state of having prepared nothing.
    level.ai->lengths.clear();
    level.ai->normals.clear();
    GameObject& coin = level.engine.createObject("Coin");
    coin.setTag("Coin");
    // The crate is given a name but no tag, unlike the coin, and must be found all the same.
    GameObject& crate = level.engine.createObject("Sabotage");
    // Asleep, the driver takes no decisions on the empty path, yet it must still gather
    // collectibles and prepare a path that arrives later.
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
    // From here on the path has 30 points but the prepared data only 12. The steps below check
    // that the driver works within the shorter of the two.
    level.kitten.savedPositions = makePath(straight(30));
    level.engine.step(Time::kFixedDeltaTime);
    EXPECT_EQ(level.ai->lengths.size(), 12u) << "prepared once per level";
    // Its frame work keeps to what it prepared and never reads past it.
    level.kitten.sleeping = false;
    level.engine.step(Time::kFixedDeltaTime);
    // An empty window would let the loop pass without checking anything. Point i lies at z = i, so
    // a z below 12 means an index that was prepared.
    ASSERT_FALSE(level.ai->nextPoints.empty());
    for (Vector3 p : level.ai->nextPoints) EXPECT_LT(p.z, 12) << "a point it never prepared";
}

// --- Hunting coins and crates -----------------------------------------------------------

// A collectible placed relative to the racer at (0, 1.13, 10) facing +z:
// `across` units to its right (so that far off the path), `ahead` in front.
GameObject& collectible(Level& level, const char* tag, float across, float ahead) {
    GameObject& c = level.engine.createObject(std::string(tag) == "Coin" ? "Coin" : "Sabotage");
    c.setTag(tag);
    c.transform().setPosition({across, 1.13f, 10 + ahead});
    // Added straight to the driver's list, because a driver that is switched off doesn't gather
    // collectibles by itself. The order of the calls is the order in which the hunt looks at them,
    // and some tests depend on it.
    level.ai->collectibles.emplace_back(&c);
    return c;
}

// Reach is a straight distance: the coin 3 across and 2 ahead is 3.6 away and is hunted, while 1
// across and 3.9 ahead makes 4.03, which is too far. One within reach but not worth it still
// starts the wait; one on the path, behind or out of reach does not.
TEST(CatAI, HuntsTheFirstCollectibleAheadWithinReachByALeanNearThePathAndASwipeFurtherOut) {
    struct Case {
        const char* what;
        const char* tag;
        float across, ahead;
        float greed, agro;
        bool grounded, asleep;
        PursueType expect;
        bool waits;  // the hunt's wait starts
    } cases[] = {
        {"a coin on the path", "Coin", 0.3f, 2, 3, 0, true, false, PursueType::None, false},
        {"a coin a unit off the path: a lean", "Coin", 1, 2, 3, 0, true, false, PursueType::Lean, true},
        {"a coin exactly half a unit off: a swipe", "Coin", 0.5f, 2, 3, 0, true, false, PursueType::Swipe, true},
        {"a coin three units off: a swipe", "Coin", 3, 2, 3, 0, true, false, PursueType::Swipe, true},
        {"the same in the air: no push", "Coin", 3, 2, 3, 0, false, false, PursueType::Swipe, true},
        {"a coin to the left", "Coin", -3, 2, 3, 0, true, false, PursueType::Swipe, true},
        {"a coin behind", "Coin", 1, -0.5f, 3, 0, true, false, PursueType::None, false},
        {"a coin out of reach", "Coin", 1, 3.9f, 3, 0, true, false, PursueType::None, false},
        {"no greed: not worth it", "Coin", 1, 2, 0, 3, true, false, PursueType::None, true},
        {"a crate weighs by agro", "SabotageElement", 1, 2, 0, 3, true, false, PursueType::Lean, true},
        {"no agro: a crate is not worth it", "SabotageElement", 1, 2, 3, 0, true, false, PursueType::None, true},
        {"asleep", "Coin", 1, 2, 3, 0, true, true, PursueType::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level level;
        // The weight is a random roll of 1 to 9 scaled by greed or agro, and 3 is enough to hunt.
        // A factor of 3 therefore succeeds on any roll and 0 on none, so these cases don't depend
        // on the seed.
        level.ai->greed = c.greed;
        level.ai->agro = c.agro;
        level.ai->collectibleNotInterestTime = 3;
        level.ai->coinLeanTime = 0.6f;
        level.ai->swipeStrength = 150;
        level.kitten.grounded = c.grounded;
        level.kitten.sleeping = c.asleep;
        level.pose({0, 1.13f, 10}, 0, 0);
        GameObject& coin = collectible(level, c.tag, c.across, c.ahead);
        level.ai->CollectibleHunt();
        EXPECT_EQ(level.ai->pursueType, c.expect);
        EXPECT_EQ(level.ai->targetCollectible.get(), c.expect == PursueType::None ? nullptr : &coin);
        EXPECT_EQ(level.ai->collectibleTimer, c.waits ? 3 : 0);
        EXPECT_EQ(level.ai->leanTimer, c.expect == PursueType::Lean ? 0.6f : 0);
        // Lets a push turn into a speed before the sideways velocity is read.
        level.engine.step(Time::kFixedDeltaTime);
        const float sideways = Vector3::dot(level.body->velocity(), level.racer.transform().right());
        // The product is positive when the speed and the offset point to the same side, so one
        // check serves coins on the right and on the left.
        if (c.expect == PursueType::Swipe && c.grounded)
            EXPECT_GT(sideways * c.across, 0.5f) << "pushed towards it: " << sideways;
        else
            EXPECT_NEAR(sideways, 0, 1e-3f) << "no push";
        if (c.expect == PursueType::Lean) {
            // The racer was posed standing still, and below minLeanVelocity the lean would only
            // ease back to 0. A speed of 5 makes the driver set a target.
            level.body->setVelocity({0, 0, 5});
            level.ai->LeanCalculations();
            EXPECT_EQ(level.ai->futureLeanAngle, -300) << "a coin on the right: leans right";
        }
    }
}

TEST(CatAI, AHuntIsWorthItFromAWeightOfThreeAndTheNearestPathEntryBlocksTheRest) {
    // greed 1: the weight is the roll itself, 1 to 9; from 3 on it is hunted.
    bool hunted = false, passed = false;
    // No particular sequence of rolls is assumed: the weight found for each seed decides what is
    // expected of it, and the two flags make sure that both outcomes came up.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Level level;
        level.engine.random().setSeed(seed);
        level.ai->greed = 1;
        level.ai->collectibleNotInterestTime = 3;
        level.pose({0, 1.13f, 10}, 0, 0);
        collectible(level, "Coin", 3, 2);
        level.ai->CollectibleHunt();
        // Asserted because the weight is read from the first entry just below.
        ASSERT_EQ(level.ai->nearbyCollectibles.size(), 1u);
        const float w = level.ai->nearbyCollectibles[0].second;
        EXPECT_TRUE(w >= 1 && w <= 9 && w == std::floor(w)) << w;
        EXPECT_EQ(level.ai->pursueType != PursueType::None, w >= 3) << "weight " << w;
        (w >= 3 ? hunted : passed) = true;
    }
    EXPECT_TRUE(hunted && passed) << "twelve seeds gave rolls on one side of 3 only";

    // A coin on the path, first in the list, clears the target and hides a
    // good one further down the list.
    Level level;
    level.ai->greed = 3;
    level.pose({0, 1.13f, 10}, 0, 0);
    collectible(level, "Coin", 0.2f, 1);
    GameObject& offPath = collectible(level, "Coin", 3, 2);
    // A target and a pursuit are set beforehand, so that the nulls expected afterwards prove that
    // the hunt cleared them and not merely that it found nothing.
    level.ai->targetCollectible = &offPath;
    level.ai->pursueType = PursueType::Swipe;
    level.ai->CollectibleHunt();
    EXPECT_EQ(level.ai->targetCollectible.get(), nullptr);
    EXPECT_EQ(level.ai->pursueType, PursueType::None);
    EXPECT_TRUE(level.ai->nearbyCollectibles.empty());
    // A taken one is skipped.
    level.ai->collectibles[0]->setActive(false);
    level.ai->CollectibleHunt();
    EXPECT_EQ(level.ai->targetCollectible.get(), &offPath);
}

TEST(CatAI, TheHuntsWaitRunsDownAndLetsGoOfTheTargetWhenItEnds) {
    Level level;
    GameObject& coin = collectible(level, "Coin", 3, 2);
    level.ai->targetCollectible = &coin;
    // Two steps of 0.03 s run this down: the first leaves 0.02, and the second would take it to
    // -0.01 but must stop at exactly 0. The target is released only at that point.
    level.ai->collectibleTimer = 0.05f;
    level.engine.step(0.03f);
    level.ai->RunCollectibleTimer();
    EXPECT_NEAR(level.ai->collectibleTimer, 0.02f, 1e-6f);
    EXPECT_EQ(level.ai->targetCollectible.get(), &coin);
    level.engine.step(0.03f);
    level.ai->RunCollectibleTimer();
    EXPECT_EQ(level.ai->collectibleTimer, 0);
    EXPECT_EQ(level.ai->targetCollectible.get(), nullptr);
}

// --- Temper and attacks ------------------------------------------------------------

// A second racer `ahead` units in front of the driver (negative: behind),
// `across` to its right, facing the same way.
struct Duel : Level {
    GameObject& rival = engine.createObject("Rival");
    Duel(float ahead, float across = 0) {
        rival.setTag("Player");
        rival.addComponent<BoxCollider>().size = {1.4f, 1.96f, 2.33f};
        pose({0, 1.13f, 10}, 0, 0);
        // Held in place, so the racer is still at z = 10 after any number of steps and the
        // distances to the rival stay as the test set them.
        body->isKinematic = true;
        place(ahead, across);
        kitten.collectedElement.name = "BURGER";
    }
    void place(float ahead, float across = 0) {
        rival.transform().setPosition({across, 1.13f, 10 + ahead});
        // The step carries the rival's new position into the physics world, where the driver looks
        // for racers.
        engine.step(Time::kFixedDeltaTime);
    }
    // Runs frames of 1/72 s, so 72 make a second. The meter is run by hand because the driver is
    // switched off; with it switched on, step the engine directly or the meter would run twice a
    // frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.step(1.0f / 72);
            ai->RunAgroMeter();
        }
    }
};

// At agro 1 the meter gains 20 a second and is full after 5 s, which is 360 frames. After 359 it
// stands at about 99.7, still below 100.
TEST(CatAI, TheMeterFillsWithAgroAndStaysStillWhileAsleep) {
    struct Case {
        float agro;
        bool asleep;
        float after5s;
    } cases[] = {{1, false, 100}, {0.5f, false, 50}, {0, false, 0}, {1, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agro);
        Duel duel(30);  // nobody in reach
        duel.ai->agro = c.agro;
        duel.kitten.sleeping = c.asleep;
        duel.frames(359);
        if (c.agro == 1 && !c.asleep) {
            EXPECT_LT(duel.ai->agroMeter, 100);
        }
        duel.frames(1);
        EXPECT_NEAR(duel.ai->agroMeter, c.after5s, 0.01f);
        // Another 400 frames would add about 111 at agro 1, so this checks that the meter stops at
        // 100.
        duel.frames(400);
        EXPECT_LE(duel.ai->agroMeter, 100);
    }
}

TEST(CatAI, AFullMeterRamsARacerAtTheNoseOnlyWithAnObstacleBeyondIt) {
    // The rival's back is 0.17 behind the driver's nose: in the melee fan.
    for (bool rockBeyond : {true, false}) {
        SCOPED_TRACE(rockBeyond ? "a rock beyond" : "open ground");
        Duel duel(2.5f);
        // The burgers that Duel hands out are taken away, so that the full meter isn't spent on a
        // volley instead of a ram.
        duel.kitten.collectedElement.name = "None";
        // With its radius of 1 this rock begins at z = 16, beyond the rival's box, which ends near
        // z = 13.7.
        if (rockBeyond) duel.rock({0, 1.13f, 17}, layers::Obstacle);
        duel.ai->agro = 1;
        duel.ai->agroMeter = 100;
        duel.frames(1);
        ASSERT_EQ(duel.ai->catsInMeleeDistance.size(), 1u);
        EXPECT_EQ(duel.ai->targetCat.get(), &duel.rival);
        EXPECT_EQ(duel.ai->ramming, rockBeyond);
        EXPECT_EQ(duel.ai->obstacleBehind, rockBeyond);
        EXPECT_EQ(duel.ai->rams(), rockBeyond ? 1 : 0);
        EXPECT_EQ(duel.ai->agroMeter, rockBeyond ? 0 : 100) << "a ram empties the meter; none leaves it full";
        if (!rockBeyond) continue;
        // The ram began in the first frame. 71 more frames fall just short of a second, and the
        // two after that go past it.
        duel.frames(71);
        EXPECT_TRUE(duel.ai->ramming);
        duel.frames(2);
        EXPECT_FALSE(duel.ai->ramming) << "a ram lasts a second";
    }
}

// Burgers need the rival ahead and bottles need it behind. After half a second the rival changes
// sides: a driver with agro 0.8 goes on until its 5 charges are gone, while one with 0.3 stops
// after 2 and keeps 3, with its meter still full.
TEST(CatAI, ARangedVolleyByAgroHotHeadsEmptyTheirStockCoolHeadsStopWhenTheTargetIsBehind) {
    struct Case {
        const char* what;
        float agro;
        const char* element;
        float ahead;
        int shotsBeforeMove;     // in the first 0.5 s
        float moveTo;            // then the rival moves here
        int leftAfter2s;         // of 5 charges
        bool meterEmptied;
    } cases[] = {
        {"hot head, burgers, rival ahead then behind", 0.8f, "BURGER", 6, 2, -6, 0, true},
        {"cool head, burgers, rival ahead then behind", 0.3f, "BURGER", 6, 2, -6, 3, false},
        {"cool head, bottles, rival behind then ahead", 0.3f, "MOLOCATCOCKTAIL", -3, 2, 6, 3, false},
        {"hot head, bottles, rival behind then ahead", 0.8f, "MOLOCATCOCKTAIL", -3, 2, 6, 0, true},
        {"electricity: never used", 0.8f, "ELECTRICITY", 2.5f, 0, 2.5f, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Duel duel(c.ahead, std::string(c.element) == "ELECTRICITY" ? 2 : 0);
        duel.kitten.collectedElement.name = c.element;
        duel.kitten.amountOfBurgers = duel.kitten.amountOfCattails = duel.kitten.staticElectricityAmount = 5;
        // Points at the count that the element in hand draws on. Bottles are kept in
        // amountOfCattails.
        int* charges = std::string(c.element) == "BURGER"            ? &duel.kitten.amountOfBurgers
                       : std::string(c.element) == "MOLOCATCOCKTAIL" ? &duel.kitten.amountOfCattails
                                                                      : &duel.kitten.staticElectricityAmount;
        duel.ai->agro = c.agro;
        duel.ai->agroMeter = 100;
        duel.frames(36);
        EXPECT_EQ(5 - *charges, c.shotsBeforeMove);
        // Moved without place(), which would run an extra step. The frames that follow carry the
        // new position into the physics world; 36 + 108 frames make the 2 s of the table.
        duel.rival.transform().setPosition({0, 1.13f, 10 + c.moveTo});
        // The driver stays facing +z whatever a throw turns it to.
        duel.racer.transform().setRotation(Quaternion::identity());
        duel.frames(108);
        EXPECT_EQ(*charges, c.leftAfter2s);
        // Compared with 100 and not with 0, because an emptied meter starts to fill again during
        // the remaining frames.
        EXPECT_EQ(duel.ai->agroMeter < 100, c.meterEmptied);
        if (std::string(c.element) == "ELECTRICITY") {
            // The rival was found within range, so the unused charges are down to the element and
            // not to a lack of targets.
            EXPECT_EQ(duel.ai->catsInSabotageDistance.size(), 1u);
        }
    }
}

TEST(CatAI, NoRacerIsAimedAtThroughAnObstacleAndAVolleyStopsWhileAsleepAndWhenSwitchedOff) {
    {
        Duel duel(6);
        // The rock fills z = 12 to 14, between the driver at 10 and the rival at 16. It is on the
        // default layer, so cover isn't limited to the obstacle layer.
        duel.rock({0, 1.13f, 13}, layers::Default);
        duel.kitten.amountOfBurgers = 5;
        duel.ai->agro = 1;
        duel.ai->agroMeter = 100;
        duel.frames(72);
        EXPECT_EQ(duel.kitten.amountOfBurgers, 5) << "shot through the rock";
        EXPECT_TRUE(duel.ai->catsInSabotageDistance.empty());
    }
    Duel duel(6);
    // Now the engine calls the driver's hooks, so these steps go through the engine alone and not
    // through frames().
    duel.ai->setEnabled(true);
    duel.kitten.amountOfBurgers = 5;
    duel.ai->agro = 1;
    duel.ai->agroMeter = 100;
    // A throw may turn the racer, which would change what counts as ahead. Facing +z is restored
    // after each step of the loops below.
    auto hold = [&] { duel.racer.transform().setRotation(Quaternion::identity()); };
    duel.engine.step(1.0f / 72);
    EXPECT_EQ(duel.kitten.amountOfBurgers, 4);
    duel.kitten.sleeping = true;
    // A full second asleep, in which an awake driver would have thrown again. The volley is only
    // paused: 10 frames after waking, the next burger goes.
    for (int i = 0; i < 72; ++i) duel.engine.step(1.0f / 72), hold();
    EXPECT_EQ(duel.kitten.amountOfBurgers, 4) << "threw while asleep";
    duel.kitten.sleeping = false;
    for (int i = 0; i < 10; ++i) duel.engine.step(1.0f / 72), hold();
    EXPECT_EQ(duel.kitten.amountOfBurgers, 3) << "awake again: the volley goes on";
    duel.ai->setEnabled(false);
    // The flag has to drop as soon as the driver is switched off, before another step runs. The
    // second that follows shows that no throw was left pending.
    EXPECT_FALSE(duel.ai->throwingRanged);
    for (int i = 0; i < 72; ++i) duel.engine.step(1.0f / 72), hold();
    EXPECT_EQ(duel.kitten.amountOfBurgers, 3) << "threw after being switched off";
}

}  // namespace

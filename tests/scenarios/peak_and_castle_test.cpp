// DOGGO PEAK and FINAL CASTLE played as the game plays them: the real scene
// documents, the autopilot at the controller, fixed frame steps. The
// mountain's slope slows a climbing racer, the castle's loop keeps out of its
// walls and goes through the keep by its portals, and the gorge, the moat and
// the ramps act on the racers. Their ten seeded races, their starts and their
// predrawn tracks are held with the other new worlds' in
// shave_ice_pike_lake_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "LevelRun.h"
#include "game/StoredKeys.h"
#include "objects/BoosterRamp.h"
#include "objects/deathGround.h"
#include "platform/physics/Physics.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

constexpr float kTwoMinutes = 120.0f;

// What a racer drives on under a point, by a ray from above that passes
// whatever else stands there.
float groundUnder(Engine& engine, Vector3 p) {
    Vector3 from = p + Vector3(0, 30, 0);
    for (int tries = 0; tries < 6; ++tries) {
        RaycastHit hit;
        if (!physics::raycast(engine, from, Vector3::down(), hit, 80, layers::kPointer)) break;
        if (hit.gameObject->compareTag("Ground")) return hit.point.y;
        from = hit.point + Vector3(0, -0.01f, 0);
    }
    return -1e9f;
}

// The castle drawn by the autopilot: every stretch of the loop keeps out of
// every wall and tower (the yarn rolled round them, through the gates), and
// the loop goes into the keep, which has no gate, by its north portal and
// out by its south one, taking the crystal inside.
TEST(FinalCastle, TheDrawnLoopKeepsOutOfTheWallsAndGoesThroughTheKeepByItsPortals) {
    LevelRun run;
    ASSERT_TRUE(run.load("CASTLE_EASY"));
    Yarn* yarn = run.yarn();
    ASSERT_NE(yarn, nullptr);
    // The walls and towers as they stand: boxes on the ground.
    struct Block {
        const Transform* t;
        Vector3 centre, half;
        std::string name;
    };
    std::vector<Block> blocks;
    for (const char* part : {"OuterWall", "InnerWall", "Keep"}) {
        GameObject* holder = run.engine.find(part);
        ASSERT_NE(holder, nullptr) << part;
        for (Transform* c : holder->transform().children())
            if (auto* box = c->gameObject().getComponent<BoxCollider>(); box && !box->isTrigger)
                blocks.push_back({c, box->center, box->size * 0.5f, c->gameObject().name()});
    }
    ASSERT_GE(blocks.size(), 20u);
    GameObject* keep = run.engine.find("Keep");
    const Vector3 north = keep->findChild("NorthDoor")->transform().position();
    const Vector3 south = keep->findChild("SouthDoor")->transform().position();

    ASSERT_TRUE(run.runUntil([&] { return run.autopilot->loopClosed(); }, kTwoMinutes));
    EXPECT_EQ(yarn->howManyStarStuffCollected, yarn->howManyStarStuff);
    const std::vector<Vector3>& path = *yarn->savedPositions;
    // The yarn's ball (radius 0.5) never overlapped a wall: each recorded
    // point, and the middle of each rolled stretch, lies outside every box
    // grown by the ball's radius.
    auto inside = [&](Vector3 p) -> const Block* {
        for (const Block& b : blocks) {
            const Vector3 l = b.t->inverseTransformPoint(p) - b.centre;
            const Vector3 s = b.t->lossyScale();
            if (std::fabs(l.x) * s.x < b.half.x * s.x + 0.45f && std::fabs(l.z) * s.z < b.half.z * s.z + 0.45f &&
                l.y * s.y < b.half.y * s.y + 0.5f)
                return &b;
        }
        return nullptr;
    };
    size_t intoNorth = path.size(), intoSouth = path.size();
    for (size_t i = 0; i < path.size(); ++i) {
        if (const Block* b = inside(path[i])) ADD_FAILURE() << "point " << i << " in " << b->name;
        if (Vector2::distance({path[i].x, path[i].z}, {north.x, north.z}) < 1e-3f) intoNorth = i;
        if (Vector2::distance({path[i].x, path[i].z}, {south.x, south.z}) < 1e-3f) intoSouth = i;
        if (i == 0 || Vector3::distance(path[i - 1], path[i]) > 2.0f) continue;  // a portal's jump
        if (const Block* b = inside((path[i - 1] + path[i]) * 0.5f)) ADD_FAILURE() << "stretch " << i << " in " << b->name;
    }
    // A portal leaves a point at its middle, and the next point is its exit.
    ASSERT_LT(intoNorth, path.size()) << "the loop never went in by the north door";
    ASSERT_LT(intoSouth, path.size()) << "the loop never came out by the south door";
    EXPECT_LT(intoNorth, intoSouth);
    const Vector3 inside1 = keep->findChild("InsideNorth")->transform().position();
    const Vector3 outside = keep->findChild("OutsideSouth")->transform().position();
    EXPECT_LT(Vector2::distance({path[intoNorth + 1].x, path[intoNorth + 1].z}, {inside1.x, inside1.z}), 0.8f);
    EXPECT_LT(Vector2::distance({path[intoSouth + 1].x, path[intoSouth + 1].z}, {outside.x, outside.z}), 0.8f);
    for (size_t i = intoNorth + 1; i <= intoSouth; ++i) {
        const Vector3 local = keep->transform().inverseTransformPoint(path[i]);
        EXPECT_LE(std::max(std::fabs(local.x), std::fabs(local.z)), 6.0f + 1e-3f) << "point " << i << " left the keep";
    }
}

// On the mountain the loop's far side stands high over its near side, and
// the slope is felt: racers climbing the east side go slower than they come
// down the west side.
TEST(DoggoPeak, TheLoopClimbsTheMountainAndTheRacersClimbSlowerThanTheyComeDown) {
    LevelRun run;
    ASSERT_TRUE(run.load("DOGGO_EASY"));
    ASSERT_TRUE(run.runUntil([&] { return run.autopilot->raceStarted(); }, kTwoMinutes + 10));
    const std::vector<Vector3>& path = *run.player()->savedPositions;
    float low = 1e9f, high = -1e9f;
    for (const Vector3& p : path) low = std::min(low, p.y), high = std::max(high, p.y);
    EXPECT_GT(high - low, 6.0f) << "the shelf over the foot";
    run.takeTheCoinsAway();
    // Every competitor's speed while climbing and while coming down, over a minute.
    double up = 0, down = 0;
    int ups = 0, downs = 0;
    const float until = run.levelTime() + 60;
    while (run.levelTime() < until) {
        run.step();
        for (GameObject* o : run.engine.findObjectsWithTag("Competitor")) {
            const Vector3 v = o->getComponent<Rigidbody>()->velocity();
            const float along = std::hypot(v.x, v.z);
            if (along < 1) continue;
            const float grade = v.y / along;
            if (grade > 0.08f) up += along, ++ups;
            if (grade < -0.08f) down += along, ++downs;
        }
    }
    ASSERT_GT(ups, 200);
    ASSERT_GT(downs, 200);
    EXPECT_LT(up / ups, 0.8 * down / downs) << "uphill " << up / ups << ", downhill " << down / downs;
}

// The drops: a racer falling into DOGGO PEAK's gorge or into the castle's
// moat is put back five units over its next path point; the yarn falling
// in while drawing starts the level again.
TEST(PeakAndCastleDrops, ARacerInTheGorgeOrTheMoatIsPutBackAndTheYarnStartsTheLevelAgain) {
    struct Drops {
        const char* scene;
        std::vector<const char*> zones;  // objects with a kill zone
        bool predrawn;                   // its racers race the predrawn track, with no drawing first
    };
    const Drops cases[] = {{"DOGGO_EASY", {"KillZone"}, false},
                           {"CASTLE_EASY", {"KillZoneWest", "KillZoneNorth"}, false},
                           {"CASTLE_DIFFICULT", {"KillZoneEastNorth"}, true}};
    for (const Drops& d : cases) {
        SCOPED_TRACE(d.scene);
        LevelRun run;
        ASSERT_TRUE(run.load(d.scene));
        // The yarn, some way into the drawing, rolls into each.
        for (const char* name : d.zones) {
            SCOPED_TRACE(name);
            GameObject* zone = run.find(name);
            ASSERT_TRUE(zone && zone->getComponent<deathGround>());
            ASSERT_TRUE(run.runUntil([&] { return run.yarn()->savedPositions->size() > 10; }, 20));
            GameObject* before = &run.yarn()->gameObject();
            before->transform().setPosition(zone->transform().position());
            run.step(3);
            ASSERT_NE(run.yarn(), nullptr);
            EXPECT_NE(&run.yarn()->gameObject(), before) << "the level started again";
            EXPECT_LT(run.levelTime(), 0.1f);
        }
        // A racer on the loop falls into each, a different one each time.
        if (d.predrawn) {
            keys::Predrawn.write(run.engine.prefs(), 1);
            ASSERT_TRUE(run.load(d.scene));
        }
        ASSERT_TRUE(run.runUntil([&] { return run.autopilot->raceStarted(); }, kTwoMinutes + 10));
        std::vector<GameObject*> competitors = run.engine.findObjectsWithTag("Competitor");
        ASSERT_GE(competitors.size(), d.zones.size());
        for (size_t i = 0; i < d.zones.size(); ++i) {
            SCOPED_TRACE(d.zones[i]);
            GameObject* zone = run.find(d.zones[i]);
            ASSERT_NE(zone, nullptr);
            Kitten* cat = competitors[i]->getComponent<Kitten>();
            cat->transform().setPosition(zone->transform().position());
            run.step(3);
            const Vector3 next = (*cat->savedPositions)[size_t(cat->nextPos)];
            EXPECT_LT(Vector3::distance(cat->transform().position(), next + Vector3(0, Kitten::kResetLift, 0)), 0.3f);
        }
    }
}

// The HARD scenes' ramps stand on the loop: a racer driving onto one at its
// racing speed flies towards the aim point and comes down past the ramp.
TEST(PeakAndCastleRamps, ARacerOnARampIsFlungTowardsItsAimAndComesDownPastIt) {
    struct Ramp {
        const char* scene;
        const char* ramp;  // under TrackObjects/Ramps
    };
    for (const Ramp& r : {Ramp{"DOGGO_DIFFICULT", "Kicker"}, Ramp{"DOGGO_DIFFICULT", "SkiJump"},
                          Ramp{"CASTLE_DIFFICULT", "MoatJump"}}) {
        SCOPED_TRACE(std::string(r.scene) + " " + r.ramp);
        LevelRun run;
        keys::Predrawn.write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load(r.scene));
        run.takeTheCoinsAway();
        ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 8.0f));
        GameObject* ramp = run.find("TrackObjects")->findChild(std::string("Ramps/") + r.ramp);
        ASSERT_NE(ramp, nullptr);
        const Vector3 aim = ramp->getComponent<BoosterRamp>()->aimHere->transform().position();
        Kitten* cat = run.find("CompetitorShade")->getComponent<Kitten>();
        cat->sleeping = true;  // nobody steers it off the ramp
        // Driving onto the ramp's low end along its heading at 7 units a second.
        const Vector3 heading = ramp->transform().forward();
        Vector3 flatHeading(heading.x, 0, heading.z);
        flatHeading = flatHeading.normalized();
        Vector3 foot = ramp->transform().position() - flatHeading * 5.0f;
        foot.y = groundUnder(run.engine, foot) + 1.3f;
        cat->transform().setPositionAndRotation(foot, Quaternion::lookRotation(flatHeading, Vector3::up()));
        cat->rigidbody->setVelocity(flatHeading * 7.0f);
        bool falling = false, landed = false;
        float highest = -1e9f;
        for (int i = 0; i < 300 && !landed; ++i) {
            run.step();
            const Vector3 p = cat->transform().position();
            highest = std::max(highest, p.y - groundUnder(run.engine, p));
            const float vy = cat->rigidbody->velocity().y;
            if (vy < -1.0f) falling = true;
            else if (falling && vy > -0.2f) landed = true;
        }
        ASSERT_TRUE(landed);
        const Vector3 p = cat->transform().position();
        EXPECT_GT(highest, 1.5f) << "it flew";
        // Flung the aim's way: it comes down past the ramp, on the line to the aim.
        const Vector3 from = ramp->transform().position();
        const Vector2 toAim = Vector2(aim.x - from.x, aim.z - from.z).normalized();
        const Vector2 flown(p.x - from.x, p.z - from.z);
        EXPECT_GT(Vector2::dot(flown, toAim), 4.0f) << "it came down short of the ramp's far side";
        EXPECT_GT(Vector2::dot(flown.normalized(), toAim), std::cos(25.0f * 3.14159265f / 180)) << "landed at " << p.x << ", " << p.z;
    }
}

}  // namespace

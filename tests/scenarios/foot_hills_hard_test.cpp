// FOOT HILLS HARD played on its real scene: its ramps, teleports, kill zone
// and slicks acting on the yarn the autopilot draws with and on the racers.
#include <gtest/gtest.h>

#include "LevelRun.h"
#include "objects/BoosterRamp.h"
#include "objects/GhostCat.h"
#include "objects/monocatBottle.h"
#include "objects/monocatCattail.h"
#include "game/StoredKeys.h"
#include "platform/physics/Physics.h"
#include "track/PathUtil.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

constexpr const char* kLevel = "SHOEMOUNTAIN_DIFFICULT";
constexpr float kTwoMinutes = 120.0f;

// A fatal failure in SetUp keeps the test body from running, so tests may use the yarn without
// checking it. The racer pointer stays null until race() has been called.
class FootHillsHard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.installed);
        ASSERT_TRUE(run.load(kLevel));
        yarn = run.yarn();
        ASSERT_NE(yarn, nullptr);
    }
    void race() {
        // The wait lasts while the autopilot draws the loop, since the racers only matter once the
        // race has started.
        ASSERT_TRUE(run.runUntil([&] { return run.autopilot->raceStarted(); }, kTwoMinutes));
        cat = run.engine.findWithTag("Competitor")->getComponent<Kitten>();
        ASSERT_NE(cat, nullptr);
    }
    Vector3 at(const char* path) const {
        GameObject* o = run.engine.find("TrackObjects")->findChild(path);
        // ASSERT_NE needs a function returning void, so a missing object is recorded as a failure
        // and the zero vector goes back to the caller.
        EXPECT_NE(o, nullptr) << path;
        return o ? o->transform().position() : Vector3();
    }

    LevelRun run;
    Yarn* yarn = nullptr;
    Kitten* cat = nullptr;
};

}  // namespace

TEST_F(FootHillsHard, TheYarnThroughTheTeleportComesOutAtTheOtherEndAndKeepsRecording) {
    // Waits for a few recorded points, so the teleport acts on a path already under way.
    run.runUntil([&] { return run.autopilot->drawing() && yarn->savedPositions->size() > 4; }, 10);
    const Vector3 in = at("Teleports/CylinderIn"), out = at("Teleports/CylinderOut");
    GameObject& ball = yarn->gameObject();
    const float height = ball.transform().position().y;
    // Entering about 0.36 units off the centre matters: a later point at exactly the centre's x
    // and z then can't be just the spot where the yarn was put.
    ball.transform().setPosition({in.x + 0.3f, height, in.z + 0.2f});
    run.step(3);  // a frame at 72 a second may hold no physics step
    EXPECT_LT(Vector3::distance(ball.transform().position(), out), 1.0f);
    const std::vector<Vector3>& path = *yarn->savedPositions;
    auto centre = std::find_if(path.begin(), path.end(), [&](Vector3 p) {
        return p.x == in.x && p.z == in.z && std::fabs(p.y - height) < 0.05f;
    });
    ASSERT_NE(centre, path.end()) << "a point at the cylinder's centre";
    // Keeps an index, not the iterator, because further recording can grow the vector and
    // invalidate iterators.
    const size_t after = size_t(centre - path.begin());
    run.step(72);
    // More than after + 2 entries means at least two points follow the centre, so reading after +
    // 1 is in range.
    ASSERT_GT(path.size(), after + 2) << "recording goes on";
    EXPECT_LT(Vector3::distance(path[after + 1], out), 1.0f) << "from the exit";
}

TEST_F(FootHillsHard, TheYarnFallingIntoTheRavineRestartsTheLevel) {
    run.runUntil([&] { return yarn->savedPositions->size() > 10; }, 20);
    GameObject* before = &yarn->gameObject();
    before->transform().setPosition(at("Ravine/KillZone") + Vector3(0, 1, 0));
    run.step(3);
    // The restart makes a new yarn, so it is fetched again; the fixture's pointer still refers to
    // the old one.
    Yarn* again = run.yarn();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(&again->gameObject(), before);
    // Three frames at 72 a second are about 0.04 s, so a clock under 0.1 s shows that level time
    // began again.
    EXPECT_LT(run.levelTime(), 0.1f);
    EXPECT_LE(again->savedPositions->size(), 1u);
}

TEST_F(FootHillsHard, ARacerFallingIntoTheRavineIsPutBackAboveItsNextPoint) {
    race();
    cat->transform().setPosition(at("Ravine/KillZone") + Vector3(0, 1, 0));
    const Vector3 fell = cat->transform().position();
    run.step(3);
    ASSERT_GT(cat->transform().position().y, fell.y + 5);
    // The index is read after the steps, so it names the point the racer heads for once it has
    // been put back.
    const Vector3 next = (*cat->savedPositions)[size_t(cat->nextPos)];
    EXPECT_LT(Vector3::distance(cat->transform().position(), next + Vector3(0, 5, 0)), 0.2f);
}

TEST_F(FootHillsHard, ARacerOnTheRampFliesTheRavineAndLandsNearTheAimPoint) {
    race();
    GameObject* ramp = run.engine.find("TrackObjects")->findChild("Ravine/RampOverTheRavine");
    ASSERT_NE(ramp, nullptr);
    const Vector3 aim = ramp->getComponent<BoosterRamp>()->aimHere->transform().position();
    const Vector3 foot = ramp->transform().position() + Vector3(-3.0f, 0, 0);
    // Driving east at its racing speed onto the ramp's low end.
    cat->sleeping = true;  // nobody steers it off the ramp
    // A yaw of 90 degrees turns forward from +z to +x, in line with the velocity set next.
    cat->transform().setPositionAndRotation(foot + Vector3(0, 0.6f, 0), Quaternion::euler(0, 90, 0));
    cat->rigidbody->setVelocity({7, 0, 0});
    // Landed: falling, then stopped falling.
    bool falling = false, landed = false;
    float highest = -1e9f;
    for (int i = 0; i < 300 && !landed; ++i) {
        run.step();
        highest = std::max(highest, cat->transform().position().y);
        const float vy = cat->rigidbody->velocity().y;
        // Two thresholds keep level driving or the top of the arc from counting as a landing:
        // speeds of 3, 0, -2, -0.1 land only at the last, because -2 had to come first.
        if (vy < -1.0f) falling = true;
        else if (falling && vy > -0.2f) landed = true;
    }
    ASSERT_TRUE(landed);
    const Vector3 p = cat->transform().position();
    EXPECT_GT(highest, ramp->transform().position().y + 1.5f) << "it flew";
    EXPECT_GT(p.y, 2.0f) << "on the far rim, not in the ravine";
    // Height is left out here; only the distance over the ground to the aim point counts.
    EXPECT_LT(Vector2::distance({p.x, p.z}, {aim.x, aim.z}), 4.0f) << "landed at " << p.x << ", " << p.z;
}

TEST_F(FootHillsHard, ACrateGivesBottlesWhoseSlickSpinsARacerAndShrinksAwayAfterItsTime) {
    race();
    std::vector<GameObject*> cats = run.engine.findObjectsWithTag("Competitor");
    ASSERT_GE(cats.size(), 2u);
    Kitten& thrower = *cats[0]->getComponent<Kitten>();
    Kitten& victim = *cats[1]->getComponent<Kitten>();
    GameObject* crate = run.engine.findWithTag("SabotageElement");
    ASSERT_NE(crate, nullptr);

    // Through a crate: bottles, not burgers.
    thrower.sleeping = true;
    // Starting from zero makes the later burger count show what the crate gave.
    thrower.amountOfBurgers = 0;
    thrower.transform().setPosition(crate->transform().position() + Vector3(0, 1, 0));
    run.step(3);
    EXPECT_FALSE(crate->activeSelf());
    EXPECT_EQ(thrower.collectedElement.name, "MOLOCATCOCKTAIL");
    EXPECT_EQ(thrower.amountOfCattails, 2);
    EXPECT_EQ(thrower.amountOfBurgers, 0);

    // Dropped on the open meadow, the bottle leaves two slicks behind the racer.
    thrower.transform().setPositionAndRotation({0, 3.5f, -10}, Quaternion::euler(0, 90, 0));
    thrower.rigidbody->setVelocity(Vector3::zero());
    run.step(36);
    thrower.throwMonocatCattail();
    EXPECT_EQ(thrower.amountOfCattails, 1);
    ASSERT_TRUE(thrower.cattail.get()) << "the racer keeps the bottle it threw last";
    // A Ref reads as null once its object is destroyed, which is how the break is noticed below; a
    // raw pointer would dangle.
    Ref<GameObject> bottle = thrower.cattail->gameObject().ref();
    ASSERT_TRUE(run.runUntil([&] { return run.engine.findObjectsOfType<monocatCattail>().size() == 2; },
                             run.levelTime() + 5));
    EXPECT_FALSE(bottle.get()) << "broken on the ground";
    Ref<GameObject> slick = run.engine.findObjectsOfType<monocatCattail>().front()->gameObject().ref();
    // The thrower faces +x, so behind it means a smaller x.
    EXPECT_LT(slick->transform().position().x, thrower.transform().position().x - 1.2f) << "behind its tail";

    // Another racer driving through spins.
    victim.sleeping = true;
    const Vector3 onIt = slick->transform().position();
    // Starting 3 units short at 4 units a second, the racer reaches the slick after about 0.75 s,
    // within the 72 frames watched.
    victim.transform().setPosition(onIt + Vector3(0, 1.2f, -3));
    victim.rigidbody->setVelocity({0, 0, 4});
    victim.rigidbody->setAngularVelocity(Vector3::zero());
    float spin = 0;
    for (int i = 0; i < 72 && slick.get(); ++i) {
        run.step();
        // Keeps the peak of either turning direction, as the spin may have died down by the last
        // frame.
        spin = std::max(spin, std::fabs(victim.rigidbody->angularVelocity().y));
    }
    EXPECT_GT(spin, 0.5f) << "it spun";
    // Eight seconds after it was made it shrinks, about 4.5 s at 72 frames a second more.
    EXPECT_TRUE(run.runUntil([&] { return !slick.get(); }, run.levelTime() + 15));
}

TEST_F(FootHillsHard, TheGhostCatWalksItsRoundOfMarkersAndItsTrailFades) {
    GameObject* ghost = run.engine.find("TrackObjects")->findChild("Haunt/GhostCat");
    ASSERT_NE(ghost, nullptr);
    // The markers stand at the corners of x 8..24, z -18..-6.
    bool corners[4] = {};
    for (int i = 0; i < 72 * 30; ++i) {
        run.step();
        const Vector3 p = ghost->transform().position();
        ASSERT_TRUE(p.x > 7.5f && p.x < 24.5f && p.z > -18.5f && p.z < -5.5f) << p.x << ", " << p.z << " at " << i;
        // Corners 0 to 3 are (8, -6), (24, -6), (24, -18) and (8, -18) in x and z; the order of
        // visits isn't checked.
        for (int c = 0; c < 4; ++c)
            if (Vector2::distance({p.x, p.z}, {c % 3 ? 24.0f : 8.0f, c < 2 ? -6.0f : -18.0f}) < 0.1f) corners[c] = true;
    }
    for (bool seen : corners) EXPECT_TRUE(seen);
    // Three seconds of trail at four pieces a second.
    const size_t pieces = run.engine.findObjectsOfType<GhostCatPieceDisappear>().size();
    // Three times four is 12, with one either way for a piece just appearing or vanishing.
    EXPECT_GE(pieces, 11u);
    EXPECT_LE(pieces, 13u);
}

// The level asked for on its predrawn track races a closed loop on the
// ground through the crystals, with no drawing.
TEST(FootHillsHardZero, RacesOnTheLevelsOwnLoopThroughItsCrystals) {
    LevelRun run;
    keys::Predrawn.write(run.engine.prefs(), 1);
    ASSERT_TRUE(run.load(kLevel));
    Kitten* player = run.player();
    ASSERT_TRUE(player->predrawnTrackBool);
    const std::vector<Vector3>& path = *player->savedPositions;
    const size_t markers = run.find("PredrawnTrack")->transform().childCount();
    ASSERT_GE(markers, 20u);
    ASSERT_EQ(path.size(), markers + 2);
    EXPECT_EQ(path[markers], path[0]);
    EXPECT_TRUE(run.yarn()->allYarnUsed) << "no drawing";
    // On the ground: each point half a unit up, where the yarn's centre rolls.
    for (size_t i = 0; i < markers; ++i) {
        RaycastHit ground;
        ASSERT_TRUE(physics::raycast(run.engine, path[i] + Vector3(0, 20, 0), Vector3::down(), ground));
        EXPECT_NEAR(path[i].y - ground.point.y, 0.5f, 0.1f) << "point " << i;
    }
    // Through the crystals: every one lies within a racer's reach of the loop
    // or within a hunt of it.
    int onTheLoop = 0;
    for (GameObject* c : run.engine.findObjectsWithTag("Coin")) {
        const Vector3 p = c->transform().position();
        const float d = Vector3::distance(p, PathUtil::GetClosestPointOnPath(p, path));
        EXPECT_LT(d, 6.0f) << c->name() << " at " << p.x << ", " << p.z;
        onTheLoop += d < 2.0f;
    }
    EXPECT_GE(onTheLoop, 14);
    ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 5.0f));
}

// The ground ends in a rim of stones round the meadow, and nothing the game
// pushes gets past it.
constexpr Vector2 kRimCentre{0, -8};
constexpr float kRimRadius = 62;

float fromRimCentre(Vector3 p) { return Vector2::distance({p.x, p.z}, kRimCentre); }

TEST_F(FootHillsHard, TheYarnThrownAcrossByTheRadIvoTeleportAndRolledOnStaysInsideTheRim) {
    run.runUntil([&] { return run.autopilot->drawing() && yarn->savedPositions->size() > 4; }, 10);
    // Only the rim may stop it here: the trees go.
    for (const char* group : {"Woods", "Grove"}) run.find(group)->setActive(false);
    GameObject& ball = yarn->gameObject();
    const Vector3 landing = at("Teleports/RadIvoLanding");
    ball.transform().setPosition(at("Teleports/RadIvoTeleport") + Vector3(0.2f, 0.6f, 0.1f));
    run.step(3);
    ASSERT_LT(Vector3::distance(ball.transform().position(), landing), 1.5f) << "thrown across the map";
    // The button held and the yarn pulled hard for the far north, beyond the
    // rim, for half a minute.
    run.takeOver();
    run.controller->hand(Hand::Right).connected = true;
    run.controller->hand(Hand::Right).primary = true;
    float farthest = 0;
    for (int i = 0; i < 72 * 30; ++i) {
        yarn->mousePause = false;
        yarn->playerLooksAt = {landing.x, 0, 400};
        run.step();
        const Vector3 p = ball.transform().position();
        ASSERT_LT(fromRimCentre(p), kRimRadius) << "past the rim at " << p.x << ", " << p.z;
        farthest = std::max(farthest, fromRimCentre(p));
    }
    EXPECT_GT(farthest, kRimRadius - 3) << "it got to the rim";
    EXPECT_EQ(run.yarn(), yarn) << "still the same level: it never fell off the world";
}

TEST_F(FootHillsHard, ARacerDrivingAtTheRimIsStoppedByIt) {
    race();
    for (const char* group : {"Woods", "Grove"}) run.find(group)->setActive(false);
    // Due east, 8 units inside the rim, at twice a racer's top speed.
    const Vector3 start{kRimCentre.x + kRimRadius - 8, 0, kRimCentre.y};
    RaycastHit ground;
    ASSERT_TRUE(physics::raycast(run.engine, start + Vector3(0, 60, 0), Vector3::down(), ground));
    cat->sleeping = true;  // nobody steers it back to its path
    cat->transform().setPositionAndRotation(ground.point + Vector3(0, 1.5f, 0), Quaternion::euler(0, 90, 0));
    cat->rigidbody->setVelocity({16, 0, 0});
    float farthest = 0;
    for (int i = 0; i < 72 * 3; ++i) {
        run.step();
        const Vector3 p = cat->transform().position();
        ASSERT_LT(fromRimCentre(p), kRimRadius) << "past the rim at " << p.x << ", " << p.z;
        farthest = std::max(farthest, fromRimCentre(p));
    }
    EXPECT_GT(farthest, kRimRadius - 3) << "it got to the rim";
}

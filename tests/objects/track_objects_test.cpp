// Ramps, teleports, water, the kill zone and the ghost cat, each acting on
// the yarn and the racers of a small level built by code.
#include <gtest/gtest.h>

#include "support/DrawingLevel.h"
#include "objects/BoosterRamp.h"
#include "objects/CatGodTeleport.h"
#include "objects/GhostCat.h"
#include "objects/TeleportCylinder.h"
#include "objects/deathGround.h"
#include "objects/mushroomSwarm.h"
#include "objects/underwaterTrigger.h"

using namespace yr;
using yr::test::DrawingLevel;

namespace {

// A trigger volume on its own object.
GameObject& volume(Engine& engine, const char* name, Vector3 at, Vector3 size) {
    GameObject& o = engine.createObject(name);
    o.transform().setPosition(at);
    auto& box = o.addComponent<BoxCollider>();
    box.isTrigger = true;
    // The size is the full length of each edge: a box of height 2 at y = -20 reaches from -21 to
    // -19.
    box.size = size;
    return o;
}

GameObject& spark(Engine& engine) {
    // Templates wait, active, under an inactive holder, as a level keeps them.
    GameObject& holder = engine.createObject("Templates");
    holder.setActive(false);
    GameObject& s = engine.createObject("Spark", &holder.transform());
    // Copies carry the template's tag, which is how sparks() finds them.
    s.setTag("Particles");
    return s;
}

int sparks(Engine& engine) { return int(engine.findObjectsWithTag("Particles").size()); }
// The template piece under its inactive holder is not counted, so the result is the number of laid
// pieces still there.
size_t pieces(Engine& engine) { return engine.findObjectsOfType<GhostCatPieceDisappear>().size(); }

// Builds by hand the contact a collision would bring: the visitor, and one point at its own
// position with the normal straight up.
Collision touching(GameObject& visitor) {
    Collision c;
    c.gameObject = visitor.ref();
    c.contacts.push_back({visitor.transform().position(), Vector3::up(), 0});
    return c;
}

}  // namespace

TEST(BoosterRamp, FlingsTheYarnAndRacersTowardsAnAimPointAboveThemOnly) {
    struct Case {
        const char* what;
        const char* tag;
        const char* name;
        Vector3 at;
        float push;  // expected force along the new heading; 0: left alone
    };
    // The aim point is at y = 4. Visitors at 0.5 are below it and get flung, while the racer at 6
    // is above it and must be left alone.
    const Case cases[] = {
        {"the yarn from below", "Yarn", "Yarn", {0, 0.5f, 0}, BoosterRamp::kYarnPush},
        {"a racer from below", "Competitor", "Cat", {0, 0.5f, 0}, BoosterRamp::kRacerPush},
        {"the player from below", "Player", "Kitten", {0, 0.5f, 0}, BoosterRamp::kRacerPush},
        {"a racer from above the aim", "Competitor", "Cat", {0, 6, 0}, 0},
        {"anything else", "Obstacle", "Rock", {0, 0.5f, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        GameObject& aim = engine.createObject("AimHere");
        aim.transform().setPosition({0, 4, 10});
        GameObject& ramp = engine.createObject("Ramp");
        ramp.transform().setPosition({0, -10, 0});  // out of the way: the test hands it the contact
        ramp.addComponent<BoxCollider>();
        auto& booster = ramp.addComponent<BoosterRamp>();
        booster.aimHere = aim.ref();
        GameObject& visitor = engine.createObject(c.name);
        visitor.setTag(c.tag);
        visitor.transform().setPosition(c.at);
        auto& body = visitor.addComponent<Rigidbody>();
        body.mass = 0.5f;
        body.useGravity = false;
        visitor.addComponent<SphereCollider>();
        // With gravity off and the ramp far below, the visitor is still at rest after this frame,
        // so the speed measured later comes from the push alone.
        engine.step(Time::kFixedDeltaTime);

        booster.onCollisionBegin(touching(visitor));
        // The push is a force, so it shows in the velocity only after a physics step has taken it
        // in.
        engine.step(Time::kFixedDeltaTime);
        // Measured from where the visitor stood at the contact, since it has moved by now. From y
        // = 0.5 the way to the aim is (0, 3.5, 10).
        const Vector3 towards = (aim.transform().position() - c.at).normalized();
        // One step of force F on mass m: F / m * 0.02.
        EXPECT_NEAR(Vector3::dot(body.velocity(), towards), c.push / 0.5f * 0.02f, 1e-3f);
        if (c.push > 0) {
            // The visitor is turned in pitch as well as yaw: from y = 0.5 its nose points about 19
            // degrees upwards.
            EXPECT_NEAR(Vector3::dot(visitor.transform().forward(), towards), 1.0f, 1e-4f);
        }
    }
}

class Teleport : public ::testing::Test {
protected:
    void SetUp() override {
        level.holdYarnStill();
        // Differs from the 3 wanted below, so that both lowering the camera and putting it back
        // can be seen.
        level.follow->height = 8;
        Engine::BuildScope scope(level.engine);
        // Spans x from 13 to 15 and z from -1 to 1. The exit at z = -20 lies well clear of it, so
        // a visitor that comes out is not taken again.
        GameObject& c = volume(level.engine, "Cylinder", {14, 1, 0}, {2, 4, 2});
        exit = &level.engine.createObject("PointB");
        exit->transform().setPosition({14, 0.5f, -20});
        cylinder = &c.addComponent<TeleportCylinder>();
        cylinder->pointB = exit->ref();
        cylinder->teleportSpark = spark(level.engine).ref();
        cylinder->cameraHolder = level.rig->ref();
        cylinder->cameraChangeBool = true;
        cylinder->goingDown = true;
        cylinder->cameraHeightWanted = 3;
    }

    DrawingLevel level;
    TeleportCylinder* cylinder = nullptr;
    GameObject* exit = nullptr;
};

TEST_F(Teleport, TheYarnLeavesAPointAtTheCentreAtItsOwnHeightThenRecordsOnFromTheExit) {
    level.step();
    // Sparks are compared before and after, so the result does not depend on what the tag search
    // finds at the start.
    const int sparksBefore = sparks(level.engine);
    // Towards the cylinder's side until it takes the yarn.
    const Vector3 exitPoint = exit->transform().position();
    // The yarn comes in along z = 0.3, off the middle, so that a path point at z = 0 can only be
    // the centre the cylinder added and not a place the yarn was moved to. The loop ends once the
    // yarn stands exactly at the exit.
    for (float x = 10.5f; x < 14 && level.yarnObject->transform().position() != exitPoint; x += 0.3f)
        level.moveYarnTo({x, 0.5f, 0.3f});
    ASSERT_EQ(level.yarnObject->transform().position(), exitPoint);
    EXPECT_EQ(sparks(level.engine) - sparksBefore, 2) << "a spark at each end";
    EXPECT_EQ(level.follow->height, 3.0f) << "a way down lowers the drawing camera";

    // Rolling on from the exit records there.
    level.step();
    level.moveYarnTo(exitPoint + Vector3(0, 0, -0.6f));
    const std::vector<Vector3>& path = *level.yarn->savedPositions;
    // The point has the cylinder's x and z but the yarn's y: 0.5, not the cylinder's own 1.
    auto centre = std::find(path.begin(), path.end(), Vector3(14, 0.5f, 0));
    ASSERT_NE(centre, path.end()) << "the cylinder's centre at the yarn's height";
    // The centre and the two points after it must exist before they are read below.
    ASSERT_GE(path.end() - centre, 3);
    EXPECT_EQ(*(centre + 1), exitPoint);
    EXPECT_EQ(*(centre + 2), exitPoint + Vector3(0, 0, -0.6f));

    // The way back up restores the height the camera had.
    cylinder->goingDown = false;
    // Relies on the trip above: the 8 that comes back is the height the camera had before that
    // trip lowered it to 3.
    level.moveYarnTo({14, 0.5f, 0});
    EXPECT_EQ(level.follow->height, 8.0f);
}

TEST_F(Teleport, ARacerComesOutAtTheExitStandingAndUngroundedWithoutAPathPoint) {
    level.step();
    Kitten& cat = *level.competitors.front();
    auto& body = *cat.getComponent<Rigidbody>();
    // Set by hand, so that there is something for the trip to clear.
    cat.grounded = true;
    const size_t points = level.yarn->savedPositions->size();
    cat.transform().setPosition({14, 1, 0});
    body.setVelocity({3, 0, 0});
    level.step();
    EXPECT_EQ(cat.transform().position(), exit->transform().position());
    EXPECT_FALSE(cat.grounded);
    // Only the yarn's trips add to the path, which must be just as long as before the racer went
    // through.
    EXPECT_EQ(level.yarn->savedPositions->size(), points);
}

TEST(CatGodTeleport, SendsTaggedVisitorsToItsTargetKeepingTheirSpeed) {
    Engine engine;
    GameObject& target = engine.createObject("Target");
    target.transform().setPosition({50, 3, 50});
    GameObject& portal = volume(engine, "Portal", {0, 0, 0}, {2, 2, 2});
    auto& teleport = portal.addComponent<CatGodTeleport>();
    teleport.target = target.ref();
    for (const char* tag : {"Yarn", "Player", "Competitor", "Obstacle"}) {
        SCOPED_TRACE(tag);
        // Made at the origin, which is the middle of the portal, so the next step finds it inside.
        GameObject& v = engine.createObject("Visitor");
        v.setTag(tag);
        auto& body = v.addComponent<Rigidbody>();
        body.useGravity = false;
        v.addComponent<SphereCollider>();
        body.setVelocity({0, 0, 2});
        engine.step(Time::kFixedDeltaTime);
        const bool sent = std::string(tag) != "Obstacle";
        // A margin and not an exact match, because the visitor keeps its speed: at 2 a second it
        // covers 0.04 in one frame.
        EXPECT_EQ(Vector3::distance(v.transform().position(), target.transform().position()) < 0.1f, sent);
        EXPECT_NEAR(body.velocity().z, 2.0f, 0.01f);
        // Each visitor that is sent arrives at the same target. One left there would touch the
        // next and could push it off the spot.
        engine.destroy(v);
    }
}

TEST(underwaterTrigger, LowersTheDrawingCameraForTheYarnOnly) {
    DrawingLevel level;
    level.holdYarnStill();
    level.follow->height = 8;
    {
        Engine::BuildScope scope(level.engine);
        auto& water = volume(level.engine, "Water", {14, 0, 0}, {4, 2, 4}).addComponent<underwaterTrigger>();
        water.cameraHolder = level.rig->ref();
        water.cameraHeightWanted = 2.5f;
    }
    level.step();
    // The racer goes in first, while the height is still 8. After the yarn has lowered the camera,
    // a change made by a racer would not show.
    level.competitors.front()->transform().setPosition({14, 0.5f, 0});
    level.step();
    EXPECT_EQ(level.follow->height, 8.0f) << "a racer in the water changes nothing";
    level.moveYarnTo({14, 0.5f, 0});
    EXPECT_EQ(level.follow->height, 2.5f);
}

TEST(deathGround, PutsAFallenRacerFiveAboveItsNextPointStandingStill) {
    DrawingLevel level;
    level.holdYarnStill();
    {
        Engine::BuildScope scope(level.engine);
        volume(level.engine, "Pit", {0, -20, 0}, {40, 2, 40}).addComponent<deathGround>();
    }
    level.step();
    Kitten& cat = *level.competitors.front();
    *cat.savedPositions = {{0, 2, 0}, {10, 2, 30}, {20, 2, 30}};
    // The middle one of the three points: {10, 2, 30} raised by 5 gives y = 7. Taking the first or
    // last point instead would end at another x.
    cat.nextPos = 1;
    auto& body = *cat.getComponent<Rigidbody>();
    cat.transform().setPosition({0, -20, 0});
    // Falling and drifting, so that the standstill checked below is the pit's doing.
    body.setVelocity({1, -9, 2});
    level.step();
    EXPECT_EQ(cat.transform().position(), Vector3(10, 7, 30));
    EXPECT_EQ(body.velocity(), Vector3::zero());
    EXPECT_EQ(body.angularVelocity(), Vector3::zero());
}

TEST(deathGround, TheYarnFallingInRestartsTheLevelAtOnce) {
    test::DrawingOptions options;
    options.scene = "PIT";
    DrawingLevel level(options);
    level.step();
    auto pit = [&] {
        Engine::BuildScope scope(level.engine);
        volume(level.engine, "Pit", {0, -20, 0}, {40, 2, 40}).addComponent<deathGround>();
    };
    pit();
    level.holdYarnStill();
    // These moves give the yarn a path to lose; without one, the short path after the restart
    // would prove nothing.
    level.moveYarnTo({12, 0.5f, 0});
    level.moveYarnTo({13, 0.5f, 0});
    ASSERT_FALSE(level.yarn->savedPositions->empty());
    // Kept only to compare with the yarn found later. After the restart it must not be followed,
    // as its object belongs to the old level.
    GameObject* before = level.yarnObject;

    level.moveYarnTo({0, -20, 0});  // falls in: the reload is due at the next frame
    level.step();
    GameObject* yarn = level.engine.find("Yarn");
    ASSERT_NE(yarn, nullptr);
    EXPECT_NE(yarn, before) << "a new level";
    // The new yarn may hold one point of its own by now.
    EXPECT_TRUE(yarn->getComponent<Yarn>()->savedPositions->size() <= 1u);
    EXPECT_LT(level.engine.time().timeSinceLevelLoad(), 0.1f);
}

TEST(deathGround, SendsAWanderingSwarmHomeAndRemovesAStoppedOne) {
    Engine engine;
    volume(engine, "Pit", {0, -20, 0}, {40, 2, 40}).addComponent<deathGround>();
    auto swarm = [&](bool wandering) -> GameObject& {
        GameObject& s = engine.createObject("Mushrooms");
        s.setTag("Obstacle");
        // Placed before the swarm component is added, because this is the home a wandering swarm
        // is expected to return to.
        s.transform().setPosition({5, 1, 5});
        s.addComponent<Rigidbody>().useGravity = false;
        s.addComponent<SphereCollider>();
        // The enabled state is the only difference between the two swarms: a disabled component
        // stands for one that has stopped.
        s.addComponent<mushroomSwarm>().setEnabled(wandering);
        return s;
    };
    GameObject& wanders = swarm(true);
    GameObject& stopped = swarm(false);
    engine.step(Time::kFixedDeltaTime);
    wanders.transform().setPosition({0, -20, 0});
    stopped.transform().setPosition({0, -20, 0});
    // The pit removes this swarm, so the plain reference cannot be used afterwards; the Ref then
    // gives null.
    Ref<GameObject> stoppedRef = stopped.ref();
    engine.step(Time::kFixedDeltaTime);
    EXPECT_EQ(wanders.transform().position(), Vector3(5, 1, 5));
    EXPECT_FALSE(stoppedRef.get());
}

TEST(GhostCat, CrawlsAStepEveryQuarterSecondLayingPiecesThatFadeOnTheirOwn) {
    Engine engine;
    GameObject& holder = engine.createObject("Templates");
    holder.setActive(false);
    GameObject& piece = engine.createObject("Piece", &holder.transform());
    piece.addComponent<GhostCatPieceDisappear>().timeToDelete = 1.0f;
    GameObject& ghost = engine.createObject("GhostCat");
    auto& cat = ghost.addComponent<GhostCat>();
    cat.piece0 = piece.ref();
    // 0.02 s frames: steps at 0, 0.25, 0.5 and 0.75 s.
    for (int i = 0; i < 40; ++i) engine.step(0.02f);
    // Four steps of one unit each put the ghost at z = 4, and previousPos holds the place it left
    // last, z = 3. At 0.8 s no piece has reached its second yet.
    EXPECT_EQ(cat.pieceCounter, 4);
    EXPECT_NEAR(ghost.transform().position().z, 4.0f, 1e-4f);
    EXPECT_NEAR(cat.previousPos.z, 3.0f, 1e-4f);
    EXPECT_EQ(pieces(engine), 4u);
    // A second after each was laid, it is gone: the first went at 1 s.
    for (int i = 0; i < 15; ++i) engine.step(0.02f);  // 1.1 s
    EXPECT_EQ(cat.pieceCounter, 5);
    // Five laid less one gone. The second piece, laid at 0.25 s, stays until 1.25 s.
    EXPECT_EQ(pieces(engine), 4u);
}

TEST(GhostCat, TurnsAtLeftAndRightMarkersOnly) {
    struct Case {
        std::vector<const char*> markers;
        float yaw;
    };
    // A left marker takes 90 from the yaw and a right one adds 90. Two lefts make -180, the same
    // heading as 180, which is why the check below compares rotations and not yaw numbers.
    const Case cases[] = {{{"Left", "Left"}, 180}, {{"Right"}, 90}, {{"Left"}, -90}, {{"Rock"}, 0}};
    for (const Case& c : cases) {
        Engine engine;
        auto& cat = engine.createObject("GhostCat").addComponent<GhostCat>();
        cat.speed = 100;  // stays put
        // Each marker goes straight to the cat without an engine step, in the order listed, so its
        // name alone decides the turn.
        for (const char* name : c.markers) cat.onTriggerEnter(*volume(engine, name, {}, {1, 1, 1}).getComponent<BoxCollider>());
        EXPECT_LT(Quaternion::angle(cat.transform().localRotation(), Quaternion::euler(0, c.yaw, 0)), 0.01f)
            << c.markers.size() << " x " << c.markers.front();
    }
}

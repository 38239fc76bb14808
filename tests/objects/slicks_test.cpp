// Bottles, the slick patches they leave, mushroom swarms and crate
// decorations.
#include <gtest/gtest.h>

#include <cmath>

#include "support/DrawingLevel.h"
#include "objects/SabotageVisuals.h"
#include "objects/monocatBottle.h"
#include "objects/monocatCattail.h"
#include "objects/mushroomSwarm.h"
#include "platform/core/Log.h"

using namespace yr;
using yr::test::DrawingLevel;

namespace {

// Matches a whole line exactly, not a part of one. The log is shared by the tests of the program,
// so a test that asks for a line clears it first; otherwise one left by an earlier test would
// count.
bool logged(const std::string& line) {
    const std::vector<std::string> lines = Log::lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Holds a flat ground, a slick template and, after drop, one bottle, for tests that let real
// physics bring the bottle down. The bottle pointer is a raw one and dangles once the bottle
// breaks, so tests take a Ref from it before they step.
struct BottleScene {
    Engine engine;
    GameObject* slick = nullptr;
    GameObject* bottle = nullptr;

    BottleScene() {
        // The template hangs under an inactive parent, so it is inactive in the level while its
        // own active flag stays on. A copy made outside this parent is active without being
        // switched on.
        GameObject& holder = engine.createObject("Templates");
        holder.setActive(false);
        GameObject& ground = engine.createObject("Ground");
        ground.setTag("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        // One unit thick and centred at −0.5, so the top lies at y = 0, where the patches are
        // expected.
        ground.addComponent<BoxCollider>().size = {100, 1, 100};
        slick = &engine.createObject("SlickTemplate", &holder.transform());
        slick->transform().setLocalScale({1, 0.1f, 1});
        // Far longer than the 200 frames, 4 s, that a test steps at most, so the patches still
        // have their full size when they are measured.
        slick->addComponent<monocatCattail>().timer = 100;
    }
    // Dropped by a racer at `at`, facing along +z.
    monocatBottle& drop(Vector3 at) {
        // Lasts until drop returns, so it also covers setting Slick on the new component.
        Engine::BuildScope scope(engine);
        bottle = &engine.createObject("Bottle");
        bottle->transform().setPosition(at);
        bottle->addComponent<Rigidbody>().mass = 0.2f;
        bottle->addComponent<BoxCollider>().size = {0.2f, 0.4f, 0.2f};
        auto& b = bottle->addComponent<monocatBottle>();
        b.Slick = slick->ref();
        return b;
    }
    std::vector<GameObject*> patches() { return named("Slick"); }
    // Finds objects that carry a monocatCattail by their exact name. The template has one as well,
    // but is called SlickTemplate and does not match Slick.
    std::vector<GameObject*> named(const char* name) {
        std::vector<GameObject*> out;
        for (monocatCattail* c : engine.findObjectsOfType<monocatCattail>())
            if (c->gameObject().name() == name) out.push_back(&c->gameObject());
        return out;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.step(Time::kFixedDeltaTime);
    }
};

}  // namespace

TEST(monocatBottle, TumblesBackAndLeavesTwoPatchesWhereItFirstTouchesTheGround) {
    Log::clear();
    BottleScene scene;
    scene.drop({0, 1.2f, 0});
    Ref<GameObject> bottle = scene.bottle->ref();
    // A fall of 1.2 units takes about half a second, so the limit of 200 frames is there to end
    // the test if the bottle never breaks.
    for (int i = 0; i < 200 && bottle.get(); ++i) scene.step();
    ASSERT_FALSE(bottle.get()) << "it breaks on the ground";
    EXPECT_TRUE(logged("Fire!"));

    const std::vector<GameObject*> patches = scene.patches();
    // Has to stop the test on failure, as the lines below index both patches. They also take the
    // first in the list as the one that keeps the template's size.
    ASSERT_EQ(patches.size(), 2u);
    const Transform& first = patches[0]->transform();
    const Transform& second = patches[1]->transform();
    EXPECT_LT(first.position().z, 0.0f) << "thrown backwards";
    EXPECT_NEAR(first.position().y, 0.0f, 0.05f) << "on the ground";
    // The first keeps the template's size; the second is smaller, flat as
    // the template, and at most 0.8 off in x and z.
    EXPECT_EQ(first.localScale(), Vector3(1, 0.1f, 1));
    EXPECT_GE(second.localScale().x, 0.5f);
    EXPECT_LE(second.localScale().x, 1.0f);
    // One factor serves both x and z, so the patch stays round, while the height is left alone.
    EXPECT_EQ(second.localScale().x, second.localScale().z);
    EXPECT_EQ(second.localScale().y, 0.1f);
    // The limit holds for each axis by itself, so the two patches may lie up to 0.8 × √2, about
    // 1.13, apart.
    EXPECT_LE(std::fabs(second.position().x - first.position().x), monocatBottle::kSpread);
    EXPECT_LE(std::fabs(second.position().z - first.position().z), monocatBottle::kSpread);
    EXPECT_EQ(second.position().y, first.position().y);
    for (GameObject* p : patches) EXPECT_TRUE(p->activeSelf());
}

TEST(monocatBottle, SomethingOtherThanGroundLeavesNoPatchAndTheBottleTumblesOn) {
    Log::clear();
    BottleScene scene;
    // A racer's round back just behind and below the drop, which it rolls off.
    GameObject& other = scene.engine.createObject("Cat");
    other.setTag("Competitor");
    other.transform().setPosition({0, 0.35f, -0.15f});
    // The top of the ball is at 0.35 + 0.3 = 0.65 and the bottle's underside starts at 1.0, so the
    // bottle meets the ball well before the ground. With no Rigidbody the ball stays where it is.
    other.addComponent<SphereCollider>().radius = 0.3f;
    scene.drop({0, 1.2f, 0});
    Ref<GameObject> bottle = scene.bottle->ref();
    bool hitWall = false;
    for (int i = 0; i < 200 && bottle.get(); ++i) {
        scene.step();
        // The line stays in the log once written, so the flag limits these checks to the first
        // frame that shows it. On later frames the bottle may rightly have broken.
        if (!hitWall && logged("Did not hit ground!")) {
            hitWall = true;
            EXPECT_TRUE(scene.patches().empty());
            EXPECT_TRUE(bottle.get());
        }
    }
    // Without this, a bottle that missed the ball would skip the checks in the loop and still
    // pass.
    EXPECT_TRUE(hitWall);
    EXPECT_FALSE(bottle.get()) << "it went on to the ground";
    EXPECT_EQ(scene.patches().size(), 2u);
}

// The timer is left at its default, which gives no waiting time. Shrinking goes by frames and not
// by seconds: each one multiplies the scale by 0.995, and the patch goes once it is below 0.2.
TEST(monocatCattail, APatchWithNoTimeShrinksFromItsFirstFrameAndGoesAfter322) {
    Engine engine;
    GameObject& patch = engine.createObject("Slick");
    auto& slick = patch.addComponent<monocatCattail>();
    Ref<GameObject> ref = patch.ref();
    engine.step(0.02f);
    EXPECT_TRUE(slick.triggered);
    EXPECT_FLOAT_EQ(patch.transform().localScale().x, 0.995f);
    // 0.995^321 is just over 0.2, 0.995^322 just under.
    for (int frame = 2; frame <= 321; ++frame) engine.step(0.02f);
    // The first step and the 320 in the loop make 321 frames. From the next one on just the Ref
    // may be asked, since patch and slick then refer to a destroyed object.
    ASSERT_TRUE(ref.get());
    engine.step(0.02f);
    EXPECT_FALSE(ref.get());
}

TEST(monocatCattail, WaitsItsTimeBeforeShrinking) {
    Engine engine;
    GameObject& patch = engine.createObject("Slick");
    auto& slick = patch.addComponent<monocatCattail>();
    slick.timer = 1.0f;
    for (int i = 0; i < 40; ++i) engine.step(0.02f);  // 0.8 s
    EXPECT_FALSE(slick.triggered);
    // An exact comparison: during the wait the scale must not be touched at all.
    EXPECT_EQ(patch.transform().localScale(), Vector3::one());
    // Brings the total to 55 frames, 1.1 s, past the timer of 1 s.
    for (int i = 0; i < 15; ++i) engine.step(0.02f);
    EXPECT_TRUE(slick.triggered);
    EXPECT_LT(patch.transform().localScale().x, 1.0f);
}

// A slick throws a racer up a little and round in full: a push in its own
// axes of (-2..2, 0.1..1, -2..2) and a turn of 5 about its up axis, where a
// plain spin turns it by 3.
TEST(monocatCattail, SpinsRacersThatRunIntoItUpAndRoundButNotAGhost) {
    DrawingLevel level;
    level.step();
    struct Case {
        const char* what;
        bool ghost;
        const char* tag;
        bool spins;
    };
    const Case cases[] = {
        {"a competitor", false, "Competitor", true},
        {"a ghost", true, "Competitor", false},
        {"the player", false, "Player", true},
    };
    GameObject& patch = level.engine.createObject("Slick");
    auto& slick = patch.addComponent<monocatCattail>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kitten& cat = std::string(c.tag) == "Player" ? *level.player : *level.competitors.front();
        cat.ghost = c.ghost;
        // The racers wait for the race, hanging where they stand: only the
        // spin moves them. Velocities in the racer's own axes after a step.
        auto& body = *cat.getComponent<Rigidbody>();
        // This light box would reach the body's cap on turning speed; lifted,
        // the turn it was given shows in full.
        body.maxAngularVelocity = 1000;
        auto after = [&](auto spinIt) {
            body.setVelocity(Vector3::zero());
            body.setAngularVelocity(Vector3::zero());
            level.step();
            spinIt();
            level.step();
            const Quaternion back = Quaternion::inverse(cat.transform().rotation());
            return std::pair{back * body.velocity(), back * body.angularVelocity()};
        };
        const auto [pushed, turned] = after([&] {
            Collision hit;
            hit.gameObject = cat.gameObject().ref();
            slick.onCollisionBegin(hit);
        });
        if (!c.spins) {
            EXPECT_LT(pushed.magnitude(), 1e-4f);
            EXPECT_LT(turned.magnitude(), 1e-4f);
            continue;
        }
        // One step of force F moves it by F / mass × 0.02, less a step of drag.
        const float perUnit = 1 / body.mass * Time::kFixedDeltaTime * (1 - body.drag * Time::kFixedDeltaTime);
        EXPECT_GE(pushed.y, 0.1f * perUnit * 0.99f) << "thrown up";
        EXPECT_LE(pushed.y, 1.0f * perUnit * 1.01f);
        EXPECT_LE(std::fabs(pushed.x), 2 * perUnit * 1.01f);
        EXPECT_LE(std::fabs(pushed.z), 2 * perUnit * 1.01f);
        // Turned about its up axis only, by 5 where a plain spin gives 3.
        const auto [plainPush, plainTurn] = after([&] { cat.spin(0); });
        EXPECT_LT(plainPush.magnitude(), 1e-4f) << "a plain spin only turns";
        ASSERT_GT(plainTurn.y, 0.01f);
        EXPECT_NEAR(turned.y / plainTurn.y, 5.0f / 3.0f, 0.02f);
        EXPECT_LT(std::fabs(turned.x) + std::fabs(turned.z), 0.01f * turned.y);
    }
}

TEST(mushroomSwarm, CreepsForwardAndTurnsFirstOnItsFirstFrameAfterOneAndAHalfSeconds) {
    Engine engine;
    GameObject& s = engine.createObject("Mushrooms");
    s.transform().setPosition({3, 0, 4});
    auto& body = s.addComponent<Rigidbody>();
    // There is no ground in this engine, so with gravity on the swarm would fall.
    body.useGravity = false;
    body.mass = 0.1f;
    s.addComponent<SphereCollider>();
    auto& swarm = s.addComponent<mushroomSwarm>();
    // 0.02 s frames: the frame at 1.50 is not past 1.5, the next one is.
    for (int i = 0; i < 75; ++i) engine.step(0.02f);
    // After 75 frames, 1.50 s, no turn has been stamped yet. The 76th frame gives 76 × 0.02 =
    // 1.52, which becomes the stamp.
    EXPECT_EQ(swarm.timeStampDirection, 0.0f);
    EXPECT_GT(s.transform().position().z, 4.0f) << "creeping along its heading";
    engine.step(0.02f);
    EXPECT_NEAR(swarm.timeStampDirection, 1.52f, 1e-4f);
    EXPECT_EQ(swarm.decidedRotation.x, 0.0f);
    // The turn is applied in the frame that decides it. Comparing by angle avoids a false failure,
    // since a quaternion and its negative are the same rotation.
    EXPECT_LT(Quaternion::angle(s.transform().localRotation(), Quaternion::euler(swarm.decidedRotation)), 0.01f);
    // The remembered point is where the swarm was placed, not where it has crept to since. The
    // reset below goes back to exactly that point.
    EXPECT_EQ(swarm.originalPoint, Vector3(3, 0, 4));

    s.transform().setPosition({40, 0, 40});
    swarm.resetPosition();
    EXPECT_EQ(s.transform().position(), Vector3(3, 0, 4));
}

// Every decoration starts active and the star starts as the opposite of its expected state, so a
// component that did nothing would fail each row.
TEST(SabotageVisuals, ShowsTheChosenDecorationInIndicatorModeAndTheStarOtherwise) {
    struct Case {
        bool indicatorMode;
        int number;
        int shown;  // which object is shown, -1 none
        bool star;
    };
    // With three objects, 7 is past the end and must show none, just as −1 does. The star stays
    // hidden in both rows, because it goes by the mode and not by whether a decoration is shown.
    // Outside indicator mode the number is ignored.
    const Case cases[] = {{true, 1, 1, false}, {true, -1, -1, false}, {false, 1, -1, true}, {true, 7, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.indicatorMode << " " << c.number);
        Engine engine;
        GameObject& crate = engine.createObject("Sabotage");
        auto& v = crate.addComponent<SabotageVisuals>();
        GameObject& star = engine.createObject("Star", &crate.transform());
        star.setActive(c.indicatorMode);  // the opposite of what it should end as
        v.starstuff = star.ref();
        for (int i = 0; i < 3; ++i) v.objects.push_back(engine.createObject("Deco", &crate.transform()).ref());
        v.indicatorMode = c.indicatorMode;
        v.indicatorNumber = c.number;
        engine.step(0.02f);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(v.objects[size_t(i)]->activeSelf(), i == c.shown) << i;
        EXPECT_EQ(star.activeSelf(), c.star);
    }
    // Later choices follow the same rule.
    Engine engine;
    // No star is assigned and no frame is stepped here, so setIndicatorTo must work without a star
    // and change the objects within the call.
    auto& v = engine.createObject("Sabotage").addComponent<SabotageVisuals>();
    for (int i = 0; i < 2; ++i) v.objects.push_back(engine.createObject("Deco").ref());
    v.indicatorMode = true;
    v.setIndicatorTo(0);
    EXPECT_TRUE(v.objects[0]->activeSelf());
    v.setIndicatorTo(-1);
    EXPECT_FALSE(v.objects[0]->activeSelf());
}

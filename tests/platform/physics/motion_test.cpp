// How bodies move: gravity, continuous forces, constraints, kinematic bodies,
// and shapes that change while the game runs.
#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"

using namespace yr;
using namespace yr::testing;

namespace {

constexpr float kG = 9.81f;
constexpr float kDt = Time::kFixedDeltaTime;

TEST_F(PhysicsTest, FreeFallMatchesHalfGTSquaredWithinOneStep) {
    GameObject& o = ball("Ball", {0, 100, 0});
    Rigidbody& rb = body(o);
    rb.angularDrag = 0;
    steps(50);  // one second
    EXPECT_EQ(world().stepCount(), 50u);
    const float fallen = 100.0f - o.transform().position().y;
    // Semi-implicit Euler runs ahead of the exact curve by half a step of speed.
    EXPECT_NEAR(fallen, 0.5f * kG, kG * 1.0f * kDt);
    EXPECT_NEAR(rb.velocity().y, -kG, 1e-3f);
}

TEST_F(PhysicsTest, OneStepOfForceOrTorqueChangesVelocityByImpulseOverMass) {
    struct Case {
        const char* what;
        Vector3 euler;
        bool relative;
        bool torque;
        Vector3 amount;
    };
    const Case cases[] = {
        {"world force", {0, 0, 0}, false, false, {3, 0, 4}},
        {"own-axes force on a turned body", {0, 30, 0}, true, false, {0, 0, 10}},
        {"own-axes force, tilted as well", {20, -70, 10}, true, false, {1, 2, 10}},
        {"own-axes torque on a tilted body", {90, 0, 0}, true, true, {0, 1, 0}},
        {"world torque", {0, 45, 0}, false, true, {0, 0, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        GameObject& o = e.createObject("Ball");
        o.transform().setEulerAngles(c.euler);
        o.addComponent<SphereCollider>().radius = 0.5f;
        auto& rb = o.addComponent<Rigidbody>();
        rb.mass = 2.0f;
        rb.useGravity = false;
        rb.drag = rb.angularDrag = 0;
        e.step(kDt);  // joins the world
        const Vector3 start = o.transform().position();
        const Vector3 worldAmount = c.relative ? o.transform().rotation() * c.amount : c.amount;
        if (c.torque)
            c.relative ? rb.addRelativeTorque(c.amount) : rb.addTorque(c.amount);
        else
            c.relative ? rb.addRelativeForce(c.amount) : rb.addForce(c.amount);
        e.step(kDt);
        if (c.torque) {
            // Ball of mass 2 and radius 0.5: I = 0.4 m r² = 0.2.
            const Vector3 expected = worldAmount / 0.2f * kDt;
            EXPECT_NEAR(Vector3::distance(rb.angularVelocity(), expected), 0.0f, 1e-5f) << rb.angularVelocity();
            EXPECT_NEAR(rb.velocity().magnitude(), 0.0f, 1e-6f);
        } else {
            const Vector3 expected = worldAmount / 2.0f * kDt;
            EXPECT_NEAR(Vector3::distance(rb.velocity(), expected), 0.0f, 1e-5f) << rb.velocity();
            // It moved along the force's direction, by one step of the new speed.
            const Vector3 moved = o.transform().position() - start;
            EXPECT_NEAR(Vector3::distance(moved, expected * kDt), 0.0f, 1e-6f) << moved;
        }
        // The force acted for one step only.
        const Vector3 v = rb.velocity(), w = rb.angularVelocity();
        e.step(kDt);
        EXPECT_NEAR(Vector3::distance(rb.velocity(), v), 0.0f, 1e-6f);
        EXPECT_NEAR(Vector3::distance(rb.angularVelocity(), w), 0.0f, 1e-5f);
    }
}

TEST_F(PhysicsTest, ForceAddedBeforeTheBodyJoinsActsAtTheFirstStep) {
    // A burger is launched from its start hook, before the world has seen it.
    GameObject& o = ball("Burger", {0, 0, 0}, 0.2f);
    Rigidbody& rb = body(o, 0.5f);
    rb.useGravity = false;
    rb.drag = 0;
    rb.addRelativeForce({0, 0, 10});
    rb.setAngularVelocity({0, 3, 0});
    steps(1);
    EXPECT_NEAR(rb.velocity().z, 10.0f / 0.5f * kDt, 1e-5f);
    EXPECT_NEAR(rb.angularVelocity().y, 3.0f * (1.0f - 0.05f * kDt), 1e-4f);
}

TEST_F(PhysicsTest, Constraint80KeepsABodyUprightButLetsItTurnAboutY) {
    GameObject& o = box("Racer", {0, 0, 0}, {1, 0.5f, 2});
    Rigidbody& rb = body(o);
    rb.useGravity = false;
    rb.constraints = kFreezeRotationX | kFreezeRotationZ;
    ASSERT_EQ(rb.constraints, 80);
    for (int i = 0; i < 50; ++i) {
        rb.addTorque({0, 0, 5});          // would roll it over
        rb.addRelativeTorque({3, 2, 0});  // pitch and yaw in its own axes
        steps(1);
    }
    const Vector3 up = o.transform().up();
    EXPECT_GT(Vector3::dot(up, Vector3::up()), 0.99999f) << up;
    EXPECT_NEAR(rb.angularVelocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(rb.angularVelocity().z, 0.0f, 1e-5f);
    EXPECT_GT(Vector3::angle(o.transform().forward(), Vector3::forward()), 20.0f);

    // Without the constraint the same torque tips it.
    Engine e;
    GameObject& free = e.createObject("Free");
    free.addComponent<BoxCollider>().size = {1, 0.5f, 2};
    auto& frb = free.addComponent<Rigidbody>();
    frb.useGravity = false;
    for (int i = 0; i < 50; ++i) {
        frb.addTorque({0, 0, 5});
        e.step(kDt);
    }
    EXPECT_LT(Vector3::dot(free.transform().up(), Vector3::up()), 0.9f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
    ground();
    GameObject& pusher = box("Pusher", {0, 0.5f, 0});
    Rigidbody& krb = body(pusher);
    krb.isKinematic = true;
    auto& pusherLog = pusher.addComponent<EventLog>();
    GameObject& crate = box("Crate", {1.6f, 0.5f, 0});
    Rigidbody& crb = body(crate);
    crb.useGravity = false;
    crb.drag = 0;
    steps(5);
    EXPECT_EQ(pusher.transform().position().y, 0.5f);  // no gravity, no push from the floor

    for (int i = 0; i < 40; ++i) {
        pusher.transform().translate({0.05f, 0, 0}, Space::World);  // 2.5 units per second
        steps(1);
    }
    EXPECT_EQ(pusher.transform().position().y, 0.5f);
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-4f);
    EXPECT_GT(crate.transform().position().x, 2.9f);  // ahead of the pusher's front face
    EXPECT_GT(crb.velocity().x, 1.0f);
    // The pusher met the crate (maybe more than once, as the crate runs ahead);
    // resting on the floor is no collision for a kinematic body.
    EXPECT_GE(std::count(pusherLog.events.begin(), pusherLog.events.end(), "begin:Crate"), 1);
    EXPECT_EQ(std::count(pusherLog.events.begin(), pusherLog.events.end(), "begin:Ground"), 0);
}

TEST_F(PhysicsTest, SleepingBodiesWakeWhenWhatHoldsThemGoesOrMoves) {
    GameObject& shelf = box("Shelf", {0, 0, 0}, {4, 1, 4});
    GameObject& plank = box("Plank", {10, 0, 0}, {4, 1, 4});
    GameObject& onShelf = box("Crate", {0, 1.0f, 0});
    GameObject& onPlank = box("Crate", {10, 1.0f, 0});
    body(onShelf);
    body(onPlank);
    steps(200);  // settled and asleep
    ASSERT_NEAR(onShelf.transform().position().y, 1.0f, 0.01f);

    shelf.getComponent<BoxCollider>()->setEnabled(false);
    plank.transform().translate({0, -3, 0}, Space::World);
    steps(25);
    EXPECT_LT(onShelf.transform().position().y, 0.0f);  // fell
    EXPECT_LT(onPlank.transform().position().y, 0.0f);   // followed the plank down
}

TEST_F(PhysicsTest, ChangingABoxCentreMovesWhereItCollides) {
    // A static platform, and a racer-like body whose box sits off its pivot.
    GameObject& platform = box("Platform", {0, 0, 0}, {2, 1, 2});
    GameObject& racer = box("Racer", {6, 3, 0}, {1, 1, 1});
    Rigidbody& rb = body(racer);
    rb.useGravity = false;
    RaycastHit hit;

    auto& platformBox = *platform.getComponent<BoxCollider>();
    platformBox.center = {6, 0, 0};
    steps(1);
    ASSERT_TRUE(physics::raycast(engine, Vector3{6, 2, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject.get(), &platform);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_FALSE(physics::raycast(engine, Vector3{0, 2, 0}, Vector3::down(), hit));

    // The racer's box moves 6 to its left: it now hangs over nothing and
    // falls past the platform, which it would have landed on before.
    racer.getComponent<BoxCollider>()->center = {-6, 0, 0};
    rb.useGravity = true;
    steps(1);
    ASSERT_TRUE(physics::raycast(engine, Vector3{0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject.get(), &racer);
    steps(60);
    EXPECT_LT(racer.transform().position().y, -3.0f);

    // Back over the platform: it lands on it and stays.
    racer.transform().setPosition({12, 3, 0});
    rb.setVelocity({});
    steps(100);
    EXPECT_NEAR(racer.transform().position().y, 1.0f, 0.05f);
}

}  // namespace

// Scenery that has stood still for many steps is passed over quickly, yet a
// change to it still takes effect at the next step, whichever value it is.
TEST_F(PhysicsTest, StandingCollidersTakeAChangeAfterStandingStill) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> change;
        float distanceBefore, distanceAfter;  // of a ray straight down from y = 10 at x = 0
    };
    const std::vector<Case> cases = {
        {"box size", [](GameObject& o) { o.getComponent<BoxCollider>()->size = {2, 6, 2}; }, 9.5f, 7.0f},
        {"box centre", [](GameObject& o) { o.getComponent<BoxCollider>()->center = {0, 2, 0}; }, 9.5f, 7.5f},
        {"trigger flag", [](GameObject& o) { o.getComponent<BoxCollider>()->isTrigger = true; }, 9.5f, -1},
        {"parent's scale", [](GameObject& o) { o.transform().parent()->setLocalScale({1, 4, 1}); }, 9.5f, 8.0f},
        {"parent's place", [](GameObject& o) { o.transform().parent()->setLocalPosition({0, 3, 0}); }, 9.5f, 6.5f},
        {"ball radius", [](GameObject& o) { o.getComponent<SphereCollider>()->radius = 2; }, 9.5f, 8.0f},
        {"ball centre", [](GameObject& o) { o.getComponent<SphereCollider>()->center = {0, 1, 0}; }, 9.5f, 8.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine fresh;
        GameObject& parent = fresh.createObject("Parent");
        GameObject& o = fresh.createObject("Standing");
        o.transform().setParent(&parent.transform());
        if (std::string(c.what).find("ball") == 0)
            o.addComponent<SphereCollider>().radius = 0.5f;
        else
            o.addComponent<BoxCollider>().size = {1, 1, 1};
        // Others come and go meanwhile, as burgers and coins do in a race.
        GameObject& other = fresh.createObject("Other");
        other.transform().setPosition({30, 0, 0});
        other.addComponent<BoxCollider>();
        for (int i = 0; i < 30; ++i) {
            if (i == 10) other.addComponent<Rigidbody>().useGravity = false;
            fresh.step(kDt);
        }
        RaycastHit hit;
        ASSERT_TRUE(physics::raycast(fresh, Vector3{0, 10, 0}, Vector3::down(), hit));
        EXPECT_NEAR(hit.distance, c.distanceBefore, 1e-4f);
        c.change(o);
        fresh.step(kDt);
        if (c.distanceAfter < 0) {
            EXPECT_FALSE(physics::raycast(fresh, Vector3{0, 10, 0}, Vector3::down(), hit));
        } else {
            ASSERT_TRUE(physics::raycast(fresh, Vector3{0, 10, 0}, Vector3::down(), hit));
            EXPECT_NEAR(hit.distance, c.distanceAfter, 1e-4f);
        }
    }
}

TEST_F(PhysicsTest, AStandingFloorsFrictionChangeTakesEffectAtTheNextStep) {
    GameObject& floor = box("Floor", {0, -0.5f, 0}, {200, 1, 200});
    GameObject& slider = box("Slider", {0, 0.5f, 0}, {1, 1, 1});
    slider.getComponent<BoxCollider>()->friction = 0;
    Rigidbody& rb = body(slider);
    steps(60);  // settled, the floor long untouched
    floor.getComponent<BoxCollider>()->friction = 0;
    rb.setVelocity({5, 0, 0});
    steps(60);
    EXPECT_NEAR(rb.velocity().x, 5.0f, 0.05f);  // nothing holds it back now
    floor.getComponent<BoxCollider>()->friction = 1;
    steps(60);
    EXPECT_LT(rb.velocity().x, 1.0f);
}

// Trigger and collision events: who hears them, when, with what, and what
// happens when handlers tear things down.
#include <gmock/gmock.h>

#include "PhysicsFixture.h"

using namespace yr;
using namespace yr::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TEST_F(PhysicsTest, BodyLandingOnMeshGroundBeginsOnceAndEndsWhenLifted) {
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "triangles wound the other way" : "triangles as built");
        // Each pass builds its own engine instead of using the fixture's, so the second starts
        // with an empty world.
        Engine e;
        GameObject& g = e.createObject("Ground");
        auto mesh = gridMesh(20, 8);
        if (flipped)
            for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);
        g.addComponent<MeshCollider>().mesh = mesh;
        auto& groundLog = g.addComponent<EventLog>();
        // Its corner sits on a diagonal edge between two triangles.
        GameObject& crate = e.createObject("Crate");
        // The cells are 5 wide, so this one spans x 0 to 5 and z -5 to 0, and its diagonal runs
        // along x + z = 0. The unit crate's corner at (3.5, -3.5) lies right on it.
        crate.transform().setPosition({3, 2, -4});
        crate.addComponent<BoxCollider>();
        Rigidbody& rb = crate.addComponent<Rigidbody>();
        auto& log = crate.addComponent<EventLog>();

        for (int i = 0; i < 150; ++i) e.step(Time::kFixedDeltaTime);  // falls, lands, settles, sleeps
        EXPECT_NEAR(crate.transform().position().x, 3.0f, 1e-3f);
        EXPECT_NEAR(crate.transform().position().z, -4.0f, 1e-3f);
        EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
        // Contacts with several triangles of one mesh still make a single begin, as events go by
        // pairs of colliders.
        EXPECT_THAT(log.events, ElementsAre("begin:Ground"));
        EXPECT_THAT(groundLog.events, ElementsAre("begin:Crate"));

        ASSERT_EQ(log.begins.size(), 1u);
        const Collision& c = log.begins[0];
        EXPECT_EQ(c.collider.get(), g.getComponent<MeshCollider>());
        // Empty because the ground has no body; the ground's own event, below, names the crate's.
        EXPECT_FALSE(c.rigidbody);
        EXPECT_GT(c.relativeVelocity.y, 2.0f);  // the ground came up at the falling crate
        ASSERT_FALSE(c.contacts.empty());
        for (const ContactPoint& p : c.contacts) {
            EXPECT_NEAR(p.point.y, 0.0f, 0.03f) << p.point;
            // Half the crate's width plus a small margin: the contact points must lie under the
            // crate.
            EXPECT_NEAR(p.point.x, 3.0f, 0.51f);
            EXPECT_NEAR(p.point.z, -4.0f, 0.51f);
            // The normal points from the other object towards the one that hears the event, so the
            // ground gets the same contact with its normal and relative velocity reversed.
            EXPECT_GT(Vector3::dot(p.normal, Vector3::up()), 0.99f) << p.normal;
        }
        ASSERT_EQ(groundLog.begins.size(), 1u);
        EXPECT_EQ(groundLog.begins[0].rigidbody.get(), &rb);
        ASSERT_FALSE(groundLog.begins[0].contacts.empty());
        EXPECT_LT(Vector3::dot(groundLog.begins[0].contacts[0].normal, Vector3::up()), -0.99f);
        EXPECT_LT(groundLog.begins[0].relativeVelocity.y, -2.0f);

        // Moves the crate without any fall or push. A single step must be enough for both sides to
        // notice that the contact is gone.
        crate.transform().setPosition({3, 5, -4});
        e.step(Time::kFixedDeltaTime);
        EXPECT_THAT(log.events, ElementsAre("begin:Ground", "end:Ground"));
        EXPECT_THAT(groundLog.events, ElementsAre("begin:Crate", "end:Crate"));
    }
}

TEST_F(PhysicsTest, PassingThroughATriggerEntersAndExitsOnceEvenAsATrigger) {
    for (bool moverIsTrigger : {false, true}) {
        SCOPED_TRACE(moverIsTrigger ? "trigger mover" : "solid mover");
        Engine e;
        GameObject& zone = e.createObject("Zone");
        auto& zoneBox = zone.addComponent<BoxCollider>();
        zoneBox.size = {2, 2, 2};
        zoneBox.isTrigger = true;
        auto& zoneLog = zone.addComponent<EventLog>();
        zoneLog.setEnabled(false);  // disabled components hear touches too
        // Static against static: never an event. (It stands beside the racer's path.)
        GameObject& wall = e.createObject("Wall");
        // The wall spans z 0.65 to 1.15 and the zone reaches z 1, so the two overlap the whole
        // time, yet the zone's log must never name the wall.
        wall.transform().setPosition({0, 0, 0.9f});
        wall.addComponent<BoxCollider>().size = {0.5f, 3, 0.5f};

        // The racer's body is on its root, its collider on a child.
        GameObject& racer = e.createObject("Racer");
        racer.transform().setPosition({-5, 0, 0});
        auto& rb = racer.addComponent<Rigidbody>();
        // Without gravity or drag the racer covers exactly 10 units in 100 steps of 0.02 s, from
        // -5 to 5, right through the zone.
        rb.useGravity = false;
        rb.drag = 0;
        rb.setVelocity({5, 0, 0});
        auto& racerLog = racer.addComponent<EventLog>();
        GameObject& shell = e.createObject("Shell", &racer.transform());
        auto& shellBall = shell.addComponent<SphereCollider>();
        shellBall.isTrigger = moverIsTrigger;
        auto& shellLog = shell.addComponent<EventLog>();
        // The body is found on the parent, before any step has run.
        EXPECT_EQ(shellBall.attachedRigidbody(), &rb);

        for (int i = 0; i < 100; ++i) e.step(Time::kFixedDeltaTime);
        EXPECT_NEAR(racer.transform().position().x, 5.0f, 1e-3f);
        EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-5f);  // a trigger pushes nothing
        // The zone is told of the object that carries the collider, not of the one with the body.
        // On the moving side both hear it: the shell through its collider and the racer through
        // its body.
        EXPECT_THAT(zoneLog.events, ElementsAre("enter:Shell", "exit:Shell"));
        EXPECT_THAT(shellLog.events, ElementsAre("enter:Zone", "exit:Zone"));
        EXPECT_THAT(racerLog.events, ElementsAre("enter:Zone", "exit:Zone"));
    }
}

TEST_F(PhysicsTest, DestroyingABodyInsideItsOwnCollisionEventIsSafe) {
    for (bool alsoDisable : {true, false}) {
        SCOPED_TRACE(alsoDisable ? "collider disabled, then object destroyed" : "object destroyed");
        Engine e;
        GameObject& g = e.createObject("Ground");
        g.addComponent<MeshCollider>().mesh = gridMesh(10, 4);
        auto& groundLog = g.addComponent<EventLog>();
        GameObject& burger = e.createObject("Burger");
        burger.transform().setPosition({0, 1, 0});
        burger.addComponent<SphereCollider>();
        burger.addComponent<Rigidbody>();
        // Kept outside the logs because they die with the burger, and their own event lists with
        // them.
        std::vector<std::string> heard;  // by the burger's two logs
        auto& first = burger.addComponent<EventLog>();
        burger.addComponent<EventLog>().sink = &heard;
        first.sink = &heard;
        // Runs inside the delivery of the landing event, after the first log has noted it and
        // before the second log's turn.
        first.whenBegins = [alsoDisable](EventLog& self, const Collision&) {
            if (alsoDisable) self.getComponent<SphereCollider>()->setEnabled(false);
            self.engine().destroy(self.gameObject());
        };
        // Long frames: several steps run between the destroy and the frame's end.
        for (int i = 0; i < 20; ++i) e.step(0.1f);

        EXPECT_EQ(e.find("Burger"), nullptr);
        // The first log heard the landing; the second never did, as the
        // burger was gone by its turn.
        EXPECT_THAT(heard, ElementsAre("begin:Ground"));
        auto& w = *e.system<PhysicsWorld>();
        // No trace of the burger may remain in the world; the one collider and the one Bullet
        // object left are the ground's.
        EXPECT_EQ(w.bodyCount(), 0u);
        EXPECT_EQ(w.colliderCount(), 1u);
        EXPECT_EQ(w.bulletObjectCount(), 1u);
        // The ground heard the landing; the burger left without an end.
        EXPECT_THAT(groundLog.events, ElementsAre("begin:Burger"));
    }
}

TEST_F(PhysicsTest, RacerSwitchesFromHangingTriggerToSolidAtTheStart) {
    ground();
    // The box's underside hangs at height 1, clear of the ground, so no trigger event is expected
    // in this phase.
    GameObject& racer = box("Racer", {0, 1.5f, 0});
    racer.setLayer(layers::IgnoreRaycast);
    Rigidbody& rb = body(racer);
    rb.useGravity = false;
    rb.constraints = kFreezeRotationX | kFreezeRotationZ;
    auto& boxCollider = *racer.getComponent<BoxCollider>();
    boxCollider.isTrigger = true;
    auto& log = racer.addComponent<EventLog>();

    steps(10);
    // Compared exactly: with gravity off, nothing may move the racer at all.
    EXPECT_EQ(racer.transform().position().y, 1.5f);
    RaycastHit hit;
    // The racer is in the ray's way, but its layer is not in the pointer mask, so the ray goes on
    // to the ground.
    ASSERT_TRUE(physics::raycast(engine, Vector3{0, 10, 0}, Vector3::down(), hit, PhysicsWorld::kInfinity,
                                 layers::kPointer));
    EXPECT_EQ(hit.gameObject->name(), "Ground");

    // All three settings change on a live body and must have taken effect after a single step: the
    // same ray now stops at the racer, and the racer begins to fall.
    boxCollider.isTrigger = false;
    rb.useGravity = true;
    racer.setLayer(layers::Default);
    steps(1);
    ASSERT_TRUE(physics::raycast(engine, Vector3{0, 10, 0}, Vector3::down(), hit, PhysicsWorld::kInfinity,
                                 layers::kPointer));
    EXPECT_EQ(hit.gameObject.get(), &racer);
    EXPECT_EQ(hit.rigidbody.get(), &rb);

    steps(100);
    // Resting on the ground, the centre of the unit box is half its height up.
    EXPECT_NEAR(racer.transform().position().y, 0.5f, 0.02f);
    EXPECT_THAT(log.events, ElementsAre("begin:Ground"));
}

TEST_F(PhysicsTest, LeavingTheWorldDropsContactsSilentlyAndComingBackBeginsAnew) {
    GameObject& g = ground();
    auto& groundLog = g.addComponent<EventLog>();
    // Placed with its centre one radius above the ground, so it touches from the start and the
    // begin comes without a fall.
    GameObject& yarn = ball("Yarn", {0, 0.5f, 0});
    Rigidbody& rb = body(yarn);
    auto& log = yarn.addComponent<EventLog>();
    steps(20);
    ASSERT_THAT(log.events, ElementsAre("begin:Ground"));

    // The yarn is done drawing: kinematic, and touching nothing any more.
    rb.isKinematic = true;
    // From here the ball is out of the world, although object and collider still exist. Neither
    // side hears an end, so a handler that counts begins against ends must allow for that.
    rb.detectCollisions = false;
    steps(5);
    EXPECT_THAT(log.events, ElementsAre("begin:Ground"));
    EXPECT_THAT(groundLog.events, ElementsAre("begin:Yarn"));
    RaycastHit hit;
    ASSERT_TRUE(physics::raycast(engine, Vector3{0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject.get(), &g);  // rays pass through it too

    rb.isKinematic = false;
    // The old contact was forgotten and not just paused, so the unmoved ball begins it a second
    // time.
    rb.detectCollisions = true;
    steps(5);
    EXPECT_THAT(log.events, ElementsAre("begin:Ground", "begin:Ground"));

    // Deactivating the object: silent as well.
    yarn.setActive(false);
    steps(5);
    yarn.setActive(true);
    steps(5);
    // Three begins and not one end: one for the first touch and one for each return. The ground's
    // log mirrors it.
    EXPECT_THAT(log.events, ElementsAre("begin:Ground", "begin:Ground", "begin:Ground"));
    EXPECT_THAT(groundLog.events, ElementsAre("begin:Yarn", "begin:Yarn", "begin:Yarn"));
}

}  // namespace

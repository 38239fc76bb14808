// Burgers, missiles and explosions, stepped by the fixed step: one physics
// step a frame. A burger of mass 0.02 gains F / 0.02 × 0.02 = F units a
// second from one step of force F.
#include <gtest/gtest.h>

#include <cmath>

#include "ObjectsFixture.h"
#include "objects/KillMeWithBurger.h"
#include "objects/destroyableScript.h"
#include "objects/explosionScript.h"
#include "objects/missileScript.h"
#include "platform/render/Camera.h"

using namespace yr;
using yr::test::ObjectsLevel;

namespace {

// Builds by hand the contact a test passes to onCollisionBegin, so no real collision has to be
// arranged. The other object need not have a Rigidbody; the level's ground has none. Fields not
// set here keep their defaults.
Collision touching(GameObject& other) {
    Collision c;
    c.gameObject = other.ref();
    c.collider = other.getComponent<Collider>();
    c.rigidbody = other.getComponent<Rigidbody>();
    return c;
}

// Counts from the burger's own launch stamp, not from when the test created it, so the tests step
// one frame before asking. It reads the burger, which must still exist: a loop that may outlive it
// has to check its Ref first.
float age(const burgerScript& b, const ObjectsLevel& level) { return level.now() - b.timeStampForLaunch; }

}  // namespace

// Leaving homingTarget unset is what makes the burger a plain one.
TEST(Burger, APlainBurgerIsLobbedUpAndForwardSpinningAndArmsAfterThreeQuartersOfASecond) {
    ObjectsLevel level;
    // High above the ground, facing +x, so nothing is touched for seconds.
    burgerScript& burger = level.burger({0, 1000, 0}, Vector3::right());
    auto* body = burger.getComponent<Rigidbody>();
    level.step();
    EXPECT_TRUE(body->useGravity);
    EXPECT_NEAR(body->velocity().x, 10, 0.2f) << "forward in the burger's own axes";
    // One step of gravity at 9.81 would take about 0.2 off the 5, and the tolerance of 0.3 leaves
    // room for that.
    EXPECT_NEAR(body->velocity().y, 5, 0.3f);
    EXPECT_GT(body->angularVelocity().magnitude(), 0.1f) << "spinning about its up axis";
    while (age(burger, level) < 0.73f) level.step();
    // The loop ends on the first frame aged 0.73 or more, about 0.74 and so short of 0.75. Two
    // more frames bring it to about 0.78, where both flags must have flipped.
    EXPECT_FALSE(burger.armed);
    EXPECT_TRUE(burger.notLookedYet);
    level.step(2);
    EXPECT_TRUE(burger.armed);
    EXPECT_FALSE(burger.notLookedYet);
}

// Touching something before it is armed does nothing; after, it explodes at
// the age of 6 s, facing the camera.
TEST(Burger, ABurgerThatTouchesTheGroundArmedExplodesWhenSixSecondsOldAndOneThatTouchesItEarlierStays) {
    // The two touch times lie on either side of the 0.75 s at which a plain burger arms.
    struct Case {
        float touchAt;
        bool explodes;
    } cases[] = {{0.5f, false}, {1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touchAt);
        ObjectsLevel level;
        GameObject& camera = level.engine.createObject("Camera");
        camera.addComponent<Camera>().isMain = true;
        camera.transform().setPosition({0, 1000, -20});
        // High enough that the real ground plays no part: at 9.81 a fall of 6 s covers about 177
        // units, less some 30 from the lob. The touch handed over below is thus the one that
        // counts.
        burgerScript& burger = level.burger({0, 1000, 0});
        // A Ref, because the burger is destroyed in one of the rows. The loop below tests it
        // before it calls age, which would otherwise read a burger that is gone.
        Ref<GameObject> object = burger.gameObject().ref();
        level.step();
        while (age(burger, level) < c.touchAt) level.step();
        burger.onCollisionBegin(touching(*level.ground));
        // An armed touch sets the flag at once, but the burger itself stays until it is 6 s old,
        // as the checks after the loop show.
        EXPECT_EQ(burger.explode, c.explodes);
        while (object && age(burger, level) < 5.98f) level.step();
        ASSERT_TRUE(object) << "gone before its time";
        EXPECT_EQ(level.poofs(), 0);
        // The loop stops between 5.98 and 6.00, so three frames carry the age past 6 in either
        // case.
        level.step(3);
        EXPECT_EQ(!object, c.explodes);
        EXPECT_EQ(level.poofs(), c.explodes ? 1 : 0);
        if (c.explodes) {
            GameObject* poof = nullptr;
            // The name with (Clone) picks out the copy; the switched-off template is called plain
            // Poof and is in the same list.
            for (auto& o : level.engine.objects())
                if (o->name() == "Poof(Clone)") poof = o.get();
            const Vector3 toCamera = (camera.transform().position() - poof->transform().position()).normalized();
            // A dot product of 0.999 allows an angle of about 2.6 degrees.
            EXPECT_GT(Vector3::dot(poof->transform().forward(), toCamera), 0.999f) << "the poof faces the camera";
        }
    }
}

// Pupcake carries the Competitor tag too, yet must be destroyed and not knocked up, so the tag
// alone does not settle the outcome. The Rock row is the opposite case: neither happens, and the
// burger itself survives the touch.
TEST(Burger, TouchingARacerKnocksItUpAtOnceArmedOrNotAndAPupcakeIsDestroyedInstead) {
    struct Case {
        const char* name;
        const char* tag;
        bool knockedUp;
        bool targetDestroyed;
    } cases[] = {
        {"CompetitorShade", "Competitor", true, false},
        {"Player", "Player", true, false},
        {"Pupcake", "Competitor", false, true},
        {"Rock", "Obstacle", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectsLevel level;
        GameObject& explosion = level.engine.createObject("Boom");
        explosion.setActive(false);
        GameObject& target = level.thing(c.name, c.tag);
        target.transform().setPosition({0, 50, 0});
        auto& body = target.addComponent<Rigidbody>();
        // A kinematic body ignores forces, so the hit has to clear this flag before its push can
        // move the racer. With gravity off as well, the upward speed measured below comes from the
        // push alone.
        body.isKinematic = true;
        body.useGravity = false;
        body.mass = 0.12f;  // a racer's
        // Uses its own template, Boom, so the target's explosion can be counted apart from the
        // burger's Poof.
        if (std::string(c.name) == "Pupcake") target.addComponent<KillMeWithBurger>().explosion = explosion.ref();
        Ref<GameObject> targetRef = target.ref();

        burgerScript& burger = level.burger({0, 1000, 0});
        Ref<GameObject> burgerRef = burger.gameObject().ref();
        level.step(3);  // 0.04 s old: far from armed
        ASSERT_FALSE(burger.armed);
        burger.onCollisionBegin(touching(target));
        const bool hitSomething = c.knockedUp || c.targetDestroyed;
        // One frame lets the destruction show in the Refs and turns the force into speed.
        level.step();
        EXPECT_EQ(!burgerRef, hitSomething) << "the burger goes when it hits a racer or a target";
        EXPECT_EQ(level.poofs(), hitSomething ? 1 : 0);
        EXPECT_EQ(!targetRef, c.targetDestroyed);
        // The body is read just in the rows where the target survives; after a Pupcake hit the
        // reference would point to a destroyed component.
        if (c.knockedUp) {
            EXPECT_FALSE(body.isKinematic);
            EXPECT_NEAR(body.velocity().y, 0.5f, 0.01f) << "a world force of 3 straight up: 3 × 0.02 / 0.12";
        }
        int booms = 0;
        // Adds 1 for each match, since a bool counts as 0 or 1. The template is named Boom without
        // (Clone) and is left out.
        for (auto& o : level.engine.objects()) booms += o->name() == "Boom(Clone)";
        EXPECT_EQ(booms, c.targetDestroyed ? 1 : 0);
    }
}

// The launch faces −z and the target lies along +x, so the burger has a quarter turn to make. A
// plain lob would give about −10 in z on the first step, which is why z near 0 shows that none
// took place.
TEST(Burger, AHomingBurgerFliesWithoutGravityTurnsToItsTargetAndArmsOnlyWhenNear) {
    ObjectsLevel level;
    GameObject& target = level.engine.createObject("CompetitorTank");
    target.transform().setPosition({100, 1000, 0});
    // Launched facing away from its target.
    burgerScript& burger = level.burger({0, 1000, 0}, Vector3::back());
    burger.homingTarget = target.ref();
    auto* body = burger.getComponent<Rigidbody>();
    level.step();
    EXPECT_FALSE(body->useGravity);
    EXPECT_NEAR(body->velocity().y, 1, 0.05f) << "a small lift, and no lob";
    EXPECT_NEAR(body->velocity().z, 0, 0.05f);
    level.step(30);
    const Vector3 toTarget = (target.transform().position() - burger.transform().position()).normalized();
    EXPECT_GT(Vector3::dot(burger.transform().forward(), toTarget), 0.999f);
    EXPECT_GT(body->velocity().x, 10) << "pushed towards it every frame";
    EXPECT_FALSE(burger.armed) << "a homing burger does not arm by age";
    bool armedNear = false;
    // The limit of 300 frames keeps a burger that never arms from hanging the test. Gaining 2
    // units a second each frame, it covers about 0.02 × n² units in n frames, so the 100 units
    // take roughly 71.
    for (int i = 0; i < 300 && !burger.armed; ++i) {
        level.step();
        // Overwritten each frame, so after the loop it holds the distance test of the very frame
        // in which the burger armed.
        armedNear = Vector3::distance(burger.transform().position(), target.transform().position()) < 2.0f;
    }
    EXPECT_TRUE(burger.armed);
    EXPECT_TRUE(armedNear);
}

// Ten frames are about 0.2 s, and the target is still far off, so the burger is not armed when it
// touches the ground. Gravity must come on within the call, before another frame is stepped.
TEST(Burger, AHomingBurgerThatBrushesTheGroundFallsFromThenOnButKeepsSteeringAndPushing) {
    ObjectsLevel level;
    GameObject& target = level.engine.createObject("CompetitorTank");
    target.transform().setPosition({100, 1000, 0});
    burgerScript& burger = level.burger({0, 1000, 0}, Vector3::right());
    burger.homingTarget = target.ref();
    auto* body = burger.getComponent<Rigidbody>();
    level.step(10);
    burger.onCollisionBegin(touching(*level.ground));
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(burger.explode) << "not armed, so no explosion";
    const Vector3 before = body->velocity();
    level.step(5);
    // Five frames of gravity at 9.81 take off about 0.98, and the same five pushes add about 10 in
    // x. Both limits ask for roughly half of that.
    EXPECT_LT(body->velocity().y, before.y - 0.5f) << "falling";
    EXPECT_GT(body->velocity().x, before.x + 5) << "still pushed at 2 units a second more every frame";
    const Vector3 toTarget = (target.transform().position() - burger.transform().position()).normalized();
    EXPECT_GT(Vector3::dot(burger.transform().forward(), toTarget), 0.999f);
}

// Follows one missile through its stages by its age since launch. The same ground contact is
// handed over twice: before arming it must change nothing, after arming it sets explode, and the
// next frame switches the missile off.
TEST(Missile, CoastsHalfASecondThenThrustsArmsAtThreeQuartersAndSwitchesOffAfterAnArmedContact) {
    ObjectsLevel level;
    GameObject& m = level.engine.createObject("Missile");
    m.transform().setPosition({0, 1000, 0});
    m.addComponent<Rigidbody>().mass = 1;
    m.addComponent<BoxCollider>();
    auto& missile = m.addComponent<missileScript>();
    auto* body = m.getComponent<Rigidbody>();
    level.step();
    EXPECT_NEAR(body->velocity().z, 1.0f, 0.05f) << "50 × 0.02 / 1";
    const float launched = missile.timeStampForLaunch;
    while (level.now() - launched < 0.48f) level.step();
    // Taken just before 0.5 s, as the speed the thrust is measured against. Three frames later the
    // age is past 0.5, and z must have grown.
    const float coasting = body->velocity().z;
    missile.onCollisionBegin(touching(*level.ground));
    EXPECT_FALSE(missile.explode) << "not armed yet";
    level.step(3);
    EXPECT_GT(body->velocity().z, coasting + 0.05f) << "thrust from 0.5 s on";
    while (level.now() - launched < 0.73f) level.step();
    EXPECT_FALSE(missile.armed);
    level.step(2);
    EXPECT_TRUE(missile.armed);
    missile.onCollisionBegin(touching(*level.ground));
    EXPECT_TRUE(missile.explode);
    level.step();
    EXPECT_FALSE(m.activeSelf());
    // Unlike a burger, the missile stays in the level as an inactive object, so m can still be
    // read here.
    EXPECT_FALSE(m.isDestroyed());
}

// Steering is measured on direct calls of onFrame, with no physics step between the readings
// before and after. Any change in heading or speed therefore comes from that one call.
TEST(Missile, AHomingMissileTurnsItsFlightByAtMostOrientSpeedAFrameAndKeepsItsSpeed) {
    ObjectsLevel level;
    GameObject& target = level.engine.createObject("Target");
    target.transform().setPosition({100, 1000, 0});
    GameObject& m = level.engine.createObject("Missile");
    m.transform().setPosition({0, 1000, 0});
    auto& body = m.addComponent<Rigidbody>();
    body.useGravity = false;
    auto& missile = m.addComponent<missileScript>();
    missile.homingTarget = target.ref();
    level.step();
    while (missile.notLookedYet) level.step();
    // The wait above ends once notLookedYet is cleared, so the frames measured here are steered
    // ones.
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        level.step();
        const Vector3 before = m.transform().forward();
        const float speed = body.velocity().magnitude();
        missile.onFrame();
        const float turned = Vector3::angle(before, m.transform().forward()) * kDeg2Rad;
        // Each call must still find something to turn. The loop steers ten times, five in step and
        // five by hand, at most 0.06 rad each. That is 0.6 rad of a quarter turn of 1.57.
        EXPECT_GT(turned, 0.0f);
        // The limit is 3.0 × 0.02 = 0.06 rad, about 3.4 degrees a frame; the 1e-4 is for rounding.
        EXPECT_LE(turned, 3.0f * level.engine.time().deltaTime() + 1e-4f);
        // The tolerance grows with the speed above 1, because float error does too.
        EXPECT_NEAR(body.velocity().magnitude(), speed, 1e-3f * std::max(1.0f, speed));
        EXPECT_GT(Vector3::dot(body.velocity().normalized(), m.transform().forward()), 0.9999f);
    }
}

// The rows swap name and tag, so code that looked at the tag would fail both.
TEST(Explosion, DestroysWhatIsNamedDestroyableNotWhatIsOnlyTaggedSo) {
    struct Case {
        const char* name;
        const char* tag;
        bool destroyed;
    } cases[] = {{"Destroyable", "Untagged", true}, {"Crate", "Destroyable", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectsLevel level;
        GameObject& boom = level.engine.createObject("Boom");
        auto& explosion = boom.addComponent<explosionScript>();
        GameObject& other = level.thing(c.name, c.tag);
        Ref<GameObject> ref = other.ref();
        explosion.onCollisionBegin(touching(other));
        // The contact is handed over directly, and the Ref is read after one more frame, when the
        // destruction has taken effect.
        level.step();
        EXPECT_EQ(!ref, c.destroyed);
    }
}

TEST(Destroyable, FocusDropsHalfASecondAfterItWasSet) {
    ObjectsLevel level;
    auto& d = level.engine.createObject("Destroyable").addComponent<destroyableScript>();
    level.step();
    d.focus = true;
    // Flag and stamp are set together, as the drop is timed from the stamp. Then 24 frames make
    // 0.48 s and 26 make 0.52, on either side of the half second.
    d.focusTimestamp = level.now();
    level.step(24);
    EXPECT_TRUE(d.focus);
    level.step(2);
    EXPECT_FALSE(d.focus);
}

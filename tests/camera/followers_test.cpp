// The camera follower and the small placing components.
#include <gtest/gtest.h>

#include "camera/Followers.h"
#include "camera/SmoothFollow.h"
#include "platform/core/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

using namespace yr;

namespace {

// Places objects by hand, steps a real engine in frames of 0.02 s and reads the transforms back.
// The expected values are worked out here from the inputs, either for a single frame or after
// enough frames for the damping to die out. The fixed-offset test names its target Yarn and gives
// it no Rigidbody, while the chase names it Kitten and adds one.
constexpr float kDt = 0.02f;

struct Rig {
    // Must stay the first member: rig and follow are references made from it, and members are
    // initialised in the order they are declared.
    Engine engine;
    GameObject& rig = engine.createObject("CameraRig");
    SmoothFollow& follow = rig.addComponent<SmoothFollow>();
    GameObject* target = nullptr;

    explicit Rig(const std::string& targetName) {
        target = &engine.createObject(targetName);
        follow.target = target;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.step(kDt);
    }
};

}  // namespace

TEST(SmoothFollow, TheYarnIsFollowedAtAFixedOffsetWithoutTurning) {
    Rig r("Yarn");
    r.follow.distance = 10;
    r.follow.height = 5;
    const Quaternion authored = Quaternion::euler(30, 180, 0);
    r.rig.transform().setRotation(authored);
    // Already the place wanted for frame 0 (target at the origin, 5 up, 10 along z), so the checks
    // hold from the first step with no catching up.
    r.rig.transform().setPosition({0, 5, 10});
    for (int i = 0; i < 60; ++i) {
        r.target->transform().setPosition({0.3f * float(i), 0, 0.1f * float(i)});
        r.target->transform().setEulerAngles({0, 7.0f * float(i), 0});  // the yarn turns; the view does not
        r.step();
        const Vector3 t = r.target->transform().position();
        const Vector3 p = r.rig.transform().position();
        EXPECT_NEAR(p.x, t.x, 1e-4f);
        // With a yaw of 180 the view looks towards -z, so sitting 10 further along +z keeps the
        // yarn in front.
        EXPECT_NEAR(p.z, t.z + 10, 1e-4f);
        EXPECT_NEAR(p.y, 5, 1e-4f);
        EXPECT_LT(Quaternion::angle(r.rig.transform().rotation(), authored), 1e-3f);
    }
}

TEST(SmoothFollow, ARacerIsChasedFromBehindWithDamping) {
    Rig r("Kitten");
    auto& body = r.target->addComponent<Rigidbody>();
    // With gravity on, the racer would fall during the 400 steps below and the expected height of
    // 5 would no longer hold.
    body.useGravity = false;
    r.follow.height = 4;
    r.follow.distance = 5;
    r.target->transform().setPosition({2, 1, 3});
    r.target->transform().setEulerAngles({0, 90, 0});  // facing +x
    r.rig.transform().setPosition({2, 20, -2});         // high above, heading 0

    // One frame: the height moves by heightDamping × dt of the way, the
    // heading by rotationDamping × dt; the horizontal position follows at once.
    r.step();
    const float wantedHeight = 1 + 4;
    // The 2 here and the 3 in the heading are the follower's default dampings, which this test
    // does not set. Height: 20 + (5 - 20) × 0.04 = 19.4. Heading: 90 × 0.06 = 5.4 degrees.
    const float height = mathf::lerp(20, wantedHeight, 2 * kDt);
    const float heading = 90 * 3 * kDt;
    const Vector3 p = r.rig.transform().position();
    EXPECT_NEAR(p.y, height, 1e-3f);
    // The rig stands 5 behind the target along the damped heading, not the target's own: at 5.4
    // degrees that is about x 1.53, z -1.98.
    const Vector3 back = Quaternion::euler(0, heading, 0) * Vector3::forward() * 5;
    EXPECT_NEAR(p.x, 2 - back.x, 1e-3f);
    EXPECT_NEAR(p.z, 3 - back.z, 1e-3f);
    EXPECT_NEAR(Vector3::distance(Vector3(p.x, 0, p.z), Vector3(2, 0, 3)), 5, 1e-3f);
    const Vector3 look = r.rig.transform().forward();
    const Vector3 toTarget = (r.target->transform().position() - p).normalized();
    // A dot product above 0.999 allows about 2.5 degrees, so the view must be aimed at the target
    // after the rig has moved.
    EXPECT_GT(Vector3::dot(look, toTarget), 0.999f);

    // Given time, the rig settles behind the racer (at -x) at its height.
    r.step(400);
    const Vector3 settled = r.rig.transform().position();
    EXPECT_NEAR(settled.x, 2 - 5, 1e-2f);
    EXPECT_NEAR(settled.z, 3, 1e-2f);
    EXPECT_NEAR(settled.y, 5, 1e-2f);

    // Sideways speed along world x rolls the view.
    body.setVelocity({3, 0, 0});
    r.step();
    // Half a degree of roll per unit of speed: 3 gives 1.5. deltaAngle makes the angle signed, so
    // a roll read as 358.5 would compare as -1.5.
    EXPECT_NEAR(r.follow.zTwist, body.velocity().x * 0.5f, 1e-4f);
    EXPECT_NEAR(mathf::deltaAngle(0, r.rig.transform().eulerAngles().z), r.follow.zTwist, 1e-2f);
}

TEST(SmoothFollow, WithoutATargetNothingMoves) {
    Rig r("Kitten");
    r.follow.target = nullptr;
    r.rig.transform().setPosition({1, 2, 3});
    r.step(5);
    EXPECT_EQ(r.rig.transform().position(), Vector3(1, 2, 3));
}

TEST(BeThere, SnapsOnceEachTimeItIsClearedOrFollowsWithCancelStop) {
    for (bool cancelStop : {false, true}) {
        SCOPED_TRACE(cancelStop ? "cancelStop" : "once");
        Engine engine;
        GameObject& where = engine.createObject("Anchor");
        GameObject& menu = engine.createObject("Menu");
        auto& be = menu.addComponent<BeThere>();
        be.where = where;
        be.cancelStop = cancelStop;
        where.transform().setPositionAndRotation({1, 2, 3}, Quaternion::euler(0, 45, 0));
        engine.step(kDt);
        EXPECT_EQ(menu.transform().position(), Vector3(1, 2, 3));
        EXPECT_LT(Quaternion::angle(menu.transform().rotation(), where.transform().rotation()), 1e-3f);
        // Without cancelStop the snap sets the flag itself, which is why the next move of the
        // anchor is ignored; with it the flag stays false and every step follows.
        EXPECT_EQ(be.stopBeingThere, !cancelStop);

        where.transform().setPosition({5, 5, 5});
        engine.step(kDt);
        EXPECT_EQ(menu.transform().position(), cancelStop ? Vector3(5, 5, 5) : Vector3(1, 2, 3));

        be.stopBeingThere = false;  // the pause menu opens again
        engine.step(kDt);
        EXPECT_EQ(menu.transform().position(), Vector3(5, 5, 5));
    }
}

TEST(SmallFollowers, HeightTurnBillboardAndSharedTarget) {
    Engine engine;
    GameObject& cam = engine.createObject("Cam");
    cam.addComponent<Camera>();
    cam.transform().setPositionAndRotation({0, 7, 0}, Quaternion::euler(10, 20, 0));

    GameObject& hud = engine.createObject("Hud");
    hud.transform().setPosition({4, 0, 4});
    auto& distancer = hud.addComponent<cameraDistancer>();
    distancer.cameraObject = cam;
    distancer.distance = -2;

    GameObject& turret = engine.createObject("Turret");
    turret.transform().setPosition({0, 1, 0});
    turret.addComponent<LookAtThatThing>().lookatthis = cam;
    GameObject& thing = engine.createObject("Thing");
    thing.transform().setPosition({10, 30, 0});
    // Replaces the camera as the thing to look at before the first step, so only this one counts.
    turret.getComponent<LookAtThatThing>()->lookatthis = thing;

    GameObject& sign = engine.createObject("Sign");
    sign.addComponent<LookAtCamera>();

    GameObject& other = engine.createObject("OtherRig");
    other.addComponent<SmoothFollow>().target = thing;
    other.transform().setPosition({0, 0, -10});
    GameObject& gui = engine.createObject("Gui");
    gui.addComponent<SmoothFollow>();
    auto& fg = gui.addComponent<FollowGUI>();
    fg.followObject = other;
    fg.manual = true;

    engine.step(kDt);
    // Only the height is taken from the camera: 7 + (-2) = 5, while x and z stay at 4.
    EXPECT_EQ(hud.transform().position(), Vector3(4, 5, 4));
    EXPECT_LT(Quaternion::angle(sign.transform().rotation(), cam.transform().rotation()), 1e-3f);
    // The target is copied from the SmoothFollow on the followed object; the GUI does not follow
    // that rig itself.
    EXPECT_EQ(gui.getComponent<SmoothFollow>()->target.get(), &thing);

    // The turret turns only about the vertical axis, a part of the way each frame.
    const float first = turret.transform().eulerAngles().y;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 90.0f);
    for (int i = 0; i < 300; ++i) engine.step(kDt);
    EXPECT_NEAR(turret.transform().eulerAngles().y, 90, 0.5f);
    // The thing is 29 higher and 10 away, so a full look-at would pitch by about 71 degrees; the
    // pitch must stay at 0.
    EXPECT_NEAR(mathf::deltaAngle(0, turret.transform().eulerAngles().x), 0, 1e-3f);
}

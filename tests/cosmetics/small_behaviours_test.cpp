// The small motion, effect and diagnostic behaviours levels put on scenery.
#include <gtest/gtest.h>

#include <functional>

#include "cosmetics/CrossHatch.h"
#include "cosmetics/Destructor.h"
#include "cosmetics/FPSDisplay.h"
#include "cosmetics/ModelController.h"
#include "cosmetics/MouseLook.h"
#include "cosmetics/PlayTheAnimation.h"
#include "cosmetics/PulsateMe.h"
#include "cosmetics/RotateAroundTheOtherObject.h"
#include "cosmetics/ToBeOrNotToBe.h"
#include "cosmetics/arrowKeyController.h"
#include "cosmetics/rotateMe.h"
#include "cosmetics/rotateThis.h"
#include "cosmetics/switchControllerForCharacters.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/vr/ScriptedController.h"
#include "platform/vr/VrRuntime.h"

using namespace yr;

namespace {

float angleBetween(Quaternion a, Quaternion b) { return Quaternion::angle(a, b); }

// Plays keys and mouse movement into the frame's input, right after the
// snapshot is taken and before any hook reads it.
struct ScriptedKeys : EngineSystem {
    // Runs once, in the next frame, and is then cleared, so a test that wants input in two frames
    // has to set it before each step. A key fed as down stays down until a release is fed.
    std::function<void(Input&)> thisFrame;
    int order() const override { return -95; }
    void beginFrame(Engine& e) override {
        if (thisFrame) thisFrame(Input::of(e));
        thisFrame = nullptr;
    }
};

}  // namespace

// Two frames of very different length must give the same turn, which rules out scaling by the
// frame time. The start rotation is tilted so that turning about the object's own axes would give
// a different result from turning about the world's.
TEST(rotateThis, TurnsAboutWorldAxesInTheOrderXYZByAFixedStepPerFrame) {
    Engine engine;
    GameObject& o = engine.createObject("Windmill");
    const Quaternion start = Quaternion::euler(10, 20, 30);
    o.transform().setPosition({4, 1, -2});
    o.transform().setRotation(start);
    auto& r = o.addComponent<rotateThis>();
    r.XAxis = r.YAxis = r.ZAxis = true;
    r.Xspeed = 30, r.Yspeed = 40, r.Zspeed = 50;
    // The flags do not match the axes of their names: Xspeed turns about world Z, Yspeed about
    // world Y and Zspeed about negative world X. In the product the rightmost turn applies first,
    // so X's 30 degrees come first, then Y's 40, then Z's 50.
    const Quaternion oneFrame = Quaternion::angleAxis(50, {-1, 0, 0}) * Quaternion::angleAxis(40, {0, 1, 0}) *
                                Quaternion::angleAxis(30, {0, 0, 1});
    // Frame times differ: the turn is per frame.
    engine.step(0.01f);
    EXPECT_LT(angleBetween(o.transform().rotation(), oneFrame * start), 0.01f);
    engine.step(0.1f);
    // A new frame's turn multiplies on the left of what is there already, which is what makes the
    // axes the world's. The tilted start stays at the far right.
    EXPECT_LT(angleBetween(o.transform().rotation(), oneFrame * oneFrame * start), 0.01f);
    EXPECT_EQ(o.transform().position(), Vector3(4, 1, -2)) << "it turns about its own position";

    // Only the flags that are set turn it.
    r.XAxis = r.ZAxis = false;
    // The rotation is read again because two frames have already moved it. Xspeed and Zspeed keep
    // their values here, so a turn of just 40 degrees about Y shows that the flags decide, not the
    // speeds.
    const Quaternion before = o.transform().rotation();
    engine.step(0.02f);
    EXPECT_LT(angleBetween(o.transform().rotation(), Quaternion::angleAxis(40, {0, 1, 0}) * before), 0.01f);
}

TEST(rotateMe, TurnsByItsOwnRotationsVectorPartPlusSpeedAboutUp) {
    Engine engine;
    GameObject& o = engine.createObject("Star");
    o.transform().setLocalRotation(Quaternion::euler(20, 50, 0));
    o.addComponent<rotateMe>().speed = 3;
    engine.step(0.02f);
    const Quaternion q = Quaternion::euler(20, 50, 0);
    // The x, y and z of the quaternion are used as if they were degrees. For this start y is about
    // 0.42, so the turn about up is about 3.42 degrees instead of 3. Leaving the vector part out
    // would miss by more than 0.4 degrees, far beyond the tolerance. Multiplying on the right
    // makes it a turn in the object's own space.
    const Quaternion expected = q * Quaternion::euler(q.x, q.y + 3, q.z);
    EXPECT_LT(angleBetween(o.transform().localRotation(), expected), 0.01f);
}

// The moon starts 5 units along x from the sun. After two frames of unequal length that offset has
// turned by two degrees, and the moon's own rotation, which began as identity, has turned by the
// same amount.
TEST(RotateAroundTheOtherObject, CirclesTheOtherByOneDegreeAFrameRoundATiltedAxis) {
    Engine engine;
    GameObject& centre = engine.createObject("Sun");
    centre.transform().setPosition({1, 2, 3});
    GameObject& o = engine.createObject("Moon");
    o.transform().setPosition({6, 2, 3});
    auto& orbit = o.addComponent<RotateAroundTheOtherObject>();
    orbit.rotateAroundMe = centre;
    engine.step(0.02f);
    engine.step(0.05f);
    const Quaternion twoDegrees = Quaternion::angleAxis(2, RotateAroundTheOtherObject::kAxis);
    EXPECT_LT(Vector3::distance(o.transform().position(), Vector3(1, 2, 3) + twoDegrees * Vector3(5, 0, 0)), 1e-4f);
    EXPECT_LT(angleBetween(o.transform().rotation(), twoDegrees), 0.01f);

    // Without the other object it stays put.
    engine.destroy(centre);
    engine.step(0.02f);
    // The position is taken after the first frame that follows the destroy, so what happens in
    // that frame is not judged; from then on the position must not change at all.
    const Vector3 here = o.transform().position();
    engine.step(0.02f);
    EXPECT_EQ(o.transform().position(), here);
}

TEST(PulsateMe, ScaleRunsFromPointTwoToPointFourAndBackEveryPointFourSeconds) {
    Engine engine;
    GameObject& o = engine.createObject("Heart");
    o.addComponent<PulsateMe>();
    engine.step(0);  // the first frame at level time 0
    const float expected[] = {0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.35f, 0.3f, 0.25f, 0.2f, 0.25f};
    for (int i = 0; i < 10; ++i) {
        // The frame at time 0 has already run, so index 0 is checked without stepping; stepping
        // there too would shift the samples by 0.05 s against the table.
        if (i > 0) engine.step(0.05f);
        EXPECT_NEAR(o.transform().localScale().x, expected[i], 1e-4f) << "at " << 0.05f * float(i) << " s";
        EXPECT_EQ(o.transform().localScale().x, o.transform().localScale().z);
    }
}

TEST(PlayTheAnimation, StartsTheAnimationFromTheTopWithTheClockRunning) {
    Engine engine;
    engine.time().setTimeScale(0);
    GameObject& o = engine.createObject("Intro");
    auto& animator = o.addComponent<Animator>();
    // Puts the animator in a state with hash 7 on layer 1, so the 0 and -1 found later must have
    // been put there by the component. The clock is stopped beforehand for the same reason.
    animator.play(7, 1, 0.5f);
    o.addComponent<PlayTheAnimation>();
    engine.step(0.02f);
    EXPECT_EQ(engine.time().timeScale(), 1);
    EXPECT_EQ(animator.stateHash(), 0);
    EXPECT_EQ(animator.stateLayer(), -1);
}

TEST(ModelController, PuffsTheFirstBlendShapeUpAndBack) {
    Engine engine;
    GameObject& o = engine.createObject("Cat");
    auto& mesh = o.addComponent<MeshRenderer>();
    auto& model = o.addComponent<ModelController>();
    engine.step(0.02f);
    // Called after a frame has run, so the component has had its start. The weight changes within
    // the call itself, with no further frame needed.
    model.makeFat();
    EXPECT_EQ(mesh.getBlendShapeWeight(0), 100);
    model.makeSkinny();
    EXPECT_EQ(mesh.getBlendShapeWeight(0), 0);

    // On an object without a model it does nothing.
    GameObject& bare = engine.createObject("Bare");
    auto& lone = bare.addComponent<ModelController>();
    engine.step(0.02f);
    // There is no expectation to check here: the test passes if the call returns on an object that
    // has no MeshRenderer.
    lone.makeFat();
}

TEST(Destructor, FacesTheCameraUnlessParticleAndGoesAfterItsTime) {
    struct Case {
        bool particle;
        bool turns;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.particle ? "particle" : "picture");
        Engine engine;
        GameObject& cam = engine.createObject("Main Camera");
        cam.addComponent<Camera>();
        // A rotation well away from identity, so that an effect which never turned cannot pass for
        // one facing the camera.
        cam.transform().setRotation(Quaternion::euler(-20, 135, 0));
        engine.step(0.03f);  // made mid-level: its time runs from its own start

        GameObject& fx = engine.createObject("Explosion");
        auto& d = fx.addComponent<Destructor>();
        d.timeSet = 0.1f;
        d.particle = c.particle;
        // The reference reads as null once the object is gone, so the test can ask whether it is
        // alive without touching fx afterwards.
        Ref<GameObject> alive(&fx);
        // Starts at 0.03 s; more than 0.1 s later is the frame at 0.15 s.
        for (int frame = 0; frame < 3; ++frame) {
            engine.step(0.03f);
            ASSERT_TRUE(alive.get()) << "frame " << frame;
        }
        // The camera's frame ended at 0.03 s, so the effect's first frame is at 0.06 s, and that
        // is the time it stamps. Its 0.1 s are counted from there.
        EXPECT_NEAR(d.timeStamp, 0.06f, 1e-5f);
        // Comparing the two booleans checks both kinds at once: the picture has to match the
        // camera and the particle must not.
        EXPECT_EQ(angleBetween(fx.transform().rotation(), cam.transform().rotation()) < 0.01f, c.turns);

        // Paused time does not count.
        engine.time().setTimeScale(0);
        // Twenty frames of 0.03 s are 0.6 s of real time, six times timeSet, but with a time scale
        // of 0 the level time stays at 0.12 s.
        for (int frame = 0; frame < 20; ++frame) engine.step(0.03f);
        ASSERT_TRUE(alive.get());
        engine.time().setTimeScale(1);
        // The camera going first leaves it where it faces, still on time.
        engine.destroy(cam);
        // Level time 0.15 s, which is 0.09 s after the stamp and not yet past timeSet.
        engine.step(0.03f);
        ASSERT_TRUE(alive.get());
        // Level time 0.18 s, which is 0.12 s after the stamp, so the object goes in this frame.
        engine.step(0.03f);
        EXPECT_FALSE(alive.get());
    }
}

TEST(CrossHatch, PutsItsMaterialOnTheCameraWhileEnabled) {
    Engine engine;
    GameObject& o = engine.createObject("Main Camera");
    auto& cam = o.addComponent<Camera>();
    auto hatch = std::make_shared<Material>();
    auto& effect = o.addComponent<CrossHatch>();
    effect.material = hatch;
    // The component was added before it had a material. Switching it off and on makes the enabling
    // happen again with the material in place. No frame is stepped in this test, so the camera has
    // to change within setEnabled.
    effect.setEnabled(false);
    effect.setEnabled(true);
    EXPECT_EQ(cam.imageEffect, hatch);
    effect.setEnabled(false);
    EXPECT_EQ(cam.imageEffect, nullptr);

    // Someone else's effect set since is theirs to remove.
    effect.setEnabled(true);
    // Disabling clears the camera's effect only while it is still this component's own material.
    // Without that comparison, switching one effect off would wipe out another that had replaced
    // it.
    auto other = std::make_shared<Material>();
    cam.imageEffect = other;
    effect.setEnabled(false);
    EXPECT_EQ(cam.imageEffect, other);
}

TEST(FPSDisplay, FormatsMillisecondsWithOneDecimalAndWholeFramesPerSecond) {
    struct Case {
        float dt;
        const char* text;
    };
    // Ties round up in both numbers: 1.25 ms shows as 1.3 and 2.5 fps as 3, where rounding half to
    // even would show 1.2 and 2. A frame time of zero must give 0 fps and not a division by zero.
    const Case cases[] = {
        {1.0f / 60.0f, "16.7 ms (60 fps)"},
        {0.02f, "20.0 ms (50 fps)"},
        {0.4f, "400.0 ms (3 fps)"},  // 2.5 fps: a half goes away from zero
        {0.00125f, "1.3 ms (800 fps)"},
        {0.0f, "0.0 ms (0 fps)"},  // nothing measured yet
    };
    for (const Case& c : cases) EXPECT_EQ(FPSDisplay::format(c.dt), c.text) << c.dt;
}

TEST(FPSDisplay, SmoothsTheRealFrameTimeAndShowsOnF3) {
    Engine engine;
    auto& keys = engine.addSystem<ScriptedKeys>();
    auto& vr = engine.addSystem<VrRuntime>(true);
    vr.setBackend(std::make_unique<ScriptedController>());
    GameObject& holder = engine.createObject("FPSDisplay");
    GameObject& label = engine.createObject("FPSText", &holder.transform());
    auto& text = label.addComponent<Text3D>();
    auto& fps = holder.addComponent<FPSDisplay>();
    fps.FPSText = &text;
    auto helpListed = [&] {
        for (const std::string& line : vr.helpLines())
            if (line == FPSDisplay::kHelpLine) return true;
        return false;
    };
    // True before any frame has run, so the help line is listed as soon as the component is added.
    EXPECT_TRUE(helpListed());

    engine.step(0.02f);
    EXPECT_FALSE(label.activeSelf()) << "hidden until F3";
    // The smoothed time starts at 0 and moves a tenth of the way to the new frame time: 0 + (0.02
    // - 0) * 0.1 = 0.002. The next frame brings it to 0.0038.
    EXPECT_NEAR(fps.deltaTime, 0.002f, 1e-6f);
    // Paused, frames still take their time.
    engine.time().setTimeScale(0);
    engine.step(0.02f);
    EXPECT_NEAR(fps.deltaTime, 0.002f + (0.02f - 0.002f) * 0.1f, 1e-6f);

    // Down and up within a single frame must still count as a press. Because the key ends the
    // frame released, the later press is a new one and hides the label again.
    keys.thisFrame = [](Input& in) {
        in.feedKey(Key::F3, InputSource::Script, true);
        in.feedKey(Key::F3, InputSource::Script, false);
    };
    engine.step(0.02f);
    EXPECT_TRUE(label.activeSelf());
    // The text is already right in the frame that shows the label, and it holds the smoothed time,
    // not the last frame's 0.02 s.
    EXPECT_EQ(text.text, FPSDisplay::format(fps.deltaTime));
    keys.thisFrame = [](Input& in) { in.feedKey(Key::F3, InputSource::Script, true); };
    engine.step(0.02f);
    EXPECT_FALSE(label.activeSelf());

    engine.destroy(holder);
    engine.step(0.02f);
    EXPECT_FALSE(helpListed());
}

TEST(arrowKeyController, EachHeldArrowPushesAlongItsWorldAxis) {
    struct Case {
        std::vector<Key> held;
        Vector3 push;
    };
    // Held arrows simply add up. Left with Up pushes by the full force along both axes, so the
    // diagonal is not normalised, and Right with Left cancels to nothing.
    const Case cases[] = {
        {{Key::Up}, {0, 0, 1}},
        {{Key::Down}, {0, 0, -1}},
        {{Key::Left, Key::Up}, {-1, 0, 1}},
        {{Key::Right, Key::Left}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Engine engine;
        auto& keys = engine.addSystem<ScriptedKeys>();
        GameObject& o = engine.createObject("TestCat");
        auto& body = o.addComponent<Rigidbody>();
        // Without gravity the velocity measured at the end comes from the push alone.
        body.useGravity = false;
        body.mass = 2;
        o.addComponent<SphereCollider>();
        o.addComponent<arrowKeyController>();
        engine.step(0.02f);
        keys.thisFrame = [&](Input& in) {
            for (Key k : c.held) in.feedKey(k, InputSource::Script, true);
        };
        engine.step(0.02f);
        // Letting go limits the push to the one frame in which the keys were held.
        keys.thisFrame = [&](Input& in) {
            for (Key k : c.held) in.feedKey(k, InputSource::Script, false);
        };
        engine.step(0.02f);  // the push lands in this frame's physics step
        // One step of force 5 on mass 2: 5 / 2 * 0.02 units a second.
        EXPECT_LT(Vector3::distance(body.velocity(), c.push * 0.05f), 1e-4f);
    }
}

TEST(switchControllerForCharacters, LettingGoOfSpaceSwapsWhichIsShown) {
    struct Case {
        bool cat1Shown, cat2Shown;
        bool cat1After, cat2After;
    };
    // What follows depends on cat1 alone: cat1 becomes the opposite of what it was and cat2 takes
    // cat1's old state. So one cat is shown afterwards even if both or neither were before.
    const Case cases[] = {
        {true, false, false, true},
        {false, true, true, false},
        {false, false, true, false},  // cat1 hidden counts as cat2 shown
        {true, true, false, true},
    };
    for (const Case& c : cases) {
        Engine engine;
        auto& keys = engine.addSystem<ScriptedKeys>();
        GameObject& a = engine.createObject("Cat1");
        GameObject& b = engine.createObject("Cat2");
        a.setActive(c.cat1Shown);
        b.setActive(c.cat2Shown);
        // The switch sits on a third object, which stays active whichever cat is hidden.
        auto& s = engine.createObject("Switch").addComponent<switchControllerForCharacters>();
        s.cat1 = &a;
        s.cat2 = &b;
        keys.thisFrame = [](Input& in) { in.feedKey(Key::Space, InputSource::Script, true); };
        engine.step(0.02f);
        EXPECT_EQ(a.activeSelf(), c.cat1Shown) << "pressing does nothing";
        keys.thisFrame = [](Input& in) { in.feedKey(Key::Space, InputSource::Script, false); };
        engine.step(0.02f);
        EXPECT_EQ(a.activeSelf(), c.cat1After);
        EXPECT_EQ(b.activeSelf(), c.cat2After);
    }
}

TEST(MouseLook, ClampAngleUnwrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, result;
    };
    // One full turn is added below -360 or taken off above 360, and then the limits apply. So -370
    // becomes -10, -100 is not wrapped and clamps to -60, and 725 becomes 365, which clamps to
    // 360.
    const Case cases[] = {
        {-370, -60, 60, -10}, {400, -360, 360, 40}, {30, -60, 60, 30},
        {-100, -60, 60, -60}, {725, -360, 360, 360},  // only one wrap is taken off
    };
    for (const Case& c : cases) EXPECT_EQ(MouseLook::ClampAngle(c.angle, c.min, c.max), c.result) << c.angle;
}

// Two units at sensitivity 15 give a yaw of 30 degrees, and five units give a pitch of 75, which
// is cut to 60. Looking up is a negative turn about right. With both axes the yaw is applied to
// the start rotation first and the pitch then follows the yawed right axis.
TEST(MouseLook, TurnsFromItsStartRotationWithinItsLimitsAndFreezesItsBody) {
    struct Case {
        RotationAxes axes;
        Quaternion expected;  // after mouse (2, 5) units from the start rotation, sensitivity 15
    };
    const Quaternion start = Quaternion::euler(0, 30, 0);
    const Case cases[] = {
        {RotationAxes::MouseXAndY, start * Quaternion::angleAxis(30, Vector3::up()) *
                                       Quaternion::angleAxis(60, -Vector3::right())},  // 75 clamped to 60
        {RotationAxes::MouseX, start * Quaternion::angleAxis(30, Vector3::up())},
        {RotationAxes::MouseY, start * Quaternion::angleAxis(-60, Vector3::right())},
    };
    for (const Case& c : cases) {
        Engine engine;
        auto& keys = engine.addSystem<ScriptedKeys>();
        GameObject& o = engine.createObject("Head");
        o.transform().setLocalRotation(start);
        auto& body = o.addComponent<Rigidbody>();
        auto& look = o.addComponent<MouseLook>();
        look.axes = int(c.axes);
        engine.step(0.02f);
        // Comparing against the whole mask requires all the bits of kFreezeRotation to be set, not
        // just one of them.
        EXPECT_EQ(body.constraints & kFreezeRotation, kFreezeRotation);
        // Axis units are ten pixels; y is up on the axis, down in pixels.
        keys.thisFrame = [](Input& in) { in.addMouseMotion({20, -50}); };
        engine.step(0.02f);
        EXPECT_LT(angleBetween(o.transform().localRotation(), c.expected), 0.01f) << int(c.axes);
    }
}

TEST(ToBeOrNotToBe, WritesTheVerseOfItsSettingWhenItStarts) {
    for (bool toBe : {true, false}) {
        // The log is shared by everything in the process, so without clearing it the verse of the
        // first pass would still be found in the second.
        Log::clear();
        Engine engine;
        // The setting is made before the first frame because the verse is chosen when the
        // component starts.
        engine.createObject("Hamlet").addComponent<ToBeOrNotToBe>().toBe = toBe;
        engine.step(0.02f);
        EXPECT_EQ(Log::contains("Whether 'tis nobler"), toBe);
        EXPECT_EQ(Log::contains("To die, to sleep,\nTo sleep, perchance to Dream"), !toBe);
    }
}

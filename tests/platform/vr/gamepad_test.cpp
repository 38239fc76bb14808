// A gamepad as the controller: the mapping on made-up pad state, and pads
// coming and going through SDL's virtual joysticks (no device needed).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/vr/Controls.h"
#include "platform/vr/GamepadController.h"
#include "support/VirtualPad.h"
#include "support/VrFixture.h"

using namespace yr;
using yr::test::VirtualPad;
using yr::test::VrFixture;

namespace {

// The mapper is given its frame time directly, so 72 calls with this make one second.
constexpr float kDt = 1.0f / 72.0f;

// A pad that is plugged in with nothing pressed. The present flag matters: a plain GamepadState{}
// reads as unplugged.
GamepadState pad() {
    GamepadState s;
    s.present = true;
    return s;
}

// The Euler angle can come back as 330 for a roll of -30; angles above 180 are folded to the
// negative side so that limits and signs can be compared.
float rollOf(Quaternion q) {
    float z = q.eulerAngles().z;
    return z > 180 ? z - 360 : z;
}

}  // namespace

// One mapper and one hand run through the whole test. Each step builds on what the one before left
// held, so the order of the blocks matters.
TEST(GamepadMapping, ButtonsTriggerAndTouch) {
    GamepadMapper m;
    HandState h;
    GamepadState s = pad();

    s.press(PadButton::South);
    m.map(s, kDt, h);
    EXPECT_TRUE(h.connected);
    EXPECT_TRUE(h.primary.pressed && h.primary.held);
    EXPECT_FALSE(h.back.held);

    // East pressed and let go between two frames still shows both edges.
    s = pad();
    s.press(PadButton::South);
    s.press(PadButton::East);
    s.release(PadButton::East);
    // press() marks the button as gone down in this frame. South has been down since the last one,
    // so the mark is taken off and only the holding is left; the mapper must then report held
    // without pressed.
    s.wentDown &= ~GamepadState::bit(PadButton::South);
    m.map(s, kDt, h);
    EXPECT_TRUE(h.back.pressed && h.back.released && !h.back.held);
    EXPECT_TRUE(h.primary.held && !h.primary.pressed);

    // The trigger clicks at 0.55 and lets go below 0.45.
    struct {
        float value;
        bool held;
    } trigger[] = {{0.5f, false}, {0.6f, true}, {0.5f, true}, {0.44f, false}, {1.0f, true}};
    // The order is the test: 0.5 comes twice, and reads as let go on the way up from rest but as
    // held after 0.6. Between the two thresholds the earlier state stands.
    for (auto t : trigger) {
        s = pad();
        s.rightTrigger = t.value;
        m.map(s, kDt, h);
        EXPECT_EQ(t.held, h.triggerButton.held) << t.value;
        EXPECT_FLOAT_EQ(t.value, h.trigger);
    }

    // A pad with a touchpad: its corners map to -1..1, y up.
    s = pad();
    s.hasTouchpad = true;
    s.touching = true;
    // The pad counts from 0 to 1 with y down: x is 0.75 * 2 - 1 = 0.5 and y is 1 - 0.25 * 2 = 0.5.
    s.touch = {0.75f, 0.25f};
    s.rightStick = {1, 0};  // ignored while the pad has a touchpad
    m.map(s, kDt, h);
    EXPECT_TRUE(h.touch.held);
    EXPECT_EQ(Vector2(0.5f, 0.5f), h.touchPosition);

    // Without one, a pushed right stick is the finger on the pad.
    struct {
        Vector2 stick;
        bool touching;
        Vector2 at;
    } stick[] = {{{0.8f, -0.6f}, true, {0.8f, 0.6f}}, {{0.1f, 0}, false, {0, 0}}, {{-0.3f, 0.1f}, true, {-0.3f, -0.1f}}};
    // The stick's y also points down, so -0.6 becomes 0.6. A push of 0.1 is too small to count and
    // leaves the position at zero; one of 0.3 counts and is passed on unscaled.
    for (auto c : stick) {
        s = pad();
        s.rightStick = c.stick;
        m.map(s, kDt, h);
        EXPECT_EQ(c.touching, h.touch.held) << c.stick;
        EXPECT_EQ(c.at, h.touchPosition) << c.stick;
    }

    // Unplugged: disconnected, and what was held reads as let go.
    s = pad();
    s.press(PadButton::South);
    m.map(s, kDt, h);
    m.map(GamepadState{}, kDt, h);
    EXPECT_FALSE(h.connected);
    EXPECT_TRUE(h.primary.released && !h.primary.held);
}

TEST(GamepadMapping, GyroTurnsThePointer) {
    struct Case {
        const char* name;
        Vector3 gyro;  // rad/s, pad axes, for one second
        Vector3 forward;
        float roll;
    } cases[] = {
        {"turning left", {0, kPi / 2, 0}, {-1, 0, 0}, 0},
        {"tilting up", {kPi / 4, 0, 0}, {0, std::sqrt(0.5f), std::sqrt(0.5f)}, 0},
        {"rolling left", {0, 0, kPi / 4}, {0, 0, 1}, 45},
        {"rolling right", {0, 0, -kPi / 6}, {0, 0, 1}, -30},
    };
    for (const Case& c : cases) {
        GamepadMapper m;
        HandState h;
        GamepadState s = pad();
        s.hasGyro = true;
        s.gyro = c.gyro;
        // The rates add up over one second: kPi / 2 about y is a quarter turn to the left, which
        // takes forward to (-1, 0, 0).
        for (int i = 0; i < 72; ++i) m.map(s, kDt, h);
        Vector3 fwd = h.orientation * Vector3::forward();
        EXPECT_LT(Vector3::distance(c.forward, fwd), 1e-3f) << c.name << ": " << fwd;
        EXPECT_NEAR(c.roll, rollOf(h.orientation), 0.05f) << c.name;

        // The north button points it straight ahead again.
        s.gyro = {};
        // The gyro is set to zero first, so that this frame adds no turn and the orientation can
        // be compared with identity exactly.
        s.press(PadButton::North);
        m.map(s, kDt, h);
        EXPECT_EQ(Quaternion::identity(), h.orientation) << c.name;
    }
}

// hasGyro stays false here, which is what hands the aim to the left stick and the roll to the
// shoulders.
TEST(GamepadMapping, WithoutGyroTheSticksAimAndTheShouldersRoll) {
    GamepadMapper m;
    HandState h;
    GamepadState s = pad();
    s.leftStick = {1, 0};
    for (int i = 0; i < 36; ++i) m.map(s, kDt, h);  // half a second at full right
    EXPECT_NEAR(h.orientation.eulerAngles().y, GamepadMapper::kAimYawSpeed * 0.5f, 0.01f);

    s.leftStick = {0.1f, 0};  // inside the dead zone: stays put
    // The same state is mapped for a whole second, so the shoulder stays down long enough to reach
    // the limit. The left one rolls to the positive side, and the heading gained before must
    // survive it.
    s.press(PadButton::LeftShoulder);
    for (int i = 0; i < 72; ++i) m.map(s, kDt, h);
    EXPECT_NEAR(h.orientation.eulerAngles().y, GamepadMapper::kAimYawSpeed * 0.5f, 0.01f);
    EXPECT_NEAR(rollOf(h.orientation), GamepadMapper::kRollLimit, 1e-3f);

    // A fresh state lets the shoulder go, and the roll returns to zero without any other input.
    s = pad();
    for (int i = 0; i < 72; ++i) m.map(s, kDt, h);
    EXPECT_NEAR(rollOf(h.orientation), 0.0f, 1e-3f);
}

TEST(GamepadMapping, AccelerationIsTheAccelerometerLessGravity) {
    GamepadMapper m;
    HandState h;
    GamepadState s = pad();
    s.hasAccelerometer = true;
    s.acceleration = {0, 9.81f, 0};
    // An accelerometer at rest reads 9.81 upwards. After ten still frames the estimate of gravity
    // must cancel that almost completely.
    for (int i = 0; i < 10; ++i) m.map(s, kDt, h);
    EXPECT_LT(h.linearAcceleration.magnitude(), 1e-4f);

    // A jerk to the right, then one away from the player (the pad's -z is
    // our forward).
    s.acceleration = {25, 9.81f, 0};
    // A single frame of the jerk. It has to come through whole, so the estimate of gravity must
    // not have taken up any noticeable part of the 25.
    m.map(s, kDt, h);
    EXPECT_NEAR(h.linearAcceleration.x, 25, 1e-3f);
    s.acceleration = {0, 9.81f, 0};
    for (int i = 0; i < 200; ++i) m.map(s, kDt, h);  // the estimate of gravity settles again
    // The pad's z is turned round, so -8 reads as 8. An x near 0 shows that nothing of the earlier
    // jerk is left in the estimate.
    s.acceleration = {0, 9.81f, -8};
    m.map(s, kDt, h);
    EXPECT_NEAR(h.linearAcceleration.z, 8, 0.05f);
    EXPECT_NEAR(h.linearAcceleration.x, 0, 0.05f);
}

namespace {

// Two empty levels whose builders only report success. The tests need nothing but the act of
// loading, since that is when a pad is taken up.
void twoScenes(Engine& engine) {
    for (const char* name : {"A", "B"})
        engine.scenes().registerBuilder(name, [](Engine&, const std::string&) { return true; });
    engine.scenes().setBuildOrder({"A", "B"});
}

}  // namespace

TEST(GamepadDevice, APadPluggedInIsTakenUpAtTheNextLevelLoad) {
    auto backend = std::make_unique<GamepadController>();
    // Taken before the pointer is moved into the fixture. The object itself stays where it is, so
    // the reference holds while f lives.
    GamepadController& gamepad = *backend;
    VrFixture f(std::move(backend));
    twoScenes(f.engine);
    f.engine.scenes().loadScene("A");
    f.step();
    ASSERT_FALSE(gamepad.hasPad()) << "a real pad is plugged in; this test needs none";
    EXPECT_FALSE(f.vr.connected(Hand::Right));
    EXPECT_TRUE(f.overlaySeen.has(GamepadController::kNoPadText)) << "the screen says no pad is there";

    VirtualPad p;
    // The index is negative if SDL could not make the virtual joystick; nothing after this would
    // mean anything, so the test stops.
    ASSERT_GE(p.index, 0) << SDL_GetError();
    // Several frames, to show that the pad waits for a level load and is not just a frame late.
    f.step(3);
    EXPECT_FALSE(f.vr.connected(Hand::Right)) << "the level chose its pointer already";
    EXPECT_TRUE(f.overlaySeen.has("Gamepad plugged in: it takes over when the next level loads"));

    f.engine.scenes().loadScene("B");
    f.step();
    EXPECT_TRUE(f.vr.connected(Hand::Right));
    EXPECT_TRUE(f.overlaySeen.has("Gamepad Test Pad took over"));
    EXPECT_FALSE(f.overlaySeen.has(GamepadController::kNoPadText));

    p.set(SDL_CONTROLLER_BUTTON_A, true);
    f.step();
    EXPECT_TRUE(f.vr.hand(Hand::Right).primary.pressed);
    EXPECT_TRUE(f.input.pointerPressed(0));
    // A goes up and B goes down before the same step, so one frame has to carry both the release
    // of the primary button and the press of back, which arrives as the escape key.
    p.set(SDL_CONTROLLER_BUTTON_A, false);
    p.set(SDL_CONTROLLER_BUTTON_B, true);
    f.step();
    EXPECT_TRUE(f.vr.hand(Hand::Right).primary.released);
    EXPECT_TRUE(f.input.keyPressed(Key::Escape));

    p.unplug();
    f.step();
    EXPECT_FALSE(f.vr.connected(Hand::Right)) << "a pad pulled out is gone at once";
}

// AutoController picks between the two backends. It moves to the pad only at a level load, but
// goes back to the keyboard and mouse in the very frame the pad is lost.
TEST(GamepadDevice, TheDefaultHandsOverBetweenPadAndKeyboard) {
    auto backend = std::make_unique<AutoController>();
    AutoController& controls = *backend;
    VrFixture f(std::move(backend));
    twoScenes(f.engine);
    f.engine.scenes().loadScene("A");
    f.step();
    EXPECT_FALSE(controls.usingGamepad());
    EXPECT_TRUE(f.vr.connected(Hand::Right)) << "the keyboard and mouse stand in";
    EXPECT_FALSE(f.overlaySeen.has(GamepadController::kNoPadText)) << "nothing is missing";

    VirtualPad p;
    ASSERT_GE(p.index, 0) << SDL_GetError();
    f.step();
    EXPECT_FALSE(controls.usingGamepad());
    f.engine.scenes().loadScene("B");
    f.step();
    EXPECT_TRUE(controls.usingGamepad());

    p.unplug();
    f.step();
    EXPECT_FALSE(controls.usingGamepad());
    // The right hand stays connected through the change, as the keyboard and mouse take its place.
    EXPECT_TRUE(f.vr.connected(Hand::Right));
}

TEST(GamepadDevice, WhatIsHeldWhenThePadIsPulledOutIsLetGoOnce) {
    // The pad alone, and the default controls, where the keyboard and mouse
    // take over at once.
    for (bool alone : {true, false}) {
        SCOPED_TRACE(alone ? "gamepad" : "default controls");
        std::unique_ptr<ControllerBackend> backend;
        if (alone)
            backend = std::make_unique<GamepadController>();
        else
            backend = std::make_unique<AutoController>();
        VrFixture f(std::move(backend));
        twoScenes(f.engine);
        // Plugged in before the first level is loaded, so that one load is enough to take it up.
        VirtualPad p;
        ASSERT_GE(p.index, 0) << SDL_GetError();
        f.engine.scenes().loadScene("A");
        f.step();
        ASSERT_TRUE(f.vr.connected(Hand::Right));
        p.set(SDL_CONTROLLER_BUTTON_A, true);
        // Pulled fully, well over the point where the trigger clicks, so there is an analogue
        // control to let go as well as a button.
        p.set(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
        f.step();
        ASSERT_TRUE(f.vr.hand(Hand::Right).primary.held);
        ASSERT_TRUE(f.vr.hand(Hand::Right).triggerButton.held);
        ASSERT_TRUE(f.input.pointerHeld(0));

        p.unplug();
        f.step();
        // Whether the hand is still connected is not checked, as the two backends differ in that.
        // The release has to arrive from both, or a drag or a shot would hang on.
        const HandState& hand = f.vr.hand(Hand::Right);
        EXPECT_TRUE(hand.primary.released);
        EXPECT_FALSE(hand.primary.held);
        EXPECT_TRUE(hand.triggerButton.released);
        EXPECT_FALSE(hand.triggerButton.held);
        EXPECT_TRUE(f.input.pointerReleased(0));
        // A second step with no new input: the release is an edge that lasts one frame, and what
        // was held must not come back.
        f.step();
        EXPECT_FALSE(f.vr.hand(Hand::Right).primary.released) << "once";
        EXPECT_FALSE(f.vr.hand(Hand::Right).triggerButton.released);
        EXPECT_FALSE(f.input.pointerHeld(0));
    }
}

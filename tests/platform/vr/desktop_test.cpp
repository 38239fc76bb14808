// The keyboard and mouse standing in for the controller and the head.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/vr/DesktopController.h"
#include "support/VrFixture.h"

using namespace yr;
using yr::test::VrFixture;

namespace {

// Makes the backend that each test hands over to its fixture. The default mode gives a connected
// right hand that points; Head mode leaves both hands disconnected.
std::unique_ptr<DesktopController> desktop(DesktopController::Mode mode = DesktopController::Mode::Controller) {
    return std::make_unique<DesktopController>(mode);
}

}  // namespace

TEST(DesktopControls, KeysAndButtonsWorkTheController) {
    // The defaults describe a hand at rest, so an empty {} expects everything to be let go. A
    // field that a case leaves out is still checked, which catches a key that sets more than it
    // should.
    struct Expect {
        bool primary = false, trigger = false, back = false, touch = false;
        float touchX = 0, accelX = 0;
    };
    // The events go in ahead of a single step, and the hand is read after it. An empty event list
    // shows what lasts while a key stays down: backspace keeps back held, while X gives its 25 for
    // one frame and then 0.
    struct Frame {
        std::vector<SDL_Event> events;
        Expect hand;
    };
    using V = VrFixture;
    // A swipe runs over two frames whatever the key does. The right arrow puts the finger at
    // -0.125 and then at 0.125, a travel of 0.25 to the right, and lifts it on the third frame.
    // The right arrow is let go after the first frame and the left one is not, yet both reach
    // their second position.
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    } cases[] = {
        {"left button is the primary button",
         {{{V::button(SDL_BUTTON_LEFT, true)}, {.primary = true}}, {{V::button(SDL_BUTTON_LEFT, false)}, {}}}},
        {"space is the trigger", {{{V::key(SDLK_SPACE, true)}, {.trigger = true}}, {{V::key(SDLK_SPACE, false)}, {}}}},
        {"so is the right button", {{{V::button(SDL_BUTTON_RIGHT, true)}, {.trigger = true}}}},
        {"escape is back", {{{V::key(SDLK_ESCAPE, true)}, {.back = true}}}},
        {"so is backspace", {{{V::key(SDLK_BACKSPACE, true)}, {.back = true}}, {{}, {.back = true}}}},
        {"X flicks right for one frame", {{{V::key(SDLK_x, true)}, {.accelX = 25}}, {{}, {}}}},
        {"Z flicks left", {{{V::key(SDLK_z, true)}, {.accelX = -25}}}},
        {"F taps the touchpad, however short the press",
         {{{V::key(SDLK_f, true), V::key(SDLK_f, false)}, {.touch = true}}, {{}, {}}}},
        {"right arrow swipes across the touchpad",
         {{{V::key(SDLK_RIGHT, true)}, {.touch = true, .touchX = -0.125f}},
          {{V::key(SDLK_RIGHT, false)}, {.touch = true, .touchX = 0.125f}},
          {{}, {}}}},
        {"left arrow swipes the other way",
         {{{V::key(SDLK_LEFT, true)}, {.touch = true, .touchX = 0.125f}}, {{}, {.touch = true, .touchX = -0.125f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, because several cases end with a key still down and that
        // must not reach the next one.
        VrFixture f(desktop());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            for (const SDL_Event& e : c.frames[i].events) f.send(e);
            f.step();
            const HandState& h = f.vr.hand(Hand::Right);
            const Expect& x = c.frames[i].hand;
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_TRUE(h.connected);
            EXPECT_FALSE(f.vr.connected(Hand::Left));
            EXPECT_EQ(x.primary, h.primary.held);
            EXPECT_EQ(x.trigger, h.triggerButton.held);
            // A key or button has no half way, so the analogue trigger value must be exactly 0 or
            // 1 along with the click.
            EXPECT_FLOAT_EQ(x.trigger ? 1.0f : 0.0f, h.trigger);
            EXPECT_EQ(x.back, h.back.held);
            EXPECT_EQ(x.touch, h.touch.held);
            EXPECT_FLOAT_EQ(x.touchX, h.touchPosition.x);
            EXPECT_FLOAT_EQ(x.accelX, h.linearAcceleration.x);
            // The primary button is pointer button 0 and back is the escape
            // key for everything that reads the engine's input.
            EXPECT_EQ(x.primary, f.input.pointerHeld(0));
            EXPECT_EQ(x.back, f.input.keyHeld(Key::Escape));
        }
    }
}

// Checks the aim backwards: the controller's ray is projected through the camera by hand and must
// come out at the pixel the mouse was sent to.
TEST(DesktopControls, TheControllerPointsThroughTheCursor) {
    VrFixture f(desktop());
    const Screen& screen = f.engine.screen();
    const Vector2 pixels[] = {{640, 360}, {0, 0}, {1279, 719}, {200, 600}, {1100, 90}};
    for (Vector2 px : pixels) {
        f.send(VrFixture::motion(int(px.x), int(px.y)));
        f.step();
        const Transform& eye = f.head.transform();
        const Transform& hand = f.right.transform();
        // The hand has to sit at the eye. Then every point of its ray falls on the same pixel, and
        // the 10 units used below could be any distance.
        EXPECT_LT(Vector3::distance(hand.position(), eye.position()), 1e-4f);

        // A point along the controller's forward axis lands on the cursor
        // when the camera projects it.
        Vector3 p = eye.inverseTransformPoint(hand.position() + hand.forward() * 10.0f);
        // Half the height of the view at distance 1. The field of view is the vertical one, so
        // only x is divided by the aspect as well.
        float t = std::tan(f.camera.fieldOfView * 0.5f * kDeg2Rad);
        float ndcX = p.x / (p.z * t * screen.aspect()), ndcY = p.y / (p.z * t);
        // From -1..1 to pixels: ndcX 0 is half the width. Rows count down from the top, so y is
        // turned over and ndcY 1 is row 0.
        EXPECT_NEAR((ndcX + 1) * 0.5f * float(screen.width), px.x, 0.05f) << px;
        EXPECT_NEAR((1 - ndcY) * 0.5f * float(screen.height), px.y, 0.05f) << px;
        // Pointing does not roll it, even in a rolled rig.
        EXPECT_NEAR(VrFixture::roll(f.right), 0.0f, 1e-3f) << px;
    }
}

TEST(DesktopControls, RollEasesOutToItsLimitAndBack) {
    VrFixture f(desktop());
    f.send(VrFixture::key(SDLK_d, true));
    float previous = 0;
    for (int i = 0; i < 72; ++i) {
        f.step();
        float r = VrFixture::roll(f.right);
        // D rolls towards negative angles, so the roll may only fall or, once at the limit, stay.
        // The margin is for rounding.
        EXPECT_LE(r, previous + 1e-4f) << "frame " << i;
        if (i == 5) {
            EXPECT_TRUE(r < -1 && r > -44) << r;  // on its way, not there at once
        }
        previous = r;
    }
    EXPECT_NEAR(VrFixture::roll(f.right), -DesktopController::kRollLimit, 1e-3f);

    f.send(VrFixture::key(SDLK_d, false));
    // D is let go and Q pressed before the same step, so the 72 frames have to cover the whole way
    // from one limit to the other, twice the first distance.
    f.send(VrFixture::key(SDLK_q, true));  // Q rolls the other way
    f.step(72);
    EXPECT_NEAR(VrFixture::roll(f.right), DesktopController::kRollLimit, 1e-3f);

    // With neither key down the roll goes back to level by itself.
    f.send(VrFixture::key(SDLK_q, false));
    f.step(72);
    EXPECT_NEAR(VrFixture::roll(f.right), 0.0f, 1e-3f);
}

TEST(DesktopControls, WithoutAControllerTheMouseTurnsTheHead) {
    VrFixture f(desktop(DesktopController::Mode::Head));
    // Read before the first step, while the mouse has not yet turned the head, so that the turn
    // can be checked as an addition to it.
    const Quaternion authored = f.head.transform().localRotation();
    const Vector3 anchorAt{0.3f, 1, 0.2f};
    // A place of its own for the hand, so that a backend that moved it would show up below.
    f.right.transform().setLocalPosition(anchorAt);

    // The last two numbers are the movement in pixels, and they alone make the turn. Rows count
    // downwards, so -25 is a move up, and looking up is a negative pitch: -25 * 0.2 = -5.
    f.send(VrFixture::motion(700, 330, 50, -25));
    f.step();
    EXPECT_FALSE(f.vr.connected(Hand::Right));
    EXPECT_FALSE(f.vr.connected(Hand::Left));
    // 0.2 degrees a pixel: 10 to the right, 5 up, on top of the authored pose.
    EXPECT_EQ(authored * Quaternion::euler(-5, 10, 0), f.head.transform().localRotation());
    // The hands are left where they are.
    EXPECT_EQ(anchorAt, f.right.transform().localPosition());

    // The pointer is the gaze, and the mouse button still clicks.
    VrRuntime::PointerSource src = f.vr.pointerSource(f.engine);
    // Compares addresses: the source must be the head's own transform and not another one with the
    // same pose.
    EXPECT_EQ(&f.head.transform(), src.transform);
    EXPECT_FALSE(src.controller);
    f.send(VrFixture::button(SDL_BUTTON_LEFT, true));
    f.step();
    EXPECT_TRUE(f.input.pointerPressed(0));
}

// A scene that aims by the gaze alone (the shooting practice) gets the
// mouse as the head, as with no controller; leaving it gives the pointing
// controller back.
TEST(DesktopControls, ASceneThatAimsByTheGazeTurnsTheHeadWithTheMouse) {
    VrFixture f(desktop());
    const Quaternion authored = f.head.transform().localRotation();
    f.step();
    EXPECT_TRUE(f.vr.connected(Hand::Right));
    // The fixture owns the backend by now, so it is reached through the runtime. The reference
    // holds as long as f does.
    auto& backend = *f.vr.backendAs<DesktopController>();
    EXPECT_FALSE(backend.marksGaze());

    // Asked for before the step, so the mouse movement sent next already turns the head in that
    // same frame and does not move a pointing hand.
    f.vr.addGazeAim();
    f.send(VrFixture::motion(700, 330, 50, -25));
    f.step();
    EXPECT_FALSE(f.vr.connected(Hand::Right));
    EXPECT_EQ(authored * Quaternion::euler(-5, 10, 0), f.head.transform().localRotation());
    EXPECT_EQ(&f.head.transform(), f.vr.pointerSource(f.engine).transform) << "the gaze is the pointer";
    EXPECT_TRUE(backend.marksGaze()) << "a mark shows the middle of the view";
    f.send(VrFixture::button(SDL_BUTTON_LEFT, true));
    f.step();
    EXPECT_TRUE(f.input.pointerPressed(0)) << "and the mouse button clicks";

    // Takes back the one addGazeAim above. The button is let go too, so the controller comes back
    // with nothing held.
    f.vr.removeGazeAim();
    f.send(VrFixture::button(SDL_BUTTON_LEFT, false));
    f.step();
    EXPECT_TRUE(f.vr.connected(Hand::Right));
    // The turn made by the mouse is dropped, not kept: the head is back at exactly the pose it had
    // at the start.
    EXPECT_EQ(authored, f.head.transform().localRotation());
    EXPECT_FALSE(backend.marksGaze());
}


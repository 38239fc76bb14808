// The runtime around the backends: which pointer the game gets, the quit
// dialog, the headset settings and the control help.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vr/DesktopController.h"
#include "platform/vr/ScriptedController.h"
#include "support/VrFixture.h"

using namespace yr;
using yr::test::VrFixture;

// The right hand wins when both are connected, the left stands in alone, and with neither the
// source is the head and is not reported as a controller.
TEST(VrRuntime, ThePointerIsTheFirstConnectedHandElseTheHead) {
    struct Case {
        bool right, left;
        const char* source;
    } cases[] = {{true, true, kRightHandAnchorName}, {false, true, kLeftHandAnchorName}, {false, false, "Head"}};
    for (const Case& c : cases) {
        // The hands are set up before the backend is moved into the fixture, because the local
        // pointer is null afterwards.
        auto backend = std::make_unique<ScriptedController>();
        backend->hand(Hand::Right).connected = c.right;
        backend->hand(Hand::Left).connected = c.left;
        // The roll is set in every case, even with the left hand disconnected, so the last case
        // also shows that a disconnected hand leaves its anchor's authored position alone.
        backend->hand(Hand::Left).orientation = {0, 0, -20};
        VrFixture f(std::move(backend));
        const Vector3 authored{0, -0.5f, 0.4f};
        f.left.transform().setLocalPosition(authored);
        f.step();
        VrRuntime::PointerSource src = f.vr.pointerSource(f.engine);
        ASSERT_NE(src.transform, nullptr);
        EXPECT_EQ(c.source, src.transform->gameObject().name());
        EXPECT_EQ(c.right || c.left, src.controller);
        // Only a connected hand's anchor is moved, and its roll is readable.
        if (c.left) {
            EXPECT_NEAR(VrFixture::roll(f.left), -20, 1e-3f);
        } else {
            EXPECT_EQ(authored, f.left.transform().localPosition());
        }
    }
}

// Two fixtures are used: a headless one, where the request is counted but input still reaches the
// game in the same step, and a windowed one that takes a single dialog through an old click, a
// refusal and an acceptance.
TEST(VrRuntime, TheQuitDialogTakesTheInputUntilAnswered) {
    {  // Headless it is only recorded.
        VrFixture f(std::make_unique<DesktopController>(), /*headless=*/true);
        f.vr.showConfirmQuit();
        f.send(VrFixture::key(SDLK_SPACE, true));
        f.step();
        EXPECT_EQ(1, f.vr.confirmQuitRequests());
        EXPECT_FALSE(f.vr.quitPromptOpen());
        EXPECT_TRUE(f.input.keyPressed(Key::Space));
    }

    VrFixture f(std::make_unique<DesktopController>(), /*headless=*/false);
    // The click that asked for the dialog is still held when it opens.
    f.send(VrFixture::button(SDL_BUTTON_LEFT, true));
    // This step makes the button held before the dialog is asked for; without it the press would
    // arrive with the dialog open and count as a fresh click.
    f.step();
    f.vr.showConfirmQuit();
    f.send(VrFixture::key(SDLK_SPACE, true));
    f.step();
    EXPECT_TRUE(f.vr.quitPromptOpen());
    EXPECT_TRUE(f.overlaySeen.has("quit?"));
    EXPECT_FALSE(f.input.keyPressed(Key::Space)) << "the game sees nothing while the dialog is up";
    EXPECT_FALSE(f.input.pointerHeld(0));
    EXPECT_FALSE(f.vr.hand(Hand::Right).primary.held);
    // Space drives the trigger button on the desktop, as the end of this test shows, so the key
    // press sent above must be hidden here as well as from the key state.
    EXPECT_FALSE(f.vr.hand(Hand::Right).triggerButton.held);

    // Letting go of the old click does not answer it.
    f.send(VrFixture::button(SDL_BUTTON_LEFT, false));
    f.step();
    EXPECT_TRUE(f.vr.quitPromptOpen());

    // Escape says no. Its release comes later and must not reach the game,
    // whose menus act on the escape key's release.
    f.send(VrFixture::key(SDLK_ESCAPE, true));
    f.step();
    EXPECT_FALSE(f.vr.quitPromptOpen());
    EXPECT_FALSE(f.engine.quitRequested());
    EXPECT_FALSE(f.input.keyPressed(Key::Escape));
    // Escape and space are both still down after the dialog has closed. This step puts their
    // releases in a later frame, so blocking input only while the dialog is open would not be
    // enough.
    f.step();
    f.send(VrFixture::key(SDLK_ESCAPE, false));
    f.send(VrFixture::key(SDLK_SPACE, false));
    f.step();
    EXPECT_FALSE(f.input.keyReleased(Key::Escape));
    EXPECT_FALSE(f.vr.hand(Hand::Right).back.released);
    EXPECT_FALSE(f.input.keyReleased(Key::Space));
    // Only the press that began under the dialog is swallowed; once space has come up, the next
    // press is an ordinary one.
    f.send(VrFixture::key(SDLK_SPACE, true));
    f.step();
    EXPECT_TRUE(f.input.keyPressed(Key::Space)) << "the game has its input back";
    EXPECT_TRUE(f.vr.hand(Hand::Right).triggerButton.pressed);

    // A fresh click says yes.
    f.vr.showConfirmQuit();
    // The dialog gets a step of its own before the click, so the button goes down while it is
    // already open and is taken as an answer.
    f.step();
    f.send(VrFixture::button(SDL_BUTTON_LEFT, true));
    f.step();
    EXPECT_TRUE(f.engine.quitRequested());
    EXPECT_FALSE(f.input.pointerPressed(0));
    // Two requests were made on this fixture, one refused and one accepted; the headless request
    // belonged to the other fixture.
    EXPECT_EQ(2, f.vr.confirmQuitRequests());
}

TEST(VrRuntime, RecordsTheHeadsetSettings) {
    // There is no backend here, so the values read back are those the runtime itself keeps.
    VrFixture f(nullptr);
    EXPECT_FLOAT_EQ(1.0f, f.vr.renderScale());
    f.vr.setCpuLevel(2);
    f.vr.setGpuLevel(3);
    f.vr.setRenderScale(1.5f);
    EXPECT_EQ(2, f.vr.cpuLevel());
    EXPECT_EQ(3, f.vr.gpuLevel());
    EXPECT_FLOAT_EQ(1.5f, f.vr.renderScale());

    Log::clear();
    // NaN needs its own case because every ordered comparison with it is false, so a plain test
    // for zero or less would let it through. Expecting 1.5 afterwards, not the initial 1.0, shows
    // that a bad value keeps the last good one.
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) f.vr.setRenderScale(bad);
    EXPECT_FLOAT_EQ(1.5f, f.vr.renderScale());
    EXPECT_TRUE(Log::contains("render scale"));
}

TEST(VrRuntime, F1ShowsAndHidesTheControlHelp) {
    VrFixture f(std::make_unique<DesktopController>());
    f.step();
    EXPECT_TRUE(f.overlaySeen.has("F1: controls"));
    EXPECT_FALSE(f.overlaySeen.has("Left button: primary button"));

    f.send(VrFixture::key(SDLK_F1, true));
    f.step();
    EXPECT_TRUE(f.overlaySeen.has("Left button: primary button"));
    f.send(VrFixture::key(SDLK_F1, false));
    // Neither the release nor the idle frames after it may toggle the help; only a new press does.
    f.step(2);
    EXPECT_TRUE(f.overlaySeen.has("Left button: primary button")) << "stays up until F1 again";

    f.send(VrFixture::key(SDLK_F1, true));
    f.step();
    EXPECT_FALSE(f.overlaySeen.has("Left button: primary button"));
    EXPECT_FALSE(f.overlaySeen.has("F1: controls")) << "the hint goes once the help was seen";
}

TEST(VrRuntime, TheControlHelpScalesWithTheWindowAndKeepsClearOfTheTop) {
    // The level's instruction banner and counter take the top of the picture.
    const struct {
        int width, height;
    } screens[] = {{1280, 720}, {640, 400}, {1920, 1080}, {400, 300}};
    // Filled by the 1280x720 pass, which must stay first in the table, since the other sizes are
    // compared with it.
    float sizeAt720 = 0;
    for (const auto& sc : screens) {
        SCOPED_TRACE(std::to_string(sc.width) + "x" + std::to_string(sc.height));
        VrFixture f(std::make_unique<DesktopController>());
        f.engine.screen().width = sc.width;
        f.engine.screen().height = sc.height;
        f.vr.addHelpLine("F3: frame time (ms, fps)");
        f.vr.setHelpShown(true);
        f.step();
        ASSERT_TRUE(f.overlaySeen.has("F1: hide this help"));
        float smallest = 1e9f;
        for (const OverlayLine& l : f.overlaySeen.lines) {
            // A line's y is its top edge, counted down from the top of the window, so the help
            // must stay within the bottom share of the height. The half pixel allows for rounding.
            EXPECT_GE(l.y, sc.height * (1 - VrRuntime::kHelpHeightShare) - 0.5f) << l.text;
            EXPECT_LE(l.y + l.size, float(sc.height)) << l.text;
            EXPECT_GE(l.x, 0.0f) << l.text;
            smallest = std::min(smallest, l.size);
        }
        if (sc.height == 720) sizeAt720 = smallest;
        if (sc.height < 720) {
            EXPECT_LT(smallest, sizeAt720) << "smaller in a smaller window";
        }
        if (sc.height > 720) {
            EXPECT_GT(smallest, sizeAt720) << "larger in a larger window";
        }
    }
}

TEST(VrRuntime, TheDesktopViewKeepsTheRigsTiltAndTheVignetteOnlyWhenChosen) {
    VrFixture f(std::make_unique<ScriptedController>());
    f.vr.setVignetteKey("ComfortVignette");
    f.step();
    // The rig's roll and the camera's own pitch reach the view as they are,
    // and nothing is put between them.
    const Quaternion authored = f.rig.transform().rotation() * Quaternion::euler(20, 0, 0);
    EXPECT_LT(Quaternion::angle(f.camera.transform().rotation(), authored), 0.01f);
    EXPECT_EQ(f.engine.find(TrackingSpace::kName), nullptr);
    EXPECT_EQ(f.head.transform().parent(), &f.rig.transform());

    // Turns the rig at 90 degrees a second for `seconds`; the strongest veil.
    auto turn = [&](float seconds) {
        // Each step adds 90 * kDt degrees, which gives the same speed whatever the step length.
        // The turn is multiplied on the left, so it goes about the world's vertical axis even
        // though the rig is tilted.
        float darkest = 0;
        for (float t = 0; t < seconds; t += VrFixture::kDt) {
            f.rig.transform().setRotation(Quaternion::euler(0, 90 * VrFixture::kDt, 0) * f.rig.transform().rotation());
            f.step();
            darkest = std::max(darkest, f.camera.veil.vignette);
        }
        return darkest;
    };
    EXPECT_EQ(f.vr.vignetteInForce(f.engine), VignetteSetting::Off) << "off on the desktop by default";
    EXPECT_EQ(turn(1), 0.0f);

    // F4 steps through the settings and stores each.
    const struct {
        // The rows form one cycle and depend on their order: from off, the first press stores 2,
        // the next 3, and the third wraps round to 1, which is off.
        int stored;
        const char* notice;
        float reach;
    } presses[] = {{2, "Comfort vignette: light", 0.6f}, {3, "Comfort vignette: strong", 1.0f},
                   {1, "Comfort vignette: off", 0.0f}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.notice);
        f.send(VrFixture::key(SDLK_F4, true));
        f.step();
        f.send(VrFixture::key(SDLK_F4, false));
        f.step();
        EXPECT_EQ(f.engine.prefs().getInt("ComfortVignette"), p.stored);
        EXPECT_TRUE(f.overlaySeen.has(p.notice));
        // A second of rest lets the veil from the turn before clear, since turn() reports the
        // maximum and would count any remainder towards this row.
        f.step(72);  // steady again
        EXPECT_NEAR(turn(1), p.reach, 0.02f);
    }

    // A cut on the desktop is a cut: no fade.
    f.engine.prefs().setInt("ComfortVignette", 3);
    // The strong setting is written straight to the preferences, without F4. With it in force, a
    // jump of 20 units in one step would show clearly in the veil if it were read as speed.
    f.step(72);
    f.rig.transform().setPosition(f.rig.transform().position() + Vector3{0, 0, -20});
    f.step();
    EXPECT_EQ(f.camera.veil.fade, 0.0f);
    EXPECT_EQ(f.camera.veil.vignette, 0.0f) << "the jump was taken for motion";
}

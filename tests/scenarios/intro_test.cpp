// The intro, where every game starts: the start-up settings, the first-run
// preset, the fresh flow keys, and the wait for a controller before the menu.
#include <gtest/gtest.h>

#include "MenuRun.h"
#include "flow/FirstRunQuality.h"
#include "flow/introjump.h"
#include "game/StoredKeys.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/render/gl/RendererKind.h"
#include "platform/storage/PreferenceStore.h"

using namespace yr;
using yr::test::MenuRun;

namespace {

// Steps the intro until it asks for the menu, or `seconds` of level time
// have passed; the level time of the frame that asked (-1: none did). The
// menu replaces it at the next frame.
float leavesAt(MenuRun& run, float seconds, const std::function<void(float)>& each = {}) {
    while (run.levelTime() <= seconds) {
        if (each) each(run.levelTime());
        run.step();
        if (run.engine.scenes().hasPendingLoad()) {
            const float at = run.levelTime();
            run.step();
            EXPECT_EQ(run.scene(), "NewMenu");
            return at;
        }
    }
    return -1;
}

// The message shown while no controller is connected.
GameObject* message(MenuRun& run) {
    auto* jump = run.engine.find("IntroLogic")->getComponent<introjump>();
    return jump->DebugText.get() ? &jump->DebugText->gameObject() : nullptr;
}

}  // namespace

TEST(Intro, AFirstRunWritesThePresetThatFitsTheRendererAndAStoredOneStays) {
    for (int stored : {0, 3}) {
        SCOPED_TRACE(stored);
        MenuRun run(/*draw=*/true);
        ASSERT_TRUE(run.installed);
        if (stored) keys::IngameQuality.write(run.engine.prefs(), stored);
        ASSERT_TRUE(run.load("Intro"));
        const std::string renderer = run.engine.system<GlRenderSystem>()->rendererName();
        EXPECT_EQ(keys::IngameQuality.read(run.engine.prefs()), stored ? stored : keys::firstRunQuality(renderer));
        // Sharp on a graphics card; a software renderer draws it as its preset.
        EXPECT_EQ(VrRuntime::of(run.engine).renderScale(), isSoftwareRenderer(renderer)
                                                              ? keys::qualityPreset(keys::IngameQuality.read(run.engine.prefs())).renderScale
                                                              : 1.5f);
        EXPECT_EQ(VrRuntime::of(run.engine).gpuLevel(), 2);
        EXPECT_EQ(VrRuntime::of(run.engine).cpuLevel(), 2);
    }
    // A level only reads it: one started straight away on a first run leaves
    // it unset for the intro.
    MenuRun level(/*draw=*/true);
    ASSERT_TRUE(level.load("SHOEMOUNTAIN_EASY"));
    level.step(10);
    EXPECT_EQ(keys::IngameQuality.read(level.engine.prefs()), 0);
    // A run that draws nothing cannot tell which preset fits, and leaves it.
    MenuRun blind;
    ASSERT_TRUE(blind.load("Intro"));
    EXPECT_EQ(keys::IngameQuality.read(blind.engine.prefs()), 0);
    EXPECT_TRUE(Log::contains("graphics: nothing draws"));
}

TEST(Intro, EveryGameStartsWithFreshFlowKeysAndTheDefaultCharacters) {
    MenuRun run;
    PreferenceStore& p = run.engine.prefs();
    for (const keys::IntKey* k : {&keys::returning, &keys::CUP, &keys::MULTIPLAYER, &keys::SelectedCat,
                                  &keys::SelectedCatP2, &keys::CONSTALLATION, &keys::Predrawn})
        k->write(p, 3);
    ASSERT_TRUE(run.load("Intro"));
    EXPECT_EQ(keys::returning.read(p), 0);
    EXPECT_EQ(keys::CUP.read(p), 0);
    EXPECT_EQ(keys::MULTIPLAYER.read(p), 0);
    EXPECT_EQ(keys::SelectedCat.read(p), 0);    // LUDO
    EXPECT_EQ(keys::SelectedCatP2.read(p), 1);  // SHADE
    // What a constellation or a predrawn race left is the menu's to change.
    EXPECT_EQ(keys::CONSTALLATION.read(p), 3);
    EXPECT_EQ(keys::Predrawn.read(p), 3);
}

TEST(Intro, AConnectedControllerLeavesForTheMenuTenSecondsIn) {
    MenuRun run;
    ASSERT_TRUE(run.load("Intro"));
    EXPECT_FALSE(message(run)->activeSelf());
    const float at = leavesAt(run, 12);
    // The first frame past 10 s.
    EXPECT_GT(at, 10.0f);
    EXPECT_LE(at, 10.0f + MenuRun::kDt + 1e-4f);
    EXPECT_EQ(run.scene(), "NewMenu");
}

TEST(Intro, APressLeavesAtOnce) {
    MenuRun run;
    ASSERT_TRUE(run.load("Intro"));
    run.step(72);
    run.controller->hand(Hand::Right).primary = true;
    const float before = run.levelTime();
    const float at = leavesAt(run, 12);
    EXPECT_NEAR(at, before + MenuRun::kDt, 1e-4f) << "the frame the button went down";
    run.controller->hand(Hand::Right).primary = false;
    run.step(3);
    // The press's release comes in the menu, which it must not click.
    EXPECT_FALSE(run.menu().loading);
    EXPECT_FALSE(Log::contains("menu: "));
}

TEST(Intro, ALostControllerShowsTheMessageAndRestartsTheCount) {
    MenuRun run;
    ASSERT_TRUE(run.load("Intro"));
    ScriptedController::LiveHand& hand = run.controller->hand(Hand::Right);
    bool messageWhileLost = false;
    // Connected 0-5 s, lost 5-8 s, back from 8 s: it leaves 10 s after that.
    const float at = leavesAt(run, 30, [&](float t) {
        hand.connected = t < 5 || t >= 8;
        if (t > 6 && t < 7) messageWhileLost = messageWhileLost || message(run)->activeSelf();
    });
    EXPECT_TRUE(messageWhileLost);
    EXPECT_GT(at, 18.0f);
    EXPECT_LE(at, 18.0f + 2 * MenuRun::kDt);
}

TEST(Intro, WithoutAControllerItWaitsUntilAClick) {
    MenuRun run(/*draw=*/false, /*controllerConnected=*/false);
    ASSERT_TRUE(run.load("Intro"));
    EXPECT_EQ(leavesAt(run, 15), -1) << "no count without a controller";
    EXPECT_TRUE(message(run)->activeSelf());
    run.controller->tap(ScriptButton::ofPointer(0));
    run.step(2);
    EXPECT_EQ(run.scene(), "NewMenu");
}

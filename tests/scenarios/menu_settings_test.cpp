// The menu's settings rows beside the graphics preset (the comfort vignette
// and the ghost switch) and "MY TRACK" on the single-race page, worked with
// the pointer of the right hand as a player works them.
#include <gtest/gtest.h>

#include <cmath>

#include "MenuRun.h"
#include "game/ModeRules.h"
#include "game/StoredKeys.h"
#include "platform/storage/Files.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TempDir.h"
#include "track/GhostPoses.h"
#include "track/KeptTracks.h"
#include "track/Yarn.h"

using namespace yr;
using yr::test::MenuRun;

TEST(MenuSettings, TheComfortArrowsStepTheVignetteInForceAndStoreIt) {
    struct Case {
        bool headset;
        int stored;  // 0: never chosen; 9: a value the game does not know
        const char* arrow;
        const char* before;  // the label when the menu opens
        const char* after;
        int written;  // never 0: the choice is definite from now on
    };
    const Case cases[] = {
        {false, 0, "COMFORT_ARROW_R", "OFF", "LIGHT", 2},    {false, 0, "COMFORT_ARROW_L", "OFF", "STRONG", 3},
        {true, 0, "COMFORT_ARROW_R", "LIGHT", "STRONG", 3},  {true, 0, "COMFORT_ARROW_L", "LIGHT", "OFF", 1},
        {false, 2, "COMFORT_ARROW_R", "LIGHT", "STRONG", 3}, {false, 3, "COMFORT_ARROW_R", "STRONG", "OFF", 1},
        {true, 1, "COMFORT_ARROW_L", "OFF", "STRONG", 3},    {false, 3, "COMFORT_ARROW_L", "STRONG", "LIGHT", 2},
        {false, 2, "COMFORT_ARROW_L", "LIGHT", "OFF", 1},    {false, 9, "COMFORT_ARROW_R", "OFF", "LIGHT", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.headset ? "headset, " : "desktop, ") + std::to_string(c.stored) + ", " + c.arrow);
        MenuRun run;
        run.controller->levelled() = c.headset;
        if (c.stored) keys::ComfortVignette.write(run.engine.prefs(), c.stored);
        ASSERT_TRUE(run.load("NewMenu"));
        menuSelect& m = run.menu();
        EXPECT_EQ(MenuRun::text(m.comfortLevel), c.before);
        ASSERT_TRUE(run.click("SETTINGS"));
        ASSERT_TRUE(run.click(c.arrow));
        EXPECT_EQ(MenuRun::text(m.comfortLevel), c.after);
        EXPECT_EQ(keys::ComfortVignette.read(run.engine.prefs()), c.written);
    }
    // Three steps either way come round again; while a game loads the
    // arrows wait.
    MenuRun run;
    ASSERT_TRUE(run.load("NewMenu"));
    menuSelect& m = run.menu();
    ASSERT_TRUE(run.click("SETTINGS"));
    for (const char* arrow : {"COMFORT_ARROW_R", "COMFORT_ARROW_L"}) {
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(run.click(arrow));
        EXPECT_EQ(MenuRun::text(m.comfortLevel), "OFF") << arrow;
        EXPECT_EQ(keys::ComfortVignette.read(run.engine.prefs()), 1) << arrow;
    }
    m.loading = true;
    ASSERT_TRUE(run.click("COMFORT_ARROW_R"));
    EXPECT_EQ(MenuRun::text(m.comfortLevel), "OFF");
    EXPECT_EQ(keys::ComfortVignette.read(run.engine.prefs()), 1);
}

TEST(MenuSettings, TheGhostSwitchTurnsTheGhostOffAndOnAndShowsWhichItIs) {
    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        MenuRun run;
        keys::GhostHidden.write(run.engine.prefs(), stored);
        ASSERT_TRUE(run.load("NewMenu"));
        menuSelect& m = run.menu();
        EXPECT_EQ(MenuRun::text(m.ghostSwitch), stored ? "OFF" : "ON");
        ASSERT_TRUE(run.click("SETTINGS"));
        ASSERT_TRUE(run.click("GHOST_SWITCH"));
        EXPECT_EQ(MenuRun::text(m.ghostSwitch), stored ? "ON" : "OFF");
        EXPECT_EQ(keys::GhostHidden.read(run.engine.prefs()), stored ? 0 : 1);
        m.loading = true;
        ASSERT_TRUE(run.click("GHOST_SWITCH"));
        EXPECT_EQ(keys::GhostHidden.read(run.engine.prefs()), stored ? 0 : 1) << "it waits while a game loads";
    }
}

namespace {

// A small loop on FOOT HILLS, kept as a drawn one, with a ghost of
// `bestRun` seconds (none for 0).
std::string keepLoop(Engine& engine, const std::string& scene, float bestRun) {
    KeptTrack t;
    for (int i = 0; i < 80; ++i) {
        const float a = float(i) / 80 * 6.2832f;
        t.points.push_back({-12 + 10 * std::cos(a), 8, 8.8f + 10 * std::sin(a)});
    }
    t.points.push_back(t.points.front());
    t.scene = scene;
    t.date = kFixedDate;
    t.length = KeptTrack::loopLength(t.points);
    if (bestRun > 0) {
        GhostTape tape;
        for (int i = 0; i < 100; ++i) tape.append(t.points[size_t(i % 80)], Quaternion::identity());
        t.ghost = GhostRun{"SHADE", bestRun, tape.steps(), tape.bytes()};
    }
    std::string error;
    auto file = kepttracks::keepDrawn(engine, t, &error);
    EXPECT_TRUE(file) << error;
    return file.value_or("");
}

}  // namespace

TEST(MenuSettings, MyTrackIsOfferedWhereTheLevelHasOneAndRacesItWithoutDrawing) {
    test::TempDir dir;
    const std::string data = dir.file("data");
    std::string mine, damaged;
    {
        Engine keeper(EngineConfig{1, data});
        mine = keepLoop(keeper, "SHOEMOUNTAIN_EASY", 41.5f);
        // A newer one that is damaged: the menu says so and offers the one before.
        damaged = keepLoop(keeper, "SHOEMOUNTAIN_DIFFICULT", 0);
        ASSERT_TRUE(files::writeTextAtomic(kepttracks::pathOf(keeper, damaged), "{\"savedPositionsJSON\":["));
    }
    MenuRun run(false, true, data);
    ASSERT_TRUE(run.load("NewMenu"));
    EXPECT_TRUE(Log::contains(damaged + ": line 1, column 24: not JSON"));
    menuSelect& m = run.menu();
    ASSERT_TRUE(run.click("SINGLE_RACE"));
    auto difficulty = [&] { return MenuRun::text(m.difficultyLevel); };
    // FOOT HILLS: EASY > HARD > MY TRACK > ZERO > EASY, and back the other way.
    for (const char* d : {"HARD", "MY TRACK", "ZERO", "EASY"}) {
        ASSERT_TRUE(run.click("DIFFICULTY_ARROW_R"));
        EXPECT_EQ(difficulty(), d);
    }
    for (const char* d : {"ZERO", "MY TRACK"}) {
        ASSERT_TRUE(run.click("DIFFICULTY_ARROW_L"));
        EXPECT_EQ(difficulty(), d);
    }
    EXPECT_EQ(MenuRun::text(m.bestTimeText), "YOUR EASY TRACK, BEST 00:41:500");
    // SHAVE ICE has none: MY TRACK gives way to EASY, and the arrows go
    // EASY <> HARD only.
    ASSERT_TRUE(run.click("LEVELARROW_R"));
    EXPECT_EQ(difficulty(), "EASY");
    for (const char* d : {"HARD", "EASY"}) {
        ASSERT_TRUE(run.click("DIFFICULTY_ARROW_R"));
        EXPECT_EQ(difficulty(), d);
    }
    // Back on FOOT HILLS, MY TRACK races the kept track.
    ASSERT_TRUE(run.click("LEVELARROW_L"));
    ASSERT_TRUE(run.click("DIFFICULTY_ARROW_R"));
    ASSERT_TRUE(run.click("DIFFICULTY_ARROW_R"));
    ASSERT_EQ(difficulty(), "MY TRACK");
    ASSERT_TRUE(run.click("RACE"));
    EXPECT_EQ(keys::KeptTrack.read(run.engine.prefs()), mine);
    EXPECT_EQ(keys::MULTIPLAYER.read(run.engine.prefs()), 0);
    EXPECT_EQ(keys::Predrawn.read(run.engine.prefs()), 0);
    run.step();
    ASSERT_EQ(run.scene(), "SHOEMOUNTAIN_EASY");
    run.step();
    GameObject* y = run.engine.find("Yarn");
    ASSERT_NE(y, nullptr);
    Yarn& yarn = *y->getComponent<Yarn>();
    ASSERT_NE(yarn.keptTrackRaced(), nullptr);
    EXPECT_EQ(yarn.keptTrackFile(), mine);
    EXPECT_TRUE(yarn.allYarnUsed) << "no drawing";
    EXPECT_EQ(yarn.keptTrackRaced()->points.size(), 81u);
}

// The main menu "NewMenu" as a player works it: the pointer of the right
// hand on a control and a click. Pages, choosers, selectors, the best-time
// line, stepping back, and what each start writes and loads.
#include <gtest/gtest.h>

#include "MenuRun.h"
#include "game/StoredKeys.h"
#include "narrator/CatTalk.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vr/Controls.h"

using namespace yr;
using yr::test::MenuRun;

namespace {

// Pages and choosers that show, named as the menu's fields are.
struct Shown {
    // Rows of expected values fill these fields by position, and since they are all bool, a field
    // moved or put in the middle shifts the meaning of every row without a compile error. The row
    // {false, true, false, ...} with p1 and instructions true reads as the single-race page with
    // player 1's chooser and the instructions beside it.
    bool main, single, cup, hotSeat, constellation, onboarding, settings, loading, p1, p2, instructions;
    // The comparison covers every field, so a page left open behind the expected one fails a test
    // just as a missing page does.
    bool operator==(const Shown&) const = default;
};
// The braces below must list the menu's objects in the field order of Shown, because nothing but
// position ties phase2_cup to cup or characterSelectP2 to p2.
Shown shownOf(const menuSelect& m) {
    auto s = [](const Ref<GameObject>& o) { return MenuRun::shown(o); };
    return {s(m.phase1),         s(m.phase2),           s(m.phase2_cup),        s(m.phase2_mp),
            s(m.phase2_constallation), s(m.phase2_onboarding), s(m.phase2_settings), s(m.phase_loading),
            s(m.characterSelect), s(m.characterSelectP2), s(m.quickInstructions)};
}
// GoogleTest finds this operator through the type's namespace and uses it when a comparison fails.
// Without it a mismatch would print as raw bytes instead of named pages.
std::ostream& operator<<(std::ostream& o, const Shown& s) {
    return o << "main " << s.main << " single " << s.single << " cup " << s.cup << " hotSeat " << s.hotSeat
             << " constellation " << s.constellation << " onboarding " << s.onboarding << " settings " << s.settings
             << " loading " << s.loading << " p1 " << s.p1 << " p2 " << s.p2 << " instructions " << s.instructions;
}

// On the main page the choosers and the instructions are hidden too, so coming home means more
// than showing phase1 again.
constexpr Shown kMainPage{true, false, false, false, false, false, false, false, false, false, false};

}  // namespace

TEST(MainMenu, AFirstRunOpensOnTheMainPageWithNoTrophiesNoBestTimeAndTheBasicPreset) {
    MenuRun run;
    // Written before the load, so that the menu starts with it. Preset 4 is the one whose marker
    // is basic.
    keys::IngameQuality.write(run.engine.prefs(), 4);
    ASSERT_TRUE(run.load("NewMenu"));
    menuSelect& m = run.menu();
    EXPECT_EQ(shownOf(m), kMainPage);
    for (const Ref<GameObject>* t : {&m.goldTrophy, &m.silverTrophy, &m.bronzeTrophy, &m.ParticipationAward})
        EXPECT_FALSE(MenuRun::shown(*t));
    EXPECT_EQ(MenuRun::text(m.bestTimeText), "NO HIGHSCORE");
    EXPECT_TRUE(MenuRun::shown(m.basic));
    for (const Ref<GameObject>* p : {&m.retro, &m.turbo, &m.crisp, &m.highroller}) EXPECT_FALSE(MenuRun::shown(*p));
    // No character is stored in this run, so these are the starting choices: LUDO is character 0
    // and SHADE is 1, which already keeps the two players apart.
    EXPECT_EQ(MenuRun::text(m.characterText), "LUDO");
    EXPECT_EQ(MenuRun::text(m.characterText2), "SHADE");
    EXPECT_EQ(run.engine.time().timeScale(), 1);
}

TEST(MainMenu, EachReturningValueOpensItsPageOnceAndIsConsumed) {
    struct Case {
        int returning;
        Shown shown;
    };
    // The rows 0 and 9 both expect the main page: 0 asks for nothing and 9 names no page. The
    // hot-seat row, 3, differs from the other setup pages in showing both choosers and no
    // instructions.
    const Case cases[] = {
        {0, kMainPage},
        {1, {false, true, false, false, false, false, false, false, true, false, true}},
        {2, {false, false, true, false, false, false, false, false, true, false, true}},
        {3, {false, false, false, true, false, false, false, false, true, true, false}},
        {4, {false, false, false, false, true, false, false, false, true, false, true}},
        {5, {false, false, false, false, false, true, false, false, true, false, true}},
        {9, kMainPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returning);
        // A new run for each row keeps an opened page or a stored value from reaching the next
        // one.
        MenuRun run;
        // The value has to be stored before the load, since the page is checked right after it
        // with no click or frame between.
        keys::returning.write(run.engine.prefs(), c.returning);
        ASSERT_TRUE(run.load("NewMenu"));
        EXPECT_EQ(shownOf(run.menu()), c.shown);
        // Reset to 0 once used, so a later load opens on the main page again. The row 9 shows that
        // a value without a page is reset as well.
        EXPECT_EQ(keys::returning.read(run.engine.prefs()), 0);
    }
}

TEST(MainMenu, ReturningFromACupOpensTheCupPageAndLeavesTheNarratorToItsWelcome) {
    MenuRun run;
    keys::returning.write(run.engine.prefs(), keys::kCupPage);
    ASSERT_TRUE(run.load("NewMenu"));
    auto* talk = run.menu().catGod->getComponent<CatTalk>();
    ASSERT_NE(talk, nullptr);
    // Three seconds of frames, the count cut to a whole number. That has to be long enough for the
    // first line to be typed to its end, because the check below compares the whole line and not a
    // beginning of it.
    run.step(int(3 / MenuRun::kDt));
    // The welcome, not the cup's own lines.
    ASSERT_FALSE(talk->scriptedTalkText.empty());
    EXPECT_EQ(talk->shownText(), talk->scriptedTalkText.front());
}

TEST(MainMenu, EveryPageControlOpensItsPageAndBackOrEscapeComesHome) {
    struct Case {
        const char* control;
        Shown shown;
    };
    // Settings is the one row with no chooser and no instructions. The other five match what the
    // returning values 1 to 5 open, so a click and a return lead to the same view.
    const Case cases[] = {
        {"SINGLE_RACE", {false, true, false, false, false, false, false, false, true, false, true}},
        {"CUP", {false, false, true, false, false, false, false, false, true, false, true}},
        {"MULTIPLAYER", {false, false, false, true, false, false, false, false, true, true, false}},
        {"CONSTALLATION", {false, false, false, false, true, false, false, false, true, false, true}},
        {"ONBOARDING", {false, false, false, false, false, true, false, false, true, false, true}},
        {"SETTINGS", {false, false, false, false, false, false, true, false, false, false, false}},
    };
    // Both ways back run over all six pages, which makes twelve separate menus.
    for (bool escape : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.control) + (escape ? " then escape" : " then BACK"));
            MenuRun run;
            ASSERT_TRUE(run.load("NewMenu"));
            ASSERT_TRUE(run.click(c.control));
            EXPECT_EQ(shownOf(run.menu()), c.shown);
            // The back key and the BACK control are two inputs for one step, and the checks after
            // them are shared so that they can't drift apart.
            if (escape)
                run.back();
            else
                ASSERT_TRUE(run.click("BACK"));
            EXPECT_EQ(shownOf(run.menu()), kMainPage);
            // The same key asks to quit when pressed on the main page, so one press here must be
            // used up by leaving the page and not count a second time.
            EXPECT_EQ(VrRuntime::of(run.engine).confirmQuitRequests(), 0) << "stepping back is not quitting";
            EXPECT_TRUE(Log::contains(std::string("menu: ") + c.control));
        }
}

// The line each press writes ("menu: CUP") is a trace line: in the log
// always, on the terminal only in a verbose run.
TEST(MainMenu, ThePressesTraceLinesReachTheTerminalOnlyWhenVerbose) {
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "normal");
        MenuRun run;
        ASSERT_TRUE(run.load("NewMenu"));
        // Echo and verbose are set on Log itself and not on the run, so they outlast this MenuRun
        // and have to be put back by hand below.
        Log::setEcho(true);
        Log::setVerbose(verbose);
        ::testing::internal::CaptureStderr();
        // The result is only kept here and asserted after the capture has ended and the switches
        // are back. An ASSERT leaves the test at once, and failing at this point would leave the
        // capture open and the later tests echoing.
        const bool pressed = run.click("CUP");
        const std::string terminal = ::testing::internal::GetCapturedStderr();
        Log::setVerbose(false);
        Log::setEcho(false);
        ASSERT_TRUE(pressed);
        EXPECT_TRUE(Log::contains("menu: CUP"));
        // Compares two bools: found on the terminal must equal verbose, so one line checks both
        // the silent and the echoing pass.
        EXPECT_EQ(terminal.find("menu: CUP") != std::string::npos, verbose) << terminal;
    }
}

// The instructions panel names the controls in hand: the headset's (which
// the scripted controller stands for) or, with the keyboard and mouse, the
// desktop's keys, whether chosen or fallen back to without a pad.
TEST(MainMenu, TheInstructionsNameTheControlsInHand) {
    struct Case {
        const char* name;
        // A function that makes the backend, not the backend itself: setBackend takes over a
        // unique_ptr, which could not be moved out of this const table.
        std::function<std::unique_ptr<ControllerBackend>()> backend;
        const char* says;
        // A word that must not appear, which catches a panel that lists the keys of both kinds of
        // control.
        const char* never;
    };
    const Case cases[] = {
        {"headset", [] { return std::make_unique<ScriptedController>(); }, "TRIGGER TO DRIVE", "SPACE"},
        {"desktop", [] { return std::make_unique<DesktopController>(); }, "SPACE TO DRIVE", "TRIGGER"},
        {"no pad plugged in", [] { return std::make_unique<AutoController>(); }, "SPACE TO DRIVE", "TRIGGER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRun run;
        // Swapped in before the load, so the scene starts with the backend under test and not with
        // the one the run came with.
        VrRuntime::of(run.engine).setBackend(c.backend());
        // Opens a page that has the instructions panel straight from the load, so no click is
        // needed whichever backend is in place.
        keys::returning.write(run.engine.prefs(), keys::kSingleRacePage);
        ASSERT_TRUE(run.load("NewMenu"));
        run.step();
        GameObject* panel = run.menu().quickInstructions.get();
        ASSERT_TRUE(panel && panel->activeInHierarchy());
        Transform* steps = panel->transform().find("Steps");
        ASSERT_NE(steps, nullptr);
        const std::string& text = steps->gameObject().getComponent<Text3D>()->text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_EQ(text.find(c.never), std::string::npos) << text;
    }
}

TEST(MainMenu, EscapeOnTheMainPageAsksToQuitAndPutsTheChoosersAway) {
    MenuRun run;
    // The hot-seat page is the start because it shows both choosers, so the later check on the
    // main page proves that both were put away.
    keys::returning.write(run.engine.prefs(), keys::kHotSeatPage);
    ASSERT_TRUE(run.load("NewMenu"));
    run.back();  // to the main page
    EXPECT_EQ(VrRuntime::of(run.engine).confirmQuitRequests(), 0);
    // The second press finds the main page already open and becomes a request to quit. The page
    // itself stays as it was.
    run.back();
    EXPECT_EQ(VrRuntime::of(run.engine).confirmQuitRequests(), 1);
    EXPECT_EQ(shownOf(run.menu()), kMainPage);
    // The QUIT control adds to the same count as the back key. It can still be clicked after the
    // first request, so a request alone does not close the menu.
    ASSERT_TRUE(run.click("QUIT"));
    EXPECT_EQ(VrRuntime::of(run.engine).confirmQuitRequests(), 2);
}

TEST(MainMenu, LeavingASetupPageClearsItsModeFlag) {
    struct Case {
        const char* page;
        // Points at the key object itself, and the check below compares addresses to tell this
        // page's flag from the other two.
        const keys::IntKey* flag;
    };
    for (const Case& c : {Case{"CUP", &keys::CUP}, Case{"MULTIPLAYER", &keys::MULTIPLAYER},
                          Case{"CONSTALLATION", &keys::CONSTALLATION}}) {
        SCOPED_TRACE(c.page);
        MenuRun run;
        // All three flags start at 1, so clearing too many is noticed as well as clearing none.
        // After leaving CUP, for example, CUP must read 0 while MULTIPLAYER and CONSTALLATION
        // still read 1.
        for (const keys::IntKey* k : {&keys::CUP, &keys::MULTIPLAYER, &keys::CONSTALLATION})
            k->write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load("NewMenu"));
        ASSERT_TRUE(run.click(c.page));
        ASSERT_TRUE(run.click("BACK"));
        for (const keys::IntKey* k : {&keys::CUP, &keys::MULTIPLAYER, &keys::CONSTALLATION})
            EXPECT_EQ(k->read(run.engine.prefs()), k == c.flag ? 0 : 1) << k->name;
    }
}

TEST(MainMenu, PlayerTwoNeverLandsOnPlayerOnesCharacter) {
    // Player 1 on MITTENS (4), player 2 on LUDO (0): player 1 one up wraps
    // past LUDO to SHADE.
    MenuRun run;
    // Both choices are stored before the load, which is when the menu takes its cursors from them.
    keys::SelectedCat.write(run.engine.prefs(), 4);
    keys::SelectedCatP2.write(run.engine.prefs(), 0);
    ASSERT_TRUE(run.load("NewMenu"));
    menuSelect& m = run.menu();
    ASSERT_TRUE(run.click("MULTIPLAYER"));
    ASSERT_TRUE(run.click("CHARACTERARROW_R"));
    // One up from 4 wraps to 0, which player 2 holds, so the step goes on to 1.
    EXPECT_EQ(m.characterCursor, 1);
    EXPECT_EQ(MenuRun::text(m.characterText), "SHADE");
    EXPECT_EQ(keys::SelectedCat.read(run.engine.prefs()), 1);
    // Every step of either player, both ways, round the whole cast twice.
    for (const char* arrow : {"CHARACTERARROW_R_P2", "CHARACTERARROW_L_P2", "CHARACTERARROW_R", "CHARACTERARROW_L"})
        for (int i = 0; i < 10; ++i) {
            // Five characters less the one the other player holds make a round of four clicks, so
            // ten clicks with an arrow pass the held character at least twice.
            ASSERT_TRUE(run.click(arrow));
            // An assertion and not an expectation: after a first clash the further steps would
            // only repeat the failure.
            ASSERT_NE(m.characterCursor, m.characterCursor2) << arrow << " step " << i;
            // Each click must store the new choice at once, for the player who moved and,
            // unchanged, for the other.
            EXPECT_EQ(keys::SelectedCat.read(run.engine.prefs()), m.characterCursor);
            EXPECT_EQ(keys::SelectedCatP2.read(run.engine.prefs()), m.characterCursor2);
        }
    // The figure shown is the chosen one, with its name and description.
    EXPECT_TRUE(MenuRun::shown(m.characters2[size_t(m.characterCursor2)]));
    // The figure's object name doubles as the label, so renaming a character object in the scene
    // changes what this compares.
    EXPECT_EQ(MenuRun::text(m.characterText2), m.characters2[size_t(m.characterCursor2)]->name());
    EXPECT_NE(MenuRun::text(m.descriptionP2), MenuRun::text(m.descriptionP1));
}

TEST(MainMenu, TheHotSeatPageMovesPlayerTwoOffPlayerOnesCharacter) {
    struct Case {
        int both;      // the character both start on
        int player2;  // where player 2 goes
    };
    // Player 2 goes to the next character up. From 4 that wraps to 0, the row that would fail if
    // the step ran past the end of the cast.
    for (const Case& c : {Case{0, 1}, Case{2, 3}, Case{4, 0}}) {
        SCOPED_TRACE(c.both);
        MenuRun run;
        ASSERT_TRUE(run.load("NewMenu"));
        menuSelect& m = run.menu();
        // Player 1 steps onto player 2's character while player 2 is not chosen.
        keys::SelectedCat.write(run.engine.prefs(), c.both);
        // The cursors are set directly because the arrows on the hot-seat page skip a held
        // character and could not bring about this clash.
        m.characterCursor = c.both;
        m.characterCursor2 = c.both;
        // Opening the page is what settles the clash. Player 1 keeps the character and player 2 is
        // moved.
        ASSERT_TRUE(run.click("MULTIPLAYER"));
        EXPECT_EQ(m.characterCursor2, c.player2);
        EXPECT_EQ(MenuRun::text(m.characterText2), std::string(keys::kCharacters[size_t(c.player2)]));
    }
}

TEST(MainMenu, ZeroIsOfferedOnFootHillsOnly) {
    MenuRun run;
    ASSERT_TRUE(run.load("NewMenu"));
    menuSelect& m = run.menu();
    ASSERT_TRUE(run.click("SINGLE_RACE"));
    // Reads the label anew at each call, so it gives the text after the latest click.
    auto difficulty = [&] { return MenuRun::text(m.difficultyLevel); };
    // FOOT HILLS: EASY > HARD > ZERO > EASY, and back the other way.
    const char* right[] = {"HARD", "ZERO", "EASY"};
    for (const char* d : right) {
        ASSERT_TRUE(run.click("DIFFICULTY_ARROW_R"));
        EXPECT_EQ(difficulty(), d);
    }
    // The left arrow walks the same ring backwards, so from EASY it reaches ZERO first.
    const char* left[] = {"ZERO", "HARD", "EASY"};
    for (const char* d : left) {
        ASSERT_TRUE(run.click("DIFFICULTY_ARROW_L"));
        EXPECT_EQ(difficulty(), d);
    }
    // Leaving FOOT HILLS on ZERO turns it into EASY and the predrawn track off.
    ASSERT_TRUE(run.click("DIFFICULTY_ARROW_L"));
    ASSERT_EQ(difficulty(), "ZERO");
    // Set by hand just before the level changes, so the 0 read afterwards comes from leaving FOOT
    // HILLS on ZERO and not from a flag that was never on.
    keys::Predrawn.write(run.engine.prefs(), 1);
    ASSERT_TRUE(run.click("LEVELARROW_R"));
    EXPECT_EQ(MenuRun::text(m.levelName), "SHAVE ICE");
    EXPECT_EQ(difficulty(), "EASY");
    EXPECT_EQ(keys::Predrawn.read(run.engine.prefs()), 0);
    EXPECT_TRUE(MenuRun::shown(m.shaveIce));
    EXPECT_FALSE(MenuRun::shown(m.shoeMountain));
    // Elsewhere both arrows go EASY <> HARD only.
    for (int i = 0; i < 4; ++i) {
        // Even steps go right and odd ones left, giving HARD, EASY, HARD, EASY from the EASY left
        // by the change of level.
        ASSERT_TRUE(run.click(i % 2 ? "DIFFICULTY_ARROW_L" : "DIFFICULTY_ARROW_R"));
        EXPECT_EQ(difficulty(), i % 2 ? "EASY" : "HARD");
    }
    // The hot-seat page never offers it, on FOOT HILLS either.
    ASSERT_TRUE(run.click("BACK"));
    ASSERT_TRUE(run.click("MULTIPLAYER"));
    for (int i = 0; i < 4; ++i) {
        // The hot-seat page has its own arrows and its own label, marked _MP, apart from those of
        // the single race.
        ASSERT_TRUE(run.click(i % 2 ? "DIFFICULTY_ARROW_L_MP" : "DIFFICULTY_ARROW_R_MP"));
        EXPECT_NE(MenuRun::text(m.difficultyLevel_MP), "ZERO");
    }
}

TEST(MainMenu, TheLevelArrowsGoRoundTheFiveLevelsWithTheirPreviews) {
    MenuRun run;
    ASSERT_TRUE(run.load("NewMenu"));
    menuSelect& m = run.menu();
    ASSERT_TRUE(run.click("MULTIPLAYER"));
    // The menu starts on FOOT HILLS, so the list begins with the level after it and ends with the
    // wrap back to it.
    const char* forwards[] = {"SHAVE ICE", "PIKE LAKE", "DOGGO PEAK", "FINAL CASTLE", "FOOT HILLS"};
    // In the same order as the names above, since one index serves both: castleMaze_MP goes with
    // FINAL CASTLE and shoeMountain_MP with FOOT HILLS.
    const Ref<GameObject>* previews[] = {&m.shaveIce_MP, &m.pikeLake_MP, &m.doggoPeak_MP, &m.castleMaze_MP,
                                         &m.shoeMountain_MP};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(run.click("LEVELARROW_R_MP"));
        EXPECT_EQ(MenuRun::text(m.levelName_MP), forwards[i]);
        // Looks at all five previews after each click, so an old one left showing under the new
        // one fails too.
        for (int j = 0; j < 5; ++j) EXPECT_EQ(MenuRun::shown(*previews[j]), i == j) << forwards[i] << " " << j;
    }
    // The loop ended on FOOT HILLS, the first level, so this one step left also tests the wrap
    // downwards to the last.
    ASSERT_TRUE(run.click("LEVELARROW_L_MP"));
    EXPECT_EQ(MenuRun::text(m.levelName_MP), "FINAL CASTLE");
}

TEST(MainMenu, TheBestTimeLineReadsTheChosenLevelAndDifficultyLikeTheRaceClock) {
    struct Case {
        const char* key;
        float seconds;
        std::vector<const char*> clicks;  // from FOOT HILLS EASY
        const char* line;
    };
    // The line is minutes, seconds and thousandths: 72.7 s is 1 minute, 12 seconds and 700
    // thousandths, so 01:12:700. The 59.996 row must stay at 00:59:996 and not round up to a
    // minute, and a stored 0 counts as no time at all.
    const Case cases[] = {
        {"SHOEMOUNTAIN_EASY", 72.7f, {}, "BEST TIME: 01:12:700"},
        {"SHOEMOUNTAIN_EASY", 59.996f, {}, "BEST TIME: 00:59:996"},
        {"SHOEMOUNTAIN_EASY", 59.6f, {}, "BEST TIME: 00:59:600"},
        {"SHOEMOUNTAIN_EASY", 0.0f, {}, "NO HIGHSCORE"},
        {"SHOEMOUNTAIN_DIFFICULT", 41.25f, {"DIFFICULTY_ARROW_R"}, "BEST TIME: 00:41:250"},
        {"SHOEMOUNTAIN_DIFFICULT_ZERO", 30.5f, {"DIFFICULTY_ARROW_L"}, "BEST TIME: 00:30:500"},
        {"PIKE_EASY", 95.0f, {"LEVELARROW_R", "LEVELARROW_R"}, "BEST TIME: 01:35:000"},
        // Another level's time is not this one's.
        {"PIKE_EASY", 95.0f, {"LEVELARROW_R"}, "NO HIGHSCORE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.seconds));
        MenuRun run;
        run.engine.prefs().setFloat(c.key, c.seconds);
        ASSERT_TRUE(run.load("NewMenu"));
        ASSERT_TRUE(run.click("SINGLE_RACE"));
        // Clicked in order from FOOT HILLS EASY. One step left reaches ZERO there, and two level
        // steps right reach PIKE LAKE.
        for (const char* k : c.clicks) ASSERT_TRUE(run.click(k));
        EXPECT_EQ(MenuRun::text(run.menu().bestTimeText), c.line);
    }
    // A time stored while the menu shows is read the next frame.
    MenuRun run;
    ASSERT_TRUE(run.load("NewMenu"));
    ASSERT_TRUE(run.click("SINGLE_RACE"));
    // Stored behind the menu's back, with no click to follow, so only a menu that reads the time
    // again as it runs can show it.
    run.engine.prefs().setFloat("SHOEMOUNTAIN_EASY", 33.0f);
    run.step();
    EXPECT_EQ(MenuRun::text(run.menu().bestTimeText), "BEST TIME: 00:33:000");
}

TEST(MainMenu, ThePresetArrowsStepTheMarkersRoundAndStoreThePreset) {
    MenuRun run;
    keys::IngameQuality.write(run.engine.prefs(), 4);
    ASSERT_TRUE(run.load("NewMenu"));
    menuSelect& m = run.menu();
    ASSERT_TRUE(run.click("SETTINGS"));
    // Ordered by preset number, which counts from 1: the marker at index i belongs to preset i +
    // 1, so retro is 1, basic is 4 and highroller is 5.
    const Ref<GameObject>* markers[] = {&m.retro, &m.turbo, &m.crisp, &m.basic, &m.highroller};
    // Checks the stored number and all five markers together, since either could change without
    // the other.
    auto check = [&](int preset) {
        EXPECT_EQ(keys::IngameQuality.read(run.engine.prefs()), preset);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(MenuRun::shown(*markers[i]), i == preset - 1) << preset;
    };
    // From the stored 4 the right arrow gives 5, wraps to 1 and then reaches 2.
    const int up[] = {5, 1, 2};
    for (int p : up) {
        ASSERT_TRUE(run.click("QUALITY_ARROW_R"));
        check(p);
    }
    // Goes on from the 2 reached above: down to 1, round to 5, then 4 and 3.
    const int down[] = {1, 5, 4, 3};
    for (int p : down) {
        ASSERT_TRUE(run.click("QUALITY_ARROW_L"));
        check(p);
    }
}

TEST(MainMenu, AnUnknownStoredPresetShowsNoMarkerAndTheArrowsLeaveItAlone) {
    MenuRun run;
    keys::IngameQuality.write(run.engine.prefs(), 9);
    ASSERT_TRUE(run.load("NewMenu"));
    menuSelect& m = run.menu();
    // The scene's own marker stays as the scene has it.
    EXPECT_TRUE(MenuRun::shown(m.basic));
    show(m.basic, false);
    ASSERT_TRUE(run.click("SETTINGS"));
    ASSERT_TRUE(run.click("QUALITY_ARROW_R"));
    // The arrow neither wraps nor clamps 9 into the range 1 to 5, so a value the menu does not
    // know survives a press.
    EXPECT_EQ(keys::IngameQuality.read(run.engine.prefs()), 9);
}

TEST(MainMenu, FourOfFiveGoldenBurgersHideTheWarpAndAllFiveShowIt) {
    const char* levels[] = {"SHOEMOUNTAIN_DIFFICULT", "SHAVEICE_DIFFICULT", "PIKE_DIFFICULT", "DOGGO_DIFFICULT",
                            "CASTLE_DIFFICULT"};
    // The two counts on either side of the limit: one burger short, and the full five.
    for (int collected : {4, 5}) {
        SCOPED_TRACE(collected);
        MenuRun run;
        // Each level has its own key, and they are filled from the front of the list. With four
        // collected, slots 0 to 3 show a burger and slot 4 does not.
        for (int i = 0; i < collected; ++i) keys::goldenBurger(levels[i]).write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load("NewMenu"));
        GameObject* shelf = run.engine.find("GoldenBurgers");
        ASSERT_NE(shelf, nullptr);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(shelf->findChild("Slot" + std::to_string(i) + "/Burger")->activeSelf(), i < collected) << i;
        // Only receives the position. What the three checks below use is whether controlPoint
        // succeeds, which it must do with five burgers and not with four.
        Vector3 at;
        EXPECT_EQ(run.controlPoint("WARP", at), collected == 5);
        EXPECT_EQ(run.controlPoint("WARP_SINGLE", at), collected == 5);
        EXPECT_EQ(run.controlPoint("WARP_SINGLE_MP", at), collected == 5);
    }
}

TEST(MainMenu, TheTrophyShelfShowsEachTrophyWon) {
    // In the same order as the items read from the menu below, because the winner's index is used
    // for both.
    const keys::IntKey* flags[] = {&keys::GoldTrophy, &keys::SilverTrophy, &keys::BronzeTrophy,
                                   &keys::ParticipationAward};
    // One trophy at a time, so a flag wired to the wrong figure shows up as two mismatches.
    for (int won = 0; won < 4; ++won) {
        SCOPED_TRACE(won);
        MenuRun run;
        flags[won]->write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load("NewMenu"));
        menuSelect& m = run.menu();
        const Ref<GameObject>* items[] = {&m.goldTrophy, &m.silverTrophy, &m.bronzeTrophy, &m.ParticipationAward};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(MenuRun::shown(*items[i]), i == won);
    }
}

TEST(MainMenu, TheLabelUnderThePointerTurnsCyanAndGetsItsColourBackWhenItsPageGoes) {
    MenuRun run;
    ASSERT_TRUE(run.load("NewMenu"));
    Text3D* label = run.engine.find("SETTINGS")->findChild("Label")->getComponent<Text3D>();
    // A copy taken before the pointer arrives. A reference would follow the label to cyan and the
    // last check would compare the colour with itself.
    const Color own = label->color;
    Vector3 at;
    ASSERT_TRUE(run.controlPoint("SETTINGS", at));
    // Aimed by hand instead of through click, so the label turns cyan from the pointer alone, with
    // nothing pressed.
    run.controller->hand(Hand::Right).aimAt = at;
    run.step();
    EXPECT_EQ(label->color, Color::cyan());
    // Pressed, its page goes away while the pointer still rests on it.
    ASSERT_TRUE(run.click("SETTINGS"));
    // One more frame with the page already gone and the pointer still in place, so the label has
    // to recover although it was hidden while lit.
    run.step();
    ASSERT_TRUE(run.click("BACK"));
    EXPECT_EQ(label->color, own);
}

TEST(MainMenu, WithoutAControllerTheGazeIsThePointerAndTheHandsBackButtonStepsBack) {
    MenuRun run(/*draw=*/false, /*controllerConnected=*/false);
    ASSERT_TRUE(run.load("NewMenu"));
    menuSelect& m = run.menu();
    Vector3 at;
    ASSERT_TRUE(run.controlPoint("SINGLE_RACE", at));
    // The head turns to look at the control (the camera's own turn is none).
    const Transform& eye = m.cam->transform();
    // Turns the direction from the eye to the control into the angles that the scripted head is
    // set with. The eye's position has to be taken off first, or the gaze would miss the control.
    run.controller->head() = Quaternion::lookRotation(at - eye.position()).eulerAngles();
    run.step();
    EXPECT_FALSE(m.controllerIsActive);
    // With no hand connected the ray starts from the camera's object, which is what makes the gaze
    // the pointer.
    EXPECT_EQ(m.rayCastMe.get(), &m.cam->gameObject());
    // A press that belongs to no hand, so it works while none is connected. It takes effect on the
    // step after it.
    run.controller->tap(ScriptButton::ofPointer(0));
    run.step();
    EXPECT_TRUE(MenuRun::shown(m.phase2));
    // A controller's back button is the back key.
    run.controller->hand(Hand::Right).connected = true;
    // Gives the menu a frame with the hand connected before its button is tapped, so the
    // connection and the press don't fall on the same frame.
    run.step();
    run.controller->tapHand(Hand::Right, HandButton::Back);
    run.step();
    EXPECT_TRUE(MenuRun::shown(m.phase1));
    // The flag follows the connection while the menu runs, so a controller that joins late takes
    // over without a new load.
    EXPECT_TRUE(m.controllerIsActive);
}

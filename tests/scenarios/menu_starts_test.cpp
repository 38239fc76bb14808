// Starting a game from the main menu: each start control writes the mode
// keys of its row of the start table and loads its scene; a start whose
// scenes the game lacks stays on its page, says so, and writes nothing.
#include <gtest/gtest.h>

#include "MenuRun.h"
#include "game/StoredKeys.h"
#include "narrator/CatGodMotion.h"
#include "narrator/CatTalk.h"
#include "platform/storage/PreferenceStore.h"

using namespace yr;
using yr::test::MenuRun;

namespace {

// Scenes the game does not have yet, stood in for by empty ones, so every
// start can be followed to the scene it loads.
void standIn(MenuRun& run, const std::vector<const char*>& scenes) {
    std::vector<std::string> order = run.engine.scenes().buildOrder();
    for (const char* s : scenes) {
        run.engine.scenes().registerBuilder(s, [](Engine&, const std::string&) { return true; });
        order.push_back(s);
    }
    run.engine.scenes().setBuildOrder(order);
}

constexpr const char* kMissing[] = {"CupStandings", "CupEnd", "SwitchPlayers_MP", "MultiPlayerEnd", "CATGOD_EASY",
                                    "SHAVEICE_DIFFICULT", "PIKE_DIFFICULT",
                                    "SHAVEICE_EASY", "CONSTALLATION_SMILEYFACE"};

struct Keys {
    int cup, multiplayer, constellation, predrawn, prevLevel, award;
    float score;  // LUDO's cup points
    bool operator==(const Keys&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Keys& k) {
    return o << "CUP " << k.cup << " MULTIPLAYER " << k.multiplayer << " CONSTALLATION " << k.constellation
             << " Predrawn " << k.predrawn << " PrevLevel " << k.prevLevel << " CurrentAward " << k.award
             << " LUDO_SCORE " << k.score;
}
Keys keysOf(PreferenceStore& p) {
    return {keys::CUP.read(p),       keys::MULTIPLAYER.read(p), keys::CONSTALLATION.read(p), keys::Predrawn.read(p),
            keys::PrevLevel.read(p), keys::CurrentAward.read(p), keys::LUDO_SCORE.read(p)};
}
// Every key at a value no start writes, so each write shows.
constexpr Keys kBefore{7, 7, 7, 7, 7, 7, 7.0f};
void writeBefore(PreferenceStore& p) {
    keys::CUP.write(p, 7), keys::MULTIPLAYER.write(p, 7), keys::CONSTALLATION.write(p, 7), keys::Predrawn.write(p, 7);
    keys::PrevLevel.write(p, 7), keys::CurrentAward.write(p, 7), keys::LUDO_SCORE.write(p, 7.0f);
}

}  // namespace

TEST(MenuStarts, EachStartControlWritesItsKeysAndLoadsItsScene) {
    struct Case {
        std::vector<const char*> clicks;  // from the main page; the last starts
        Keys keys;
        const char* scene;
        const char* narrator;  // the start line; "" for none
    };
    const Case cases[] = {
        {{"SINGLE_RACE", "RACE"}, {0, 0, 0, 0, 7, 7, 7}, "SHOEMOUNTAIN_EASY", "Loadingz . . . Eezy"},
        {{"SINGLE_RACE", "DIFFICULTY_ARROW_R", "RACE"}, {0, 0, 0, 0, 7, 7, 7}, "SHOEMOUNTAIN_DIFFICULT",
         "Loadinz . . . Difficults"},
        {{"SINGLE_RACE", "DIFFICULTY_ARROW_L", "RACE"}, {0, 0, 0, 1, 7, 7, 7}, "SHOEMOUNTAIN_DIFFICULT",
         "Loadinz . . . Zero"},
        {{"SINGLE_RACE", "LEVELARROW_R", "RACE"}, {0, 0, 0, 0, 7, 7, 7}, "SHAVEICE_EASY", "Loadingz . . . Eezy"},
        {{"MULTIPLAYER", "DIFFICULTY_ARROW_R_MP", "RACE_MP"}, {0, 1, 0, 0, 7, 7, 7}, "SHOEMOUNTAIN_DIFFICULT",
         "Loadinz . . . Difficults"},
        {{"CUP", "RACE_CUP"}, {1, 0, 0, 0, 0, 0, 0}, "SHOEMOUNTAIN_DIFFICULT", "STARTING CUP ..."},
        {{"CUP", "WARP"}, {1, 7, 0, 0, 4, 0, 0}, "CupStandings", "STARTING CUP FROM FINAL LEVEL ..."},
        {{"SINGLE_RACE", "WARP_SINGLE"}, {0, 0, 0, 0, 7, 7, 7}, "CATGOD_EASY", ""},
        {{"SINGLE_RACE", "WARP_SINGLE_MP"}, {0, 1, 0, 0, 7, 7, 7}, "CATGOD_EASY", ""},
        {{"ONBOARDING", "RACE_ONBOARDING"}, {0, 0, 0, 0, 7, 7, 7}, "ONBOARDING_EASY", "LET'S LEARN!"},
        {{"ONBOARDING", "BURGERSTARE"}, {0, 0, 0, 0, 7, 7, 7}, "ONBOARDING_PLAIN_SHOOTER", "LET'S LEARN!"},
        {{"CONSTALLATION", "LEVELARROW_L_C", "RACE_CONSTALLATION"}, {0, 0, 1, 0, 7, 7, 7},
         "CONSTALLATION_SMILEYFACE", "CONSTALLATIONS!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clicks.front()) + " ... " + c.clicks.back());
        MenuRun run;
        standIn(run, std::vector<const char*>(std::begin(kMissing), std::end(kMissing)));
        writeBefore(run.engine.prefs());
        // The warp shortcut shows once every golden burger is in.
        for (const char* l : {"SHOEMOUNTAIN_DIFFICULT", "SHAVEICE_DIFFICULT", "PIKE_DIFFICULT", "DOGGO_DIFFICULT",
                              "CASTLE_DIFFICULT"})
            keys::goldenBurger(l).write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load("NewMenu"));
        menuSelect& m = run.menu();
        auto* motion = m.catGod->getComponent<CatGodMotion>();
        for (size_t i = 0; i + 1 < c.clicks.size(); ++i) ASSERT_TRUE(run.click(c.clicks[i])) << c.clicks[i];
        // The last click: its frame writes the keys and asks for the scene,
        // which replaces the menu at the next frame.
        Vector3 at;
        ASSERT_TRUE(run.controlPoint(c.clicks.back(), at));
        ScriptedController::LiveHand& h = run.controller->hand(Hand::Right);
        h.aimAt = at;
        run.step();
        h.primary = true;
        run.step();
        h.primary = false;
        run.step();
        EXPECT_TRUE(m.loading);
        EXPECT_TRUE(MenuRun::shown(m.phase_loading));
        EXPECT_FALSE(MenuRun::shown(m.characterSelect));
        EXPECT_FALSE(MenuRun::shown(m.characterSelectP2));
        EXPECT_EQ(keysOf(run.engine.prefs()), c.keys);
        if (*c.narrator) {
            EXPECT_EQ(motion->characters.size(), std::string_view(c.narrator).size());
        }
        EXPECT_TRUE(run.engine.scenes().hasPendingLoad());
        run.step();
        EXPECT_EQ(run.scene(), c.scene);
    }
}

TEST(MenuStarts, WhileLoadingEscapeAndTheSelectorsWait) {
    MenuRun run;
    ASSERT_TRUE(run.load("NewMenu"));
    menuSelect& m = run.menu();
    ASSERT_TRUE(run.click("SINGLE_RACE"));
    m.loading = true;
    run.back();
    EXPECT_TRUE(MenuRun::shown(m.phase2)) << "escape waits";
    ASSERT_TRUE(run.click("LEVELARROW_R"));
    EXPECT_EQ(MenuRun::text(m.levelName), "FOOT HILLS") << "selectors wait";
    EXPECT_FALSE(Log::contains("menu: LEVELARROW_R"));
}

TEST(MenuStarts, AStartWhoseScenesTheGameLacksStaysOnItsPageSaysSoAndWritesNothing) {
    struct Case {
        std::vector<const char*> clicks;
        const char* says;  // the log line names the missing scene
    };
    const Case cases[] = {
        {{"CONSTALLATION", "RACE_CONSTALLATION"}, "CONSTALLATION_STARS_EVERYWHERE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        MenuRun run;
        // Every start's scenes are made now: one taken out of the build
        // order stands for a scene not made yet.
        std::vector<std::string> order = run.engine.scenes().buildOrder();
        std::erase(order, c.says);
        run.engine.scenes().setBuildOrder(order);
        writeBefore(run.engine.prefs());
        for (const char* l : {"SHOEMOUNTAIN_DIFFICULT", "SHAVEICE_DIFFICULT", "PIKE_DIFFICULT", "DOGGO_DIFFICULT",
                              "CASTLE_DIFFICULT"})
            keys::goldenBurger(l).write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load("NewMenu"));
        menuSelect& m = run.menu();
        for (const char* k : c.clicks) ASSERT_TRUE(run.click(k)) << k;
        EXPECT_FALSE(m.loading);
        EXPECT_FALSE(MenuRun::shown(m.phase_loading));
        EXPECT_TRUE(MenuRun::shown(m.characterSelect)) << "the page is still there to choose again";
        EXPECT_EQ(keysOf(run.engine.prefs()), kBefore);
        EXPECT_FALSE(run.engine.scenes().hasPendingLoad());
        int lines = 0;
        for (const std::string& l : Log::lines())
            if (l.starts_with("menu: ") && l.find(c.says) != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1);
        run.step(200);  // the Rad Ivo types it
        EXPECT_EQ(m.catGod->getComponent<CatTalk>()->shownText(), menuSelect::kNotReadyLine);
        EXPECT_EQ(run.scene(), "NewMenu");
    }
}

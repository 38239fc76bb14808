// The whole game from its start, played by the bots through the controller:
// the intro, the menu, the game the menu bot is asked for, and back to the
// menu; read back from the lines the game writes as it goes.
#include <gtest/gtest.h>

#include "LevelRun.h"
#include "app/SceneLines.h"
#include "flow/menuSelect.h"
#include "game/LevelCatalogue.h"
#include "track/drawThisTrack.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

// The game's "scene: ..." and "menu: ..." lines, in order.
std::vector<std::string> story() {
    std::vector<std::string> out;
    for (const std::string& l : Log::lines())
        if (l.starts_with("scene: ") || l.starts_with("menu: ")) out.push_back(l);
    return out;
}

struct Game {
    LevelRun run;
    explicit Game(const bots::MenuPlan& plan) {
        run.engine.addSystem<app::SceneLines>();
        run.pilot->bots.menu.setPlan(plan);
    }
    // Plays from the start scene until the run is over, the bots fail, or
    // `seconds` of game time have gone; the bots' failure, if any.
    std::string play(float seconds) {
        EXPECT_TRUE(run.load(LevelCatalogue::game().startScene()));
        const float until = run.engine.time().time() + seconds;
        while (!run.pilot->director.runOver() && run.engine.time().time() < until) {
            run.step();
            if (std::string f = run.pilot->director.failure(run.engine); !f.empty()) return f;
        }
        EXPECT_TRUE(run.pilot->director.runOver()) << "the run was not over in " << seconds << " s";
        return {};
    }
};

}  // namespace

TEST(WholeGame, FromTheIntroThroughTheMenuToAFootHillsRaceAndBackToTheMenu) {
    Game g({});
    ASSERT_EQ(g.play(400), "");
    const std::vector<std::string> expected = {"scene: Intro",     "scene: NewMenu",           "menu: SINGLE_RACE",
                                               "menu: RACE",       "scene: SHOEMOUNTAIN_EASY", "scene: NewMenu"};
    EXPECT_EQ(story(), expected);
    const std::vector<std::string>& said = g.run.messages;
    EXPECT_NE(std::find(said.begin(), said.end(), "results confirmed with the pointer"), said.end());
    // Back on the single-race page, as a race outside a cup returns.
    auto* menu = g.run.engine.findObjectOfType<menuSelect>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->phase2->activeSelf());
    EXPECT_FALSE(menu->loading);
}

TEST(WholeGame, TheLessonsComeBackToTheOnboardingPage) {
    for (bots::GameMode mode : {bots::GameMode::Tutorial, bots::GameMode::Practice}) {
        SCOPED_TRACE(std::string(bots::gameModeName(mode)));
        Game g({mode});
        ASSERT_EQ(g.play(400), "");
        const std::string scene = mode == bots::GameMode::Tutorial ? "ONBOARDING_EASY" : "ONBOARDING_PLAIN_SHOOTER";
        const std::vector<std::string> expected = {
            "scene: Intro",   "scene: NewMenu", "menu: ONBOARDING",
            mode == bots::GameMode::Tutorial ? "menu: RACE_ONBOARDING" : "menu: BURGERSTARE",
            "scene: " + scene, "scene: NewMenu"};
        EXPECT_EQ(story(), expected);
        auto* menu = g.run.engine.findObjectOfType<menuSelect>();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->phase2_onboarding->activeSelf());
    }
}

TEST(WholeGame, AModeWhoseScenesTheGameLacksFailsInTheMenusWordsBeforeItsStart) {
    // Every mode's scenes are made now: a game without one, taken out of
    // the build order, stands for a scene not made yet.
    Game g({bots::GameMode::Constellation});
    std::vector<std::string> order = g.run.engine.scenes().buildOrder();
    std::erase(order, "CONSTALLATION_STARS_EVERYWHERE");
    g.run.engine.scenes().setBuildOrder(order);
    EXPECT_EQ(g.play(30), "the constellation STARS needs the scene CONSTALLATION_STARS_EVERYWHERE, which is not in the game yet");
    // The page was opened, its start never pressed: nothing written.
    EXPECT_EQ(story(), (std::vector<std::string>{"scene: Intro", "scene: NewMenu", "menu: CONSTALLATION"}));
    EXPECT_EQ(keys::CONSTALLATION.read(g.run.engine.prefs()), 0);
    EXPECT_EQ(keys::CUP.read(g.run.engine.prefs()), 0);
}

TEST(WholeGame, TheArrowsAreClickedUntilTheLabelsReadTheRaceAskedFor) {
    // FINAL CASTLE is four presses of the level arrow away, HARD one of the
    // difficulty's.
    Game g({bots::GameMode::Single, "FINAL CASTLE", "HARD", {}});
    ASSERT_TRUE(g.run.load(LevelCatalogue::game().startScene()));
    while (g.run.engine.scenes().activeScene().name != "CASTLE_DIFFICULT" && g.run.engine.time().time() < 30) {
        g.run.step();
        ASSERT_EQ(g.run.pilot->director.failure(g.run.engine), "");
    }
    EXPECT_EQ(story(), (std::vector<std::string>{"scene: Intro", "scene: NewMenu", "menu: SINGLE_RACE",
                                                 "menu: LEVELARROW_R", "menu: LEVELARROW_R", "menu: LEVELARROW_R",
                                                 "menu: LEVELARROW_R", "menu: DIFFICULTY_ARROW_R", "menu: RACE",
                                                 "scene: CASTLE_DIFFICULT"}));
    // FOOT HILLS on its predrawn track: the difficulty arrow until ZERO.
    Game zero({bots::GameMode::Zero});
    const float until = 30;
    ASSERT_TRUE(zero.run.load("Intro"));  // the story starts afresh
    while (zero.run.engine.scenes().activeScene().name != "SHOEMOUNTAIN_DIFFICULT" &&
           zero.run.engine.time().time() < until)
        zero.run.step();
    EXPECT_EQ(story(), (std::vector<std::string>{"scene: Intro", "scene: NewMenu", "menu: SINGLE_RACE",
                                                 "menu: DIFFICULTY_ARROW_R", "menu: DIFFICULTY_ARROW_R", "menu: RACE",
                                                 "scene: SHOEMOUNTAIN_DIFFICULT"}));
    EXPECT_EQ(keys::Predrawn.read(zero.run.engine.prefs()), 1);
}

TEST(WholeGame, MenuClicksArePressedInTurnAndAMissingOneIsSaid) {
    Game g({bots::GameMode::Single, "FOOT HILLS", "EASY", {"SETTINGS", "QUALITY_ARROW_R", "NOPE", "BACK"}});
    keys::IngameQuality.write(g.run.engine.prefs(), 4);
    ASSERT_EQ(g.play(30), "");
    EXPECT_EQ(story(), (std::vector<std::string>{"scene: Intro", "scene: NewMenu", "menu: SETTINGS",
                                                 "menu: QUALITY_ARROW_R", "menu: BACK"}));
    EXPECT_EQ(g.run.pilot->bots.menu.missedControls(), 1);
    const std::vector<std::string>& said = g.run.messages;
    EXPECT_NE(std::find(said.begin(), said.end(), "menu bot: no shown control is called NOPE"), said.end());
    EXPECT_EQ(keys::IngameQuality.read(g.run.engine.prefs()), 5);
    auto* menu = g.run.engine.findObjectOfType<menuSelect>();
    EXPECT_TRUE(menu->phase1->activeSelf());
}

TEST(WholeGame, TheConstellationPageDrawsTheFigureAskedForAndTheGameComesBackToIt) {
    bots::MenuPlan plan;
    plan.mode = bots::GameMode::Constellation;
    plan.figure = "HEART";
    Game g(plan);
    ASSERT_EQ(g.play(400), "");
    std::vector<std::string> expected = {"scene: Intro", "scene: NewMenu", "menu: CONSTALLATION"};
    // HEART is the catalogue's last figure: the left arrow steps there from the first.
    for (size_t i = 1; i < LevelCatalogue::game().constellations().size(); ++i) expected.push_back("menu: LEVELARROW_L_C");
    for (const char* s : {"menu: RACE_CONSTALLATION", "scene: CONSTALLATION_HEART", "scene: NewMenu"}) expected.push_back(s);
    EXPECT_EQ(story(), expected);
    const std::vector<std::string>& said = g.run.messages;
    EXPECT_NE(std::find(said.begin(), said.end(), "the prize took the game back to the menu"), said.end());
    auto* menu = g.run.engine.findObjectOfType<menuSelect>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->phase2_constallation->activeSelf());
    g.run.step(3);  // the page's frames read their files
    bool heartDrawn = false;
    for (drawThisTrack* d : g.run.engine.findObjectsOfType<drawThisTrack>())
        if (d->sceneName == "CONSTALLATION_HEART") heartDrawn = !d->notDrawnYet->activeSelf();
    EXPECT_TRUE(heartDrawn) << "the page shows the heart just drawn";
}

// The clicks the menu bot makes for each game it is asked to start.
#include <gtest/gtest.h>

#include "bots/MenuPlan.h"

using namespace yr::bots;
using L = MenuStep::Label;

// Builds plans and compares the whole list of steps each one gives, then checks the helpers that
// look modes up by name and cut a click list into words. Order counts: a label set after the RACE
// click would fail.
TEST(MenuPlan, EachModeIsAPageThenItsStartAndARaceSetsItsLabelsFirst) {
    struct Case {
        MenuPlan plan;
        std::vector<MenuStep> steps;
    };
    // The first row's empty plan shows the defaults: a single race on FOOT HILLS at EASY. The Zero
    // row presses the same buttons but asks for ZERO, though its plan says EASY.
    const Case cases[] = {
        {{}, {{"SINGLE_RACE"}, {"LEVELARROW_R", L::Level, "FOOT HILLS"}, {"DIFFICULTY_ARROW_R", L::Difficulty, "EASY"},
              {"RACE"}}},
        {{GameMode::Single, "DOGGO PEAK", "HARD", {}},
         {{"SINGLE_RACE"}, {"LEVELARROW_R", L::Level, "DOGGO PEAK"}, {"DIFFICULTY_ARROW_R", L::Difficulty, "HARD"},
          {"RACE"}}},
        {{GameMode::Zero, "FOOT HILLS", "EASY", {}},
         {{"SINGLE_RACE"}, {"LEVELARROW_R", L::Level, "FOOT HILLS"}, {"DIFFICULTY_ARROW_R", L::Difficulty, "ZERO"},
          {"RACE"}}},
        {{GameMode::Cup}, {{"CUP"}, {"RACE_CUP"}}},
        {{GameMode::HotSeat}, {{"MULTIPLAYER"}, {"RACE_MP"}}},
        {{GameMode::Constellation}, {{"CONSTALLATION"}, {"RACE_CONSTALLATION"}}},
        {{GameMode::Tutorial}, {{"ONBOARDING"}, {"RACE_ONBOARDING"}}},
        {{GameMode::Practice}, {{"ONBOARDING"}, {"BURGERSTARE"}}},
        // Clicks given are pressed as they are, whatever the mode.
        {{GameMode::Cup, "FOOT HILLS", "EASY", {"WARP"}}, {{"WARP"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(gameModeName(c.plan.mode)));
        EXPECT_EQ(menuSteps(c.plan), c.steps);
    }
}

TEST(MenuPlan, ModesGoByTheirNamesAndClicksSplitOnCommas) {
    for (GameMode m : {GameMode::Single, GameMode::Zero, GameMode::Cup, GameMode::HotSeat, GameMode::Constellation,
                       GameMode::Tutorial, GameMode::Practice})
        EXPECT_EQ(gameModeNamed(gameModeName(m)), m);
    // The lookup wants the exact name gameModeName gives; the enumerator's spelling finds no mode.
    EXPECT_FALSE(gameModeNamed("Single"));
    EXPECT_EQ(splitClicks("CUP,RACE_CUP"), (std::vector<std::string>{"CUP", "RACE_CUP"}));
    // Empty pieces are dropped: these commas cut five pieces, three of them empty.
    EXPECT_EQ(splitClicks(",A,,B,"), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(splitClicks("").empty());
}

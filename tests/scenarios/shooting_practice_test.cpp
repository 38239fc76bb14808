// The shooting practice as it ships, and the results panel's continue
// button, both played by the autopilot through the scripted controller.
#include <gtest/gtest.h>

#include "LevelRun.h"
#include "aiming/Shooter.h"
#include "flow/MenuButton.h"
#include "flow/OverLordGameLogic.h"
#include "flow/menuSelect.h"
#include "game/StoredKeys.h"
#include "platform/render/Text3D.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

constexpr const char* kPractice = "ONBOARDING_PLAIN_SHOOTER";

Shooter& shooterOf(LevelRun& run) { return *run.find("Main Camera")->getComponent<Shooter>(); }

std::string hintOf(LevelRun& run) { return run.find("CloseTheLoopText")->getComponent<Text3D>()->text; }

}  // namespace

TEST(ShootingPractice, TheAutopilotStaresEveryPupcakeDownAndTheEndMenuStopsTheGame) {
    LevelRun run;
    ASSERT_TRUE(run.load(kPractice));
    const size_t targets = run.engine.findObjectsWithTag("Competitor").size();
    ASSERT_GE(targets, 3u);
    Shooter& aim = shooterOf(run);
    ASSERT_TRUE(run.runUntil([&] { return run.practice->over(); }, 120));
    EXPECT_EQ(run.practice->result().rfind(
                  "shooting practice over: " + std::to_string(targets) + " of " + std::to_string(targets) + " targets hit",
                  0),
              0u)
        << run.practice->result();
    EXPECT_EQ(run.engine.findWithTag("Competitor"), nullptr);
    EXPECT_EQ(run.engine.findWithTag("SabotageElement"), nullptr) << "the burgers in the air are cleared";
    EXPECT_TRUE(aim.burgerStareEndMenu->activeSelf());
    EXPECT_EQ(run.engine.time().timeScale(), 0);
    // The end comes once: the menu's "AGAIN" reloads the practice.
    run.step();
    GameObject* again = run.find("BurgerstareReset");
    ASSERT_NE(again, nullptr);
    again->getComponent<MenuButton>()->pressMe();
    run.step();
    EXPECT_EQ(run.engine.time().timeScale(), 1);
    EXPECT_EQ(run.engine.findObjectsWithTag("Competitor").size(), targets) << "the practice starts over";
}

TEST(ShootingPractice, NothingIsThrownWhilePausedAndTwentyBurgersInTheAirOverheatUntilNineteen) {
    LevelRun run;
    run.takeOver();  // the test's own hands
    ASSERT_TRUE(run.load(kPractice));
    ScriptedController& pad = *run.controller;
    Shooter& aim = shooterOf(run);
    ASSERT_FALSE(aim.controllerIsActive) << "no hand: taps are clicks of the primary button";
    auto doubleTap = [&] {
        pad.tap(ScriptButton::ofPointer(0));
        run.step();
        pad.tap(ScriptButton::ofPointer(0));
        run.step();
    };
    auto thrown = [&] {
        int n = 0;
        for (GameObject* o : run.engine.findObjectsWithTag("SabotageElement")) n += o->name() == "Burger(Clone)";
        return n;
    };
    // Paused, and looking away from the menu's buttons: a double tap throws
    // nothing (and presses nothing).
    auto& flow = *run.find("OverLord")->getComponent<OverLordGameLogic>();
    flow.showMenuNoCatNoYarn();
    run.step();  // the menu snaps in front of the eyes, once
    pad.head() = Vector3(0, 90, 0);
    run.step();
    doubleTap();
    EXPECT_TRUE(flow.paused());
    EXPECT_EQ(thrown(), 0);
    flow.showMenuNoCatNoYarn();
    pad.head() = Vector3(0, 0, 0);
    run.step();
    ASSERT_EQ(run.engine.time().timeScale(), 1);
    // Twenty burgers in the air (stand-ins that never land).
    std::vector<GameObject*> flying;
    for (int i = 0; i < 20; ++i) {
        GameObject& b = run.engine.createObject("Burger");
        b.setTag("SabotageElement");
        flying.push_back(&b);
    }
    doubleTap();
    EXPECT_TRUE(aim.overheated);
    EXPECT_EQ(hintOf(run), Shooter::kOverheatedText);
    run.engine.destroy(*flying.back());
    run.step();
    EXPECT_FALSE(aim.overheated);
    EXPECT_EQ(hintOf(run), Shooter::kTutorialHint);
    // Nineteen in the air: a double tap throws the twentieth.
    doubleTap();
    EXPECT_FALSE(aim.overheated);
    EXPECT_EQ(thrown(), 1) << "one burger thrown";
}

TEST(ResultsPanel, TheAutopilotConfirmsWithThePointerAndTheTutorialRaceLeavesForTheMenu) {
    LevelRun run;
    keys::Predrawn.write(run.engine.prefs(), 1);
    ASSERT_TRUE(run.load("ONBOARDING_EASY"));
    ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 8));
    Kitten& p = *run.player();
    p.levelTimeComplete = 3;
    ASSERT_TRUE(run.runUntil([&] { return run.autopilot->race().confirmTried(); }, run.levelTime() + 20));
    EXPECT_TRUE(run.autopilot->race().confirmed());
    // An onboarding level leaves for the menu, which opens its onboarding page.
    ASSERT_EQ(run.engine.scenes().activeScene().name, "NewMenu");
    auto* menu = run.find("MenuLogic")->getComponent<menuSelect>();
    EXPECT_TRUE(menu->phase2_onboarding->activeSelf());
    EXPECT_FALSE(menu->phase1->activeSelf());
}

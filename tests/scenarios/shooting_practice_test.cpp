// The shooting practice as it ships, and the results panel's continue
// button, both played by the autopilot through the scripted controller.
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelRun.h"
#include <cmath>
#include <SDL.h>
#include "platform/render/Camera.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/vr/DesktopController.h"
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

// With the desktop's own controls, the mouse turns the view onto a target
// and the stare throws at it; clicks throw plain burgers.
TEST(ShootingPractice, OnTheDesktopTheMouseAimsTheSight) {
    LevelRun run;
    run.takeOver();
    VrRuntime::of(run.engine).setBackend(std::make_unique<DesktopController>());
    ASSERT_TRUE(run.load(kPractice));
    Shooter& aim = shooterOf(run);
    EXPECT_FALSE(aim.controllerIsActive) << "the gaze aims; clicks are the taps";
    // The Pupcake furthest round from where the view starts.
    Camera* cam = Camera::main(run.engine);
    ASSERT_NE(cam, nullptr);
    const Transform& eye = cam->transform();
    GameObject* target = nullptr;
    float widest = -1;
    for (GameObject* p : run.engine.findObjectsWithTag("Competitor")) {
        const float off = Vector3::angle(eye.forward(), p->transform().position() - eye.position());
        if (off > widest) widest = off, target = p;
    }
    ASSERT_NE(target, nullptr);
    ASSERT_GT(widest, 10.0f) << "a target the fixed view does not look at";
    // Mouse movement that turns the head onto it: 0.2 degrees a pixel on
    // top of the authored view.
    const Quaternion base = eye.parent() ? eye.parent()->rotation() * eye.localRotation() : eye.rotation();
    const Vector3 d = Quaternion::inverse(base) * (target->transform().position() - eye.position()).normalized();
    const float yaw = std::atan2(d.x, d.z) * kRad2Deg, pitch = -std::asin(d.y) * kRad2Deg;
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.xrel = int(std::lround(yaw / DesktopController::kLookDegreesPerPixel));
    move.motion.yrel = int(std::lround(pitch / DesktopController::kLookDegreesPerPixel));
    run.engine.system<SdlEvents>()->inject(move);
    Ref<GameObject> pupcake = target->ref();
    ASSERT_TRUE(run.runUntil([&] { return aim.homingObject.get() == pupcake.get(); }, run.levelTime() + 1))
        << "the sight is on it";
    EXPECT_TRUE(run.runUntil([&] { return !pupcake || !pupcake->activeInHierarchy(); }, run.levelTime() + 6))
        << "stared down";
}

// With no racer to throw from, a practice burger comes up from below the
// view, so it never fills it (nor hides the hint or the narrator).
TEST(ShootingPractice, ABurgerRisesIntoTheViewFromBelowAndNeverCoversIt) {
    LevelRun run;
    run.takeOver();
    ASSERT_TRUE(run.load(kPractice));
    ScriptedController& pad = *run.controller;
    run.step(10);
    auto burgers = [&] {
        std::vector<GameObject*> out;
        for (GameObject* o : run.engine.findObjectsWithTag("SabotageElement"))
            if (o->name() == "Burger(Clone)") out.push_back(o);
        return out;
    };
    for (int i = 0; i < 2; ++i) {
        pad.tap(ScriptButton::ofPointer(0));
        run.step();
    }
    ASSERT_EQ(burgers().size(), 1u);
    Ref<GameObject> burger = burgers().front()->ref();
    float most = 0;
    bool seen = false;
    for (int frame = 0; frame < 72 && burger; ++frame) {
        const float share =
            test::viewShareOf(run.engine, burger->transform().transformPoint({0, 0.35f, 0.35f}), 0.3f);
        most = std::max(most, share);
        seen |= share > 0;
        run.step();
    }
    EXPECT_TRUE(seen) << "it flies into the view";
    EXPECT_LT(most, 0.05f) << "and covers little of it";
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

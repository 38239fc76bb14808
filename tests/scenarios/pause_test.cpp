// The pause menu in a FOOT HILLS race, opened and shut with the controller's
// back button: nothing of the race moves while it shows, and the clock goes
// on from where it stood.
#include <gtest/gtest.h>

#include "LevelRun.h"
#include "aiming/Shooter.h"
#include "flow/OverLordGameLogic.h"
#include "game/StoredKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/physics/Collider.h"
#include "platform/render/Text3D.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

struct RacerSnapshot {
    Vector3 position;
    float coins;
    int nextPos;
};

std::vector<RacerSnapshot> snapshot(const Kitten& player) {
    std::vector<RacerSnapshot> out;
    for (const Ref<Kitten>& k : player.allPlayers)
        out.push_back({k->transform().position(), k->amountOfCoins, k->nextPos});
    return out;
}

int framesOf(float seconds) { return int(std::lround(seconds / LevelRun::kDt)); }

}  // namespace

TEST(PauseMenu, TenSecondsPausedMidRaceMoveNothingAndTheClockGoesOnWhereItStood) {
    LevelRun run;
    keys::Predrawn.write(run.engine.prefs(), 1);
    // Ten seconds into the race the bot holds the back button down for ten
    // seconds, then points at "Continue" and clicks it.
    run.autopilot->pauseDuringRace(10, 10);
    ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
    auto& flow = *run.find("OverLord")->getComponent<OverLordGameLogic>();
    GameObject* menu = flow.menu.get();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.runUntil([&] { return flow.paused(); }, 30));
    Kitten& p = *run.player();
    const float clock = p.timeValue;
    const std::string seconds = p.timeTextSeconds->text, hundredths = p.timeTextMilli->text;
    const float pausedAt = p.pauseTimeStamp;
    const float pauseBefore = p.cumulativePauseTime;
    const std::vector<RacerSnapshot> before = snapshot(p);
    const size_t coinsOut = run.engine.findObjectsWithTag("Coin").size();

    // The button stays down the whole time: only its press counts, so the
    // menu does not flicker.
    run.step(framesOf(10) - 1);
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_EQ(run.engine.time().timeScale(), 0);
    EXPECT_FALSE(flow.audioListener->enabled()) << "the game is silent";
    for (const Ref<Kitten>& k : p.allPlayers) {
        EXPECT_TRUE(k->sleeping) << k->characterName();
        EXPECT_FALSE(k->getComponent<Collider>()->enabled()) << k->characterName();
    }
    const std::vector<RacerSnapshot> during = snapshot(p);
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(p.allPlayers[i]->characterName());
        EXPECT_EQ(during[i].position, before[i].position);
        EXPECT_EQ(during[i].coins, before[i].coins);
        EXPECT_EQ(during[i].nextPos, before[i].nextPos);
    }
    EXPECT_EQ(run.engine.findObjectsWithTag("Coin").size(), coinsOut);
    EXPECT_EQ(p.timeValue, clock);
    EXPECT_EQ(p.timeTextSeconds->text, seconds);
    EXPECT_EQ(p.timeTextMilli->text, hundredths);

    // "Continue" under the pointer tints cyan; its click resumes. Level time
    // stood still, so the pause adds what passed in level time between the
    // two: nothing.
    for (int i = 0; i < 10 && flow.paused(); ++i) run.step();
    ASSERT_FALSE(flow.paused());
    EXPECT_TRUE(run.autopilot->race().pauseDone());
    EXPECT_TRUE(Log::contains("PAUSED AND PRESSED BUTTON!"));
    auto* label = run.find("OverLord")->transform().find("PauseMenu/BaseButtons/Continue/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject().getComponent<Text3D>()->color, Color::cyan());
    EXPECT_EQ(run.engine.time().timeScale(), 1);
    EXPECT_TRUE(flow.audioListener->enabled());
    EXPECT_EQ(p.cumulativePauseTime, pauseBefore + (run.levelTime() - pausedAt));
    EXPECT_EQ(p.cumulativePauseTime, pauseBefore);
    for (const Ref<Kitten>& k : p.allPlayers) {
        EXPECT_FALSE(k->sleeping) << k->characterName();
        EXPECT_TRUE(k->getComponent<Collider>()->enabled()) << k->characterName();
    }
    // One second of racing later the clock shows one second less than when
    // it stopped (each reading rounded to its hundredths).
    run.step(framesOf(1));
    EXPECT_NEAR(p.timeValue, clock - framesOf(1) * LevelRun::kDt, 0.0101f);
    bool moved = false;
    const std::vector<RacerSnapshot> after = snapshot(p);
    for (size_t i = 0; i < before.size(); ++i) moved = moved || !(after[i].position == before[i].position);
    EXPECT_TRUE(moved) << "the race goes on";
}

TEST(PauseMenu, InTheDrawingPhaseOnlyTimeStopsAndBackResumes) {
    LevelRun run;
    ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
    run.step(framesOf(2));
    auto& flow = *run.find("OverLord")->getComponent<OverLordGameLogic>();
    Kitten& p = *run.player();
    const float stamp = p.pauseTimeStamp;
    run.controller->tapHand(Hand::Right, HandButton::Back);
    run.step();
    ASSERT_TRUE(flow.paused());
    EXPECT_EQ(p.pauseTimeStamp, stamp) << "the racers are not touched";
    const Vector3 yarnAt = run.yarn()->transform().position();
    run.step(framesOf(3));
    EXPECT_EQ(run.yarn()->transform().position(), yarnAt);
    run.controller->tapHand(Hand::Right, HandButton::Back);
    run.step();
    EXPECT_FALSE(flow.paused());
    EXPECT_EQ(p.cumulativePauseTime, 0);
    auto* shooter = dynamic_cast<Shooter*>(p.cameraShooter.get());
    ASSERT_NE(shooter, nullptr);
    EXPECT_TRUE(shooter->remoteLine->gameObject().activeSelf()) << "the pointer line shows again";
}

TEST(PauseMenu, BackIsIgnoredInTheCountDownAndMovesOnFromTheResults) {
    LevelRun run;
    keys::Predrawn.write(run.engine.prefs(), 1);
    ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
    auto& flow = *run.find("OverLord")->getComponent<OverLordGameLogic>();
    ASSERT_TRUE(run.runUntil([&] { return run.yarn()->countDown; }, 2));
    run.step(framesOf(1));
    run.controller->tapHand(Hand::Right, HandButton::Back);
    run.step();
    EXPECT_FALSE(flow.paused()) << "during the count-down";
    EXPECT_EQ(run.engine.time().timeScale(), 1);

    ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 8));
    Kitten& p = *run.player();
    p.levelTimeComplete = run.levelTime() + 2;
    ASSERT_TRUE(run.runUntil([&] { return p.raceResults->activeSelf(); }, run.levelTime() + 10));
    Log::clear();
    run.controller->tapHand(Hand::Right, HandButton::Back);
    run.step();
    EXPECT_FALSE(flow.paused()) << "on the results";
    // There back moves on: a single race goes back to the menu's race page.
    EXPECT_EQ(keys::returning.read(run.engine.prefs()), keys::kSingleRacePage);
    EXPECT_TRUE(run.engine.scenes().hasPendingLoad());
    run.step();
    EXPECT_EQ(run.engine.scenes().activeScene().name, "NewMenu");
}

TEST(PauseMenu, EveryLevelHasItWiredWithItsButtonsOnTheMenuLayer) {
    LevelRun run;
    const std::vector<std::string> levels = run.engine.scenes().buildOrder();
    int withFlow = 0;
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(run.load(level));
        // The intro and the menu are no levels.
        if (!run.find("OverLord")) continue;
        ++withFlow;
        auto* flow = run.find("OverLord")->getComponent<OverLordGameLogic>();
        ASSERT_TRUE(flow->menu.get() && flow->baseButtonsHolder.get() && flow->dialog.get());
        EXPECT_TRUE(flow->audioListener.get());
        if (flow->shooterDemoMode) {
            EXPECT_NE(flow->burgerStare.get(), nullptr) << "the practice's end menu";
            continue;
        }
        EXPECT_EQ(flow->kitten.get(), run.find("Player"));
        EXPECT_EQ(flow->yarn.get(), run.find("Yarn"));
        EXPECT_FALSE(flow->menu->activeSelf());
        // Shown, every button is where the pointer's menu ray looks for it.
        flow->showMenu();
        run.step();
        for (const char* name : {"Continue", "Reset", "Menu"}) {
            GameObject* b = run.find(name);
            ASSERT_NE(b, nullptr) << name;
            EXPECT_TRUE(b->compareTag("Button")) << name;
            EXPECT_EQ(b->layer(), layers::IngameMenu) << name;
            EXPECT_NE(b->getComponent<Rigidbody>(), nullptr) << name;
        }
        GameObject* results = run.player()->raceResults.get();
        ASSERT_NE(results, nullptr);
        Transform* forward = results->transform().find("ContinueForward");
        ASSERT_NE(forward, nullptr);
        EXPECT_EQ(forward->gameObject().layer(), layers::IngameMenu);
        flow->showMenu();
        run.step();
    }
    EXPECT_GE(withFlow, 4);
}

// The game's trace lines ("PAUSED AND PRESSED BUTTON!" when the pointer
// presses a pause-menu button) stay in the log; the terminal shows them only
// in a verbose run.
TEST(PauseMenu, TheGamesTraceLinesReachTheTerminalOnlyWhenVerbose) {
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "normal");
        LevelRun run;
        keys::Predrawn.write(run.engine.prefs(), 1);
        run.autopilot->pauseDuringRace(1, 0.5f);
        ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
        auto& flow = *run.find("OverLord")->getComponent<OverLordGameLogic>();
        ASSERT_TRUE(run.runUntil([&] { return flow.paused(); }, 30));
        Log::setEcho(true);
        Log::setVerbose(verbose);
        ::testing::internal::CaptureStderr();
        const bool resumed = run.runUntil([&] { return !flow.paused(); }, run.levelTime() + 5);
        const std::string terminal = ::testing::internal::GetCapturedStderr();
        Log::setVerbose(false);
        Log::setEcho(false);
        ASSERT_TRUE(resumed);
        EXPECT_TRUE(Log::contains("PAUSED AND PRESSED BUTTON!"));
        EXPECT_TRUE(Log::contains("Pause / Unpause!"));
        EXPECT_EQ(terminal.find("PAUSED AND PRESSED BUTTON!") != std::string::npos, verbose) << terminal;
        EXPECT_EQ(terminal.find("Pause / Unpause!") != std::string::npos, verbose) << terminal;
    }
}

// The frame-time readout switched on with F3 stays on through RESTART (the
// level loaded again) and off once switched off.
TEST(PauseMenu, TheFrameTimeReadoutStaysAsThePlayerLeftItThroughARestart) {
    LevelRun run;
    run.takeOver();
    keys::Predrawn.write(run.engine.prefs(), 1);
    ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
    auto readout = [&] {
        GameObject* t = run.find("FPSText");
        return t != nullptr;  // found only while shown
    };
    EXPECT_FALSE(readout()) << "hidden at first";
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        run.controller->tap(ScriptButton::ofKey(Key::F3));
        run.step();
        EXPECT_EQ(readout(), on);
        run.find("OverLord")->getComponent<OverLordGameLogic>()->resetLevel();
        const long loads = run.engine.scenes().loadCount();
        ASSERT_TRUE(run.runUntil([&] { return run.engine.scenes().loadCount() > loads; }, run.levelTime() + 1));
        run.step(2);
        EXPECT_EQ(readout(), on) << "after the restart";
    }
}


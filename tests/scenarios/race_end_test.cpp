// The end of a FOOT HILLS race and its results, on the level's predrawn
// track so no drawing comes first: the clock, the two ways a race ends, the
// board, the best time and the stored cup and hot-seat scores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <tuple>

#include "LevelRun.h"
#include "bots/Hands.h"
#include "game/StoredKeys.h"
#include "platform/render/Text3D.h"
#include "racer/CatGodAnnouncementController.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

constexpr const char* kLevel = "SHOEMOUNTAIN_EASY";

std::string textOf(const Ref<Text3D>& t) { return t.get() ? t->text : "<none>"; }

// A race with a short clock, started and run up to `seconds` of racing.
struct ShortRace {
    LevelRun run;
    Kitten* player = nullptr;

    explicit ShortRace(float timeLimit, std::initializer_list<std::pair<const keys::IntKey*, int>> keys = {}) {
        keys::Predrawn.write(run.engine.prefs(), 1);
        for (auto [key, value] : keys) key->write(run.engine.prefs(), value);
        EXPECT_TRUE(run.load(kLevel));
        // The counts are the tests' own: nobody drives into a coin, and no
        // crate hands out burgers that would knock coins loose.
        run.takeTheCoinsAway();
        for (GameObject* crate : run.engine.findObjectsWithTag("SabotageElement")) crate->setActive(false);
        player = run.player();
        player->levelTimeComplete = timeLimit;
        EXPECT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 5.0f));
    }
    bool runToResults(float seconds) {
        return run.runUntil([&] { return run.autopilot->race().resultsShown(); }, run.levelTime() + seconds);
    }
};

}  // namespace

TEST(RaceClock, CountsDownInMinutesSecondsAndHundredthsThenEndsTheRaceAtZero) {
    ShortRace race(65);
    Kitten& p = *race.player;
    race.run.step(94);  // 1.3 s of racing
    EXPECT_TRUE(p.timerGO->activeSelf());
    EXPECT_TRUE(p.livePositions->activeSelf());
    // 65 s less the time raced: the player's start is stamped at its last
    // release step, just before the competitors go. 63.7 s left shows its
    // whole 63 seconds, not 64.
    const float left = p.timeValue;
    ASSERT_GT(left, 63.5f);
    ASSERT_LT(left, 63.9f);
    EXPECT_EQ(textOf(p.timeText), "01");
    EXPECT_EQ(textOf(p.timeTextSeconds), "03");
    char hundredths[4];
    std::snprintf(hundredths, sizeof hundredths, "%02ld", std::lround(left * 100) % 100);
    EXPECT_EQ(textOf(p.timeTextMilli), hundredths);
    EXPECT_EQ(textOf(p.timeTextShadow), textOf(p.timeText));
    EXPECT_EQ(textOf(p.timeTextShadowSeconds), textOf(p.timeTextSeconds));
    EXPECT_EQ(textOf(p.timeTextShadowMilli), textOf(p.timeTextMilli));

    ASSERT_TRUE(race.runToResults(70));
    EXPECT_TRUE(p.stopTime);
    EXPECT_TRUE(p.sleeping);
    EXPECT_FALSE(p.timerGO->activeSelf());
    EXPECT_FALSE(p.livePositions->activeSelf());
    for (const Ref<Kitten>& k : p.allPlayers) EXPECT_TRUE(k->sleeping) << k->characterName();
    // The time it took, about the 65 s the clock allowed.
    EXPECT_NEAR(p.playerTime, 65, 0.05f);
    EXPECT_EQ(textOf(p.resultTime), "Time: 01:05:" + p.milliseconds);
    EXPECT_EQ(race.run.autopilot->race().results().front().rfind("race over: time up, 01:05:", 0), 0u);
}

TEST(RaceEnd, TheLastCoinEndsItOnceWhoeverTakesItAndTheWinnerKeepsTheBestTime) {
    ShortRace race(300);
    Kitten& p = *race.player;
    race.run.step(int(10.6f / LevelRun::kDt));
    // The player's racer holds the most coins and the last one goes.
    p.amountOfCoins = 9;
    p.coinsCollectedByAll = p.amountOfCoinsBeforeRace - 1;
    p.checkIfRaceShouldEndBecauseAllCoinsAreCollected();
    EXPECT_FALSE(p.stopTime) << "a coin is still out there";
    p.coinsCollectedByAll += 1;
    p.checkIfRaceShouldEndBecauseAllCoinsAreCollected();
    ASSERT_TRUE(p.stopTime);
    const float first = p.playerTime;
    // Ten and a half seconds and more read as ten whole seconds and the thousandths.
    ASSERT_GT(first, 10.5f);
    ASSERT_LT(first, 11.0f);
    char took[32];
    std::snprintf(took, sizeof took, "Time: 00:10:%03ld", std::lround(first * 1000) % 1000);
    EXPECT_EQ(textOf(p.resultTime), took);
    // A second end (a coin changing hands afterwards) changes nothing.
    race.run.step(36);
    p.endRace();
    EXPECT_EQ(p.playerTime, first);

    EXPECT_EQ(p.allPlayers.front().get(), &p);
    EXPECT_TRUE(p.youWon->activeSelf());
    EXPECT_TRUE(p.bestTime->activeSelf()) << "no best time before, so this one is";
    // Predrawn: its own key, the drawn level's untouched.
    EXPECT_FLOAT_EQ(keys::bestTime(kLevel, true).read(race.run.engine.prefs()), p.playerTime);
    EXPECT_EQ(keys::bestTime(kLevel, false).read(race.run.engine.prefs()), 0.0f);
    auto* say = p.catGodAnnouncements->getComponent<CatGodAnnouncementController>();
    EXPECT_TRUE(say->enabledWinLose);

    // The announcement waits for the click; then the results panel.
    ASSERT_TRUE(race.runToResults(5));
    EXPECT_FALSE(p.catGodPhase);
    EXPECT_FALSE(say->enabledWinLose);
    EXPECT_TRUE(p.raceResults->activeSelf());
    const auto& lines = race.run.autopilot->race().results();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].rfind("race over: all coins taken, ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].find("(you) 9 coins"), lines[1].size() - 13) << lines[1];
    EXPECT_EQ(lines[6].rfind("best time: ", 0), 0u);
    EXPECT_NE(lines[6].find("(new)"), std::string::npos) << lines[6];
}

// Whoever takes the last coin, the race ends in that step: a competitor's
// coin reaches the player's count and its end test. Also when the last coin
// is one a burger knocked loose and another competitor takes it again.
TEST(RaceEnd, ACompetitorTakingTheLastCoinEndsTheRaceAtOnce) {
    for (bool knockedLoose : {false, true}) {
        SCOPED_TRACE(knockedLoose ? "a knocked-loose coin retaken" : "the level's last coin");
        ShortRace race(300);
        Kitten& p = *race.player;
        race.run.step(72);
        std::vector<Kitten*> rivals;
        for (const Ref<Kitten>& k : p.allPlayers)
            if (k->competitor) rivals.push_back(k.get());
        ASSERT_GE(rivals.size(), 2u);
        Kitten& taker = *rivals[0];
        GameObject* last = nullptr;
        if (!knockedLoose) {
            // Every coin taken but one, which lies in the competitor's way.
            p.coinsCollectedByAll = p.amountOfCoinsBeforeRace - 1;
            last = race.run.find("Coin");
            for (auto& o : race.run.engine.objects())
                if (!last && o->name() == "Coin" && o->compareTag("Coin") && !o->isDestroyed()) last = o.get();
            ASSERT_NE(last, nullptr);
            last->setActive(true);
        } else {
            // Every coin taken; a burger knocks one loose from a competitor.
            p.coinsCollectedByAll = p.amountOfCoinsBeforeRace;
            Kitten& victim = *rivals[1];
            victim.amountOfCoins = 2;
            victim.hitWithBurger();
            EXPECT_EQ(p.coinsCollectedByAll, p.amountOfCoinsBeforeRace - 1);
            last = victim.instaCoinCopy.get();
            ASSERT_NE(last, nullptr);
        }
        // Out of everybody's way until it is put before the taker.
        last->transform().setPosition(last->transform().position() + Vector3(0, 50, 0));
        race.run.step();
        ASSERT_FALSE(p.stopTime) << "a coin is still out there";
        const float before = taker.amountOfCoins;
        for (int i = 0; i < 72 && taker.amountOfCoins == before; ++i) {
            last->transform().setPosition(taker.transform().position());
            race.run.step();
        }
        ASSERT_EQ(taker.amountOfCoins, before + 1) << "the competitor took it";
        EXPECT_EQ(p.coinsCollectedByAll, p.amountOfCoinsBeforeRace);
        EXPECT_TRUE(p.stopTime) << "the race ended in the step the coin was taken";
        EXPECT_TRUE(taker.sleeping);
    }
}

// A won race's time replaces a stored best time only when it is lower.
TEST(RaceEnd, AWonRaceReplacesAStoredBestTimeOnlyWithALowerOne) {
    // The same race, ended by the player's last coin at the same frame, so
    // its time is the same every run.
    auto winAfterTenSeconds = [](float stored) {
        ShortRace race(300);
        Kitten& p = *race.player;
        if (stored > 0) keys::bestTime(kLevel, true).write(race.run.engine.prefs(), stored);
        race.run.step(720);
        p.amountOfCoins = 9;
        p.coinsCollectedByAll = p.amountOfCoinsBeforeRace;
        p.checkIfRaceShouldEndBecauseAllCoinsAreCollected();
        EXPECT_TRUE(p.youWon->activeSelf());
        return std::tuple{p.playerTime, keys::bestTime(kLevel, true).read(race.run.engine.prefs()),
                          p.bestTime->activeSelf()};
    };
    const float took = std::get<0>(winAfterTenSeconds(0));
    ASSERT_GT(took, 9.0f);
    const struct {
        const char* what;
        float stored;
        bool replaced;
    } cases[] = {
        {"a slower best", took + 0.01f, true},
        {"an equal best", took, false},
        {"a faster best", took - 0.01f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [time, best, label] = winAfterTenSeconds(c.stored);
        ASSERT_EQ(time, took);
        EXPECT_EQ(best, c.replaced ? took : c.stored);
        EXPECT_EQ(label, c.replaced) << "the best-time label shows a new best only";
    }
}

TEST(RaceEnd, ALostRaceNeitherReadsNorWritesTheBestTime) {
    ShortRace race(20);
    Kitten& p = *race.player;
    keys::bestTime(kLevel, true).write(race.run.engine.prefs(), 999.0f);
    race.run.step(72);
    // A competitor leads.
    p.allPlayers.front()->amountOfCoins = p.allPlayers.front().get() == &p ? 0 : 3;
    for (const Ref<Kitten>& k : p.allPlayers)
        if (k.get() != &p) {
            k->amountOfCoins = 3;
            break;
        }
    ASSERT_TRUE(race.runToResults(30));
    EXPECT_TRUE(p.allPlayers.front()->competitor);
    EXPECT_FALSE(p.youWon->activeSelf());
    EXPECT_FALSE(p.bestTime->activeSelf());
    EXPECT_EQ(keys::bestTime(kLevel, true).read(race.run.engine.prefs()), 999.0f);
}

TEST(RaceEnd, ACupRaceAddsEveryRacersCoinsToItsCharactersCupScore) {
    ShortRace race(15, {{&keys::CUP, 1}});
    Kitten& p = *race.player;
    keys::TANK_SCORE.write(race.run.engine.prefs(), 4);
    race.run.step(72);
    for (const Ref<Kitten>& k : p.allPlayers) k->amountOfCoins = k->characterName() == "TANK" ? 2 : 1;
    ASSERT_TRUE(race.runToResults(20));
    EXPECT_EQ(keys::TANK_SCORE.read(race.run.engine.prefs()), 6.0f);
    EXPECT_EQ(keys::LUDO_SCORE.read(race.run.engine.prefs()), 1.0f);
    EXPECT_EQ(keys::MITTENS_SCORE.read(race.run.engine.prefs()), 1.0f);
}

TEST(RaceEnd, TheHotSeatAddsBothPlayersCoinsAndAdvancesItsPhase) {
    // Phase 11: player 2 (TANK) drives player 1's (LUDO's) track; the file
    // the racers would read is missing, so they keep the predrawn path.
    // LUDO holds 3 coins and TANK 2. Both players on TANK: its coins count for both.
    struct Case {
        int phase, next;
        int p1Cat, p2Cat;
        int p1Score, p2Score;
    };
    for (Case c : {Case{11, 2, 0, 2, 3, 2}, Case{21, 3, 0, 2, 3, 2}, Case{3, 3, 0, 2, 3, 2}, Case{11, 2, 2, 2, 2, 2}}) {
        SCOPED_TRACE(c.phase);
        SCOPED_TRACE(c.p1Cat);
        ShortRace race(10, {{&keys::MULTIPLAYER, c.phase}, {&keys::SelectedCat, c.p1Cat}, {&keys::SelectedCatP2, c.p2Cat}});
        Kitten& p = *race.player;
        race.run.step(72);
        for (const Ref<Kitten>& k : p.allPlayers) k->amountOfCoins = k->characterName() == "LUDO" ? 3 : 0;
        for (const Ref<Kitten>& k : p.allPlayers)
            if (k->characterName() == "TANK") k->amountOfCoins = 2;
        ASSERT_TRUE(race.run.runUntil([&] { return p.raceResults->activeSelf(); }, race.run.levelTime() + 15));
        PreferenceStore& store = race.run.engine.prefs();
        EXPECT_EQ(keys::MULTIPLAYER.read(store), c.next);
        EXPECT_EQ(keys::MP_P1_SCORE.read(store), c.p1Score);
        EXPECT_EQ(keys::MP_P2_SCORE.read(store), c.p2Score);
    }
}

TEST(RaceEnd, TheResultsButtonRidingWithTheCameraShovesNoRacerAndStillTakesAClick) {
    // The continue button rides with the camera 1.6 units below it and 4.5
    // ahead, where the tall box of TANK, SCRAM and MITTENS reaches: a solid
    // button shoved the racer, the camera followed it, and the button with
    // it, so the racer was carried up into the sky and no click found the
    // button.
    for (int character = 0; character < 5; ++character) {
        SCOPED_TRACE(keys::kCharacters[size_t(character)]);
        ShortRace race(5, {{&keys::SelectedCat, character}});
        race.run.keepTheLevel();
        ASSERT_TRUE(race.runToResults(30));
        race.run.takeOver();
        Kitten& p = *race.player;
        ASSERT_EQ(p.characterName(), keys::kCharacters[size_t(character)]);
        GameObject* button = race.run.find("ContinueForward");
        ASSERT_NE(button, nullptr);
        // The racers roll on a while after the end, the camera after the
        // player's, the panel with the camera.
        const float ground = p.transform().position().y;
        float highest = ground;
        for (int i = 0; i < 4 * 72; ++i) {
            race.run.step();
            highest = std::max(highest, p.transform().position().y);
        }
        EXPECT_LT(highest, ground + 1) << "carried off";

        // The button still takes a click from the controller.
        ScriptedController& pad = *race.run.controller;
        pad.hand(Hand::Right).connected = true;
        int step = 0;
        for (int i = 0; i < 2; ++i) {
            bots::pointAndClick(pad, *button, step);
            race.run.step();
        }
        EXPECT_FALSE(button->activeInHierarchy()) << "the click was taken";
    }
}

// FOOT HILLS races worth racing, played by the autopilot as a player plays
// them: no racer sweeps the level in one lap, so every race lasts, every
// racer gets round, and the player wins some and loses others.
#include <gtest/gtest.h>

#include "LevelRun.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

struct Race {
    float seconds = 0;
    float leastLaps = 0;
    std::string slowest, winner;
    bool youWon = false;
};

Race play(const std::string& scene, uint64_t seed) {
    LevelRun run(false, {}, seed);
    Race r;
    EXPECT_TRUE(run.load(scene));
    EXPECT_TRUE(run.runUntil([&] { return run.autopilot->raceStarted(); }, 150)) << "the loop is drawn";
    Kitten* you = run.player();
    EXPECT_TRUE(run.runUntil([&] { return you->stopTime; }, run.levelTime() + 130)) << "the race ends";
    r.seconds = you->playerTime;
    r.leastLaps = 1e9f;
    // Laps driven: whole loops counted as the racer's next point wrapped round,
    // and the part of the loop since.
    for (const auto& t : run.autopilot->race().tallies()) {
        const Kitten* k = t.racer.get();
        if (!k || !k->savedPositions || k->savedPositions->empty()) continue;
        const float laps = float(t.loops) + float(k->nextPos) / float(k->savedPositions->size());
        if (laps < r.leastLaps) r.leastLaps = laps, r.slowest = t.character;
    }
    const Kitten* first = you->allPlayers.front().get();
    r.winner = first->characterName();
    r.youWon = first == you;
    return r;
}

class ContestedRace : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(ContestedRace, EveryRaceLastsEveryRacerGetsRoundAndThePlayerWinsSomeAndLosesSome) {
    int won = 0, lost = 0;
    for (uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Race r = play(GetParam(), seed);
        EXPECT_GE(r.seconds, 30.0f) << "over too soon";
        EXPECT_GE(r.leastLaps, 0.5f) << r.slowest << " not half way round";
        (r.youWon ? won : lost) += 1;
    }
    EXPECT_GE(won, 1) << "the player never wins";
    EXPECT_GE(lost, 1) << "the player never loses";
}

INSTANTIATE_TEST_SUITE_P(FootHills, ContestedRace, ::testing::Values("SHOEMOUNTAIN_EASY", "SHOEMOUNTAIN_DIFFICULT"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Easy" : "Hard"); });

#pragma once
// What every race level is held to, race by race: the loop drawn through
// every crystal (at least 12) within two minutes, four competitors raced to
// the results, at least 30 s of racing, every racer at least half way round
// and nobody left standing longer than the game takes to put a racer back.
// Call it under ASSERT_NO_FATAL_FAILURE: a race without a loop or results
// has nothing further to check.
#include <gtest/gtest.h>

#include "LevelRace.h"
#include "racer/Kitten.h"

namespace yr::test {

inline void expectRaceWorthRacing(const RaceRecord& rec) {
    constexpr float kTwoMinutes = 120.0f;
    EXPECT_GE(rec.crystals, 12);
    ASSERT_TRUE(rec.loopClosed);
    EXPECT_LT(rec.loopClosedAt, kTwoMinutes);
    EXPECT_EQ(rec.crystalsCollected, rec.crystals);
    ASSERT_TRUE(rec.resultsShown) << "the race never showed its results";
    EXPECT_EQ(rec.competitors, 4);
    ASSERT_EQ(rec.racers.size(), 5u);
    EXPECT_GE(rec.raceSeconds, 30.0f);
    for (const auto& r : rec.racers) {
        EXPECT_GE(r.loopsRound, 0.5f) << r.character << " did not get half way round";
        // The game puts a racer held while driving back after 5.5 s; a
        // frame or a brake can stretch that a little, never by a second.
        EXPECT_LE(r.longestStill, Kitten::kStuckSeconds + 1.0f)
            << r.character << " stood at " << r.stillAt.x << ", " << r.stillAt.z;
    }
}

}  // namespace yr::test

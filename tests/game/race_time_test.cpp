// Race times as the clock, the results and the menu's best-time line show
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/RaceTime.h"

using namespace yr;

TEST(RaceTime, WholeSecondsAreTakenDownAfterOneRoundingToTheShownFraction) {
    const struct {
        float seconds;
        int digits;
        const char* text;
    } cases[] = {
        {25.9f, 3, "00:25:900"},   // a clock rounding the seconds would read 00:26:900
        {72.7f, 3, "01:12:700"},
        {59.6f, 3, "00:59:600"},
        {63.9f, 2, "01:03:90"},
        {0.05f, 3, "00:00:050"},   // thousandths keep three digits: not "50"
        {1.07f, 2, "00:01:07"},
        // Rounding to the fraction carries into the seconds and the minutes.
        {59.996f, 2, "01:00:00"},
        {59.9996f, 3, "01:00:000"},
        {119.999f, 2, "02:00:00"},
        {7380.0f, 3, "123:00:000"},  // minutes grow past two digits
        {0.0f, 3, "00:00:000"},
        {-4.0f, 2, "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatRaceTime(c.seconds, c.digits).joined(), c.text) << c.seconds << " s, " << c.digits << " digits";
}

TEST(RaceTime, WhatIsNoTimeReadsAsZeros) {
    for (float t : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()})
        EXPECT_EQ(formatRaceTime(t, 3).joined(), "00:00:000") << t;
    // Far too long for a race: capped at a day, never a garbled number.
    EXPECT_EQ(formatRaceTime(1e30f, 2).joined(), "1440:00:00");
}

#pragma once
// A race time as every display writes it: the race clock, the results panel
// and the menu's best-time line. Minutes take at least two digits, seconds
// exactly two, then the fraction the display shows (hundredths on the clock,
// thousandths elsewhere).
//
// The time is rounded once, to the fraction shown, and only then split, so
// the whole seconds are taken down: 25.9 s reads 00:25:900, never 00:26:900,
// and 59.9996 s carries into 01:00:000 rather than reading 00:59:1000. A time
// of 0 or less (or no number at all) reads as zeros.
#include <string>

namespace yr {

struct RaceTimeText {
    std::string minutes;   // "00", "01", ... "123"
    std::string seconds;   // "00" to "59"
    std::string fraction;  // as many digits as asked for
    // "MM:SS:FF", as the results and the menu write it.
    std::string joined() const { return minutes + ":" + seconds + ":" + fraction; }
};

// `fractionDigits` is 2 (hundredths) or 3 (thousandths); anything else is
// taken as the nearer of the two.
RaceTimeText formatRaceTime(float seconds, int fractionDigits);

}  // namespace yr

#include "game/RaceTime.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace yr {

RaceTimeText formatRaceTime(float seconds, int fractionDigits) {
    const int digits = fractionDigits <= 2 ? 2 : 3;
    const int64_t perSecond = digits == 2 ? 100 : 1000;
    // A day of racing is far past any level's clock; it keeps the sums in range.
    constexpr double kLongest = 86400.0;
    int64_t units = 0;
    if (std::isfinite(seconds) && seconds > 0)
        // In double, so 25.9f (25.8999996...) comes to 25900 thousandths, not
        // 25899; an exact half goes to the even neighbour.
        units = int64_t(std::nearbyint(std::fmin(double(seconds), kLongest) * double(perSecond)));
    const int64_t whole = units / perSecond;
    char m[24], s[8], f[8];
    std::snprintf(m, sizeof m, "%02lld", static_cast<long long>(whole / 60));
    std::snprintf(s, sizeof s, "%02d", int(whole % 60));
    std::snprintf(f, sizeof f, "%0*d", digits, int(units % perSecond));
    return {m, s, f};
}

}  // namespace yr

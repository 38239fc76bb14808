/*
 * Formats the system clock's current time as UTC text in whole seconds, answering kFixedDate if
 * strftime writes nothing.
 */
#include "platform/core/Calendar.h"

#include <chrono>
#include <ctime>

namespace yr {

std::string wallClockDate() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm) == 0) return kFixedDate;
    return text;
}

}  // namespace yr

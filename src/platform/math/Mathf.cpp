/*
 * Formats floats as text, either rounded for display or exact enough to read back.
 */
#include "platform/math/Mathf.h"

#include <charconv>
#include <cstdio>

namespace yr {

std::string formatTwoDigits(float value) {
    if (!std::isfinite(value)) return "00";
    long long n = std::llround(static_cast<double>(value));
    char buf[32];
    // The sign is written apart because "%02lld" counts it as width: -5 must give "-05", not "-5".
    if (n < 0) {
        std::snprintf(buf, sizeof buf, "-%02lld", -n);
    } else {
        std::snprintf(buf, sizeof buf, "%02lld", n);
    }
    return buf;
}

std::string formatFloat(float value) {
    // Shortest text that reads back as the same float.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

}  // namespace yr

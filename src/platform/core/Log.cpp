/*
 * Keeps one process-wide, mutex-guarded state that a write appends to and, with echo on, prints
 * from, so captured and printed lines share one order.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace yr {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::string> lines;
    bool echo = true;
};
LogState& state() {
    static LogState s;
    return s;
}
constexpr size_t kMaxCaptured = 10000;
}  // namespace

void Log::write(LogLevel level, std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // At 10000 lines the oldest 5000 go in one step, so after this write 5001 remain and the
    // costly shift stays rare.
    if (s.lines.size() >= kMaxCaptured) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxCaptured / 2);
    s.lines.emplace_back(line);
    if (s.echo) {
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        // The length is passed because a string_view need not end in a null.
        std::fprintf(stderr, "%s%.*s\n", prefix, int(line.size()), line.data());
    }
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(state().mutex);
    state().echo = echo;
}

std::vector<std::string> Log::lines() {
    std::lock_guard lock(state().mutex);
    return state().lines;
}

bool Log::contains(std::string_view needle) {
    std::lock_guard lock(state().mutex);
    for (auto& l : state().lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    std::lock_guard lock(state().mutex);
    state().lines.clear();
}

}  // namespace yr

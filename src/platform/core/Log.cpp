/*
 * Every public call here locks the mutex of one process-wide state before touching the capture,
 * the switches or the file. A written line is captured first, then printed with its level's
 * prefix. The mutex is not recursive, so no method may call another locking one while it holds the
 * lock.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace yr {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::string> lines;
    bool echo = true;
    bool verbose = false;
    std::FILE* file = nullptr;
};
// Built on first use, so a line logged while other statics are being set up finds it ready.
LogState& state() {
    static LogState s;
    return s;
}
constexpr size_t kMaxCaptured = 10000;

const char* prefixOf(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return "error: ";
        case LogLevel::Warning: return "warning: ";
        default: return "";
    }
}
}  // namespace

void Log::write(LogLevel level, std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // At 10000 captured lines the oldest 5000 go in one block, leaving 5001 after this write;
    // dropping one per write would shift the whole vector each time.
    if (s.lines.size() >= kMaxCaptured) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxCaptured / 2);
    s.lines.emplace_back(line);
    const char* prefix = prefixOf(level);
    if (s.echo && (level != LogLevel::Diagnostic || s.verbose))
        std::fprintf(stderr, "%s%.*s\n", prefix, int(line.size()), line.data());
    if (s.file) {
        // Flushed line by line: a run that crashes keeps what led up to it.
        std::fprintf(s.file, "%s%.*s\n", prefix, int(line.size()), line.data());
        std::fflush(s.file);
    }
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(state().mutex);
    state().echo = echo;
}

void Log::setVerbose(bool verbose) {
    std::lock_guard lock(state().mutex);
    state().verbose = verbose;
}

bool Log::setFile(const std::string& path, std::string* error) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // Nulled before the early return and the open, so write never sees a closed handle.
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "w");
    if (!s.file && error) *error = "cannot write the log " + path + ": " + std::strerror(errno);
    return s.file != nullptr;
}

std::vector<std::string> Log::lines() {
    std::lock_guard lock(state().mutex);
    return state().lines;
}

bool Log::contains(std::string_view needle) {
    std::lock_guard lock(state().mutex);
    // Lines are searched one by one, so a needle spanning two writes is not found.
    for (auto& l : state().lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    std::lock_guard lock(state().mutex);
    state().lines.clear();
}

}  // namespace yr

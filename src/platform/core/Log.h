#pragma once
// The engine's diagnostic log: lines go to a capture that tests (and the
// screen overlay) can read back, to the log file when the program names one,
// and to stderr. One log per process; everything runs on the main thread
// except the file loader, which only logs via the main thread.
//
// The game's own trace lines ("Reset level!", "PAUSED AND PRESSED BUTTON!")
// are diagnostics: kept in the capture and the file, and shown on the
// terminal only when the run is verbose, so normal play prints what a player
// needs (faults, warnings, what the game chose) and nothing else.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace yr {

enum class LogLevel { Diagnostic, Info, Warning, Error };

class Log {
public:
    static void diagnostic(std::string_view line) { write(LogLevel::Diagnostic, line); }
    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warning(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }
    static void write(LogLevel level, std::string_view line);

    // Whether lines are echoed to stderr (on by default; tests may turn it off).
    static void setEcho(bool echo);
    // Whether diagnostics are echoed too (off by default; --verbose).
    static void setVerbose(bool verbose);
    // Every line from now on also goes to this file, which is started afresh;
    // false, with the reason, when it cannot be written (the log then goes on
    // without it). An empty path closes the file.
    static bool setFile(const std::string& path, std::string* error = nullptr);
    // Captured lines since the last clear, without their level prefix.
    static std::vector<std::string> lines();
    static bool contains(std::string_view needle);
    static void clear();
};

}  // namespace yr

#pragma once
// The engine's diagnostic log: lines go to stderr and to a capture that tests
// (and the screen overlay) can read back. One log per process; everything runs
// on the main thread except the file loader, which only logs via the main
// thread.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace yr {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warning(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }
    static void write(LogLevel level, std::string_view line);

    // Whether lines are echoed to stderr (on by default; tests may turn it off).
    static void setEcho(bool echo);
    // Captured lines since the last clear, without their level prefix.
    static std::vector<std::string> lines();
    static bool contains(std::string_view needle);
    static void clear();
};

}  // namespace yr

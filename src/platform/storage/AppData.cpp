/*
 * Chooses the data folder from a chain of fallbacks, creates it on demand and names the preference
 * database inside it.
 */
#include "platform/storage/AppData.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"

namespace yr::storage {

// An empty override or variable counts as unset. With only HOME=/home/a the result is
// /home/a/.local/share/yarnrace; without HOME it is relative to the working directory.
std::string resolveDataDir(const std::optional<std::string>& override) {
    if (override && !override->empty()) return *override;
    if (const char* env = std::getenv("YARNRACE_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/yarnrace";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/yarnrace";
    return "./yarnrace-data";
}

bool ensureDirectory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // is_directory reuses ec, so the message reports whichever of the two steps failed.
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        Log::error("cannot create the data folder " + dir + ": " + (ec ? ec.message() : "not a folder"));
        return false;
    }
    return true;
}

std::string preferenceStorePath(const std::string& dataDir) { return dataDir + "/preferences.sqlite3"; }

}  // namespace yr::storage

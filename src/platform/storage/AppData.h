#pragma once
// Where saves live: --data-dir, else $YARNRACE_DATA_DIR, else
// $XDG_DATA_HOME/yarnrace, else ~/.local/share/yarnrace.
#include <optional>
#include <string>

namespace yr::storage {

// Resolves the folder without touching the disk.
std::string resolveDataDir(const std::optional<std::string>& override);
// Creates the folder when it is missing; returns false (and logs) if it can't.
bool ensureDirectory(const std::string& dir);
std::string preferenceStorePath(const std::string& dataDir);

}  // namespace yr::storage

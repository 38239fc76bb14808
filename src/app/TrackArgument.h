#pragma once
// --track FILE and --export-track FILE: a kept track raced on its level, and
// a kept track written out for another player.
//
// --track takes a kept track's name ("SHOEMOUNTAIN_EASY-000003.json", kept
// in the data folder's tracks/) or the path of any track file. A file from
// elsewhere is another player's: it is read with every bound a stranger's
// file gets, and kept as a copy among the shared tracks, so the race, its
// restarts and its replay read it from the data folder and the player's own
// tracks stay as they are. A file that cannot be raced is refused in one
// line naming it, before anything is written.
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "track/KeptTrack.h"

namespace yr {
class Engine;
}

namespace yr::app {

struct TrackArgument {
    std::string path;                      // the file read
    std::optional<std::string> keptName;   // set when it is one of the kept tracks
    KeptTrack track;
    std::string ghostFault;                // what is wrong with its ghost; empty when fine or none
};

// The file --track names, read and its form checked; no engine needed.
// Nothing, and `error` ("FILE: /points: ..."), when it cannot be raced.
std::optional<TrackArgument> readTrackArgument(const std::string& dataDir, const std::string& arg,
                                               std::string& error);

// With the game put together: the track's level must be one the game has;
// a shared file is kept as a copy. The kept file to race, or nothing and
// `error`. `said` is the line telling the player what is raced.
std::optional<std::string> takeTrackArgument(Engine& engine, const TrackArgument& arg, std::string& error,
                                             std::string& said);

// The menu's words for a level scene: "FOOT HILLS EASY", "RAD IVO", the
// scene's own name for any other.
std::string levelWords(const std::string& scene);

// --export-track: the program's exit code.
int exportKeptTrack(const Options& options);

}  // namespace yr::app

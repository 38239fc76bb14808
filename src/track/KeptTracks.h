#pragma once
// The player's kept tracks, in the data folder's "tracks/": every loop the
// player closes on a race level is kept there with its facts, the last ten
// of each level scene; tracks other players shared are kept beside them as
// copies, the last ten of each scene too, so racing them never pushes out
// one of the player's own. The best won run on a track goes into its file.
//
// Files are named by scene and by a number that grows over the whole
// folder, so the order of keeping needs no clock:
//   SHOEMOUNTAIN_EASY-000012.json         a loop the player drew
//   shared-SHOEMOUNTAIN_EASY-000013.json  a copy of another player's track
// Nothing else in the folder is touched. Every write is atomic, and a file
// is only removed once a newer one of its scene is safely written.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "track/KeptTrack.h"

namespace yr {

class Engine;
class LevelCatalogue;

namespace kepttracks {

inline constexpr const char* kFolder = "tracks";
inline constexpr size_t kPerLevel = 10;

struct Entry {
    std::string file;     // "SHOEMOUNTAIN_EASY-000012.json"
    std::string scene;    // "SHOEMOUNTAIN_EASY"
    uint64_t number = 0;  // the order of keeping, over the whole folder
    bool shared = false;  // a copy of another player's track

    bool operator==(const Entry&) const = default;
};

// <data folder>/tracks, and a file in it.
std::string folder(const Engine& engine);
std::string folderIn(const std::string& dataDir);
std::string pathOf(const Engine& engine, std::string_view file);
// The entry a file name stands for; nothing for a name of any other shape
// (a name with a folder in it among them).
std::optional<Entry> entryOf(std::string_view file);
// Every kept file, oldest first.
std::vector<Entry> list(const Engine& engine);
std::vector<Entry> listIn(const std::string& folder);
// The player's last drawn track on any of `scenes`.
std::optional<Entry> lastDrawn(const std::vector<Entry>& entries, std::span<const std::string> scenes);

// The scenes whose loops are kept: each level's easy and hard scene, the
// final level and the tutorial race. Constellation figures keep their own
// files, and the shooting practice draws nothing.
bool keepsTracks(const LevelCatalogue& catalogue, std::string_view scene);

// A track file read from anywhere: at most KeptTrack::kMaxFileBytes are
// read. Faults as KeptTrack::fromJSON, and "no such file" and the like.
std::optional<KeptTrack> readFile(const std::string& path, std::string* error, std::string* ghostError);
// A kept file by name.
std::optional<KeptTrack> read(const Engine& engine, std::string_view file, std::string* error,
                              std::string* ghostError);
// Empty when this game can race the track: its scene is a level of the
// catalogue whose loops are kept, and the game has that scene. Else why not.
std::string whyNotRaceable(const Engine& engine, const KeptTrack& track);

// Keeps a loop the player drew; the file's name, or nothing and `error`.
// The oldest of the scene's drawn tracks beyond kPerLevel go, after.
std::optional<std::string> keepDrawn(Engine& engine, const KeptTrack& track, std::string* error);
// Keeps a copy of another player's track. A track already kept as shared
// (the same points on the same scene) is not kept twice: its file keeps
// the faster of the two ghosts.
std::optional<std::string> keepShared(Engine& engine, const KeptTrack& track, std::string* error);

// A won run on a kept track: written as the track's ghost when the track
// has none or a slower one. `previous` gets the time it had (0 for none).
enum class BestRun { Kept, NotFaster, Failed };
BestRun keepBestRun(Engine& engine, std::string_view file, const GhostRun& run, float* previous, std::string* error);

}  // namespace kepttracks
}  // namespace yr

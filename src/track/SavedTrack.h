#pragma once
// The drawn path as it is kept on disk: one record with one member, the list
// of points, written as compact JSON:
//   {"savedPositionsJSON":[{"x":1,"y":0.5,"z":-2},...]}
// Yarn writes it when a hot-seat loop closes or a constellation is drawn;
// drawThisTrack and Kitten read it back.
#include <optional>
#include <string>
#include <string_view>

#include "track/Path.h"

namespace yr {

class Engine;
struct FileRequest;

class SavedTrack {
public:
    PathList savedPositionsJSON;

    SavedTrack() : savedPositionsJSON(makePath()) {}
    // Keeps the given list itself, no copy: the writer wraps its live path.
    explicit SavedTrack(PathList savedPositionsJSON);

    // Parses the text form. A text that is not that form (bad JSON, a missing
    // or non-numeric coordinate, a number a float cannot hold) gives nothing,
    // and `error` says where: "/savedPositionsJSON/3/y: expected a number".
    static std::optional<SavedTrack> CreateFromJSON(std::string_view jsonString, std::string* error = nullptr);
    // The compact text, made now: later changes to the list do not reach it.
    std::string toJSON() const;
};

// Where the track files live: directly in the app data folder.
namespace trackfiles {
inline constexpr const char* kSharedTrack = "savedTrack.json";
// "CONSTALLATION_HEART" -> "CONSTALLATION_HEART_savedTrack.json"
std::string constellationFileName(std::string_view levelName);
// The data folder without a trailing separator, as file paths start.
std::string folder(const Engine& engine);
std::string path(const Engine& engine, std::string_view fileName);
std::string url(const Engine& engine, std::string_view fileName);
// The path of a completed request for a track file. A file that could not be
// read gives nothing, quietly; one that is not a track gives nothing and one
// log line naming the file, the fault and `keptWhat` (what stays as it was).
std::optional<PathList> pathFromRequest(const Engine& engine, const FileRequest& request, std::string_view fileName,
                                        std::string_view keptWhat);
// A track file read now, when a race must know before it starts whether
// there is a track to race: nothing, and `why` says what is wrong, when the
// file is missing, cannot be read, is not a track, or holds fewer than two
// points.
std::optional<PathList> raceablePath(const Engine& engine, std::string_view fileName, std::string* why);
}  // namespace trackfiles

}  // namespace yr

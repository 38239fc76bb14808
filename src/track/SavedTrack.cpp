/*
 * Turns a list of path points into one-member JSON text and back, and locates and reads the track
 * files in the data folder. Both readers parse through `CreateFromJSON`: `pathFromRequest` takes a
 * request that has already completed and logs a bad text itself, while `raceablePath` reads the
 * file on the spot and hands the reason to its caller. The paths they use and name in messages
 * start from `folder`.
 */
#include "track/SavedTrack.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/FileLoader.h"
#include "platform/storage/Files.h"
#include "platform/storage/PointListJson.h"

namespace yr {

namespace {
constexpr const char* kMember = "savedPositionsJSON";
}

// A null list becomes an empty one, since `toJSON` and `raceablePath` dereference the pointer
// unchecked.
SavedTrack::SavedTrack(PathList list) : savedPositionsJSON(list ? std::move(list) : makePath()) {}

std::optional<SavedTrack> SavedTrack::CreateFromJSON(std::string_view jsonString, std::string* error) {
    auto points = json::readPointList(jsonString, kMember, error);
    if (!points) return std::nullopt;
    return SavedTrack(makePath(std::move(*points)));
}

std::string SavedTrack::toJSON() const {
    return json::writePointList(kMember, *savedPositionsJSON);
}

namespace trackfiles {

std::string constellationFileName(std::string_view levelName) {
    return std::string(levelName) + "_savedTrack.json";
}

std::string folder(const Engine& engine) {
    // "data//" becomes "data"; the first character always stays, so a lone "/" survives.
    std::string dir = engine.dataDir();
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return dir;
}

std::string path(const Engine& engine, std::string_view fileName) {
    return folder(engine) + "/" + std::string(fileName);
}

std::string url(const Engine& engine, std::string_view fileName) {
    return "file://" + path(engine, fileName);
}

std::optional<PathList> pathFromRequest(const Engine& engine, const FileRequest& request, std::string_view fileName,
                                        std::string_view keptWhat) {
    if (!request.error.empty()) return std::nullopt;
    std::string error;
    // The point count is not checked here, unlike in `raceablePath`. The returned pointer keeps
    // the list alive after the record is gone.
    if (auto record = SavedTrack::CreateFromJSON(request.text, &error)) return record->savedPositionsJSON;
    Log::warning(path(engine, fileName) + ": " + error + "; " + std::string(keptWhat));
    return std::nullopt;
}

std::optional<PathList> raceablePath(const Engine& engine, std::string_view fileName, std::string* why) {
    const std::string file = path(engine, fileName);
    std::string error;
    std::optional<PathList> out;
    if (auto text = files::readText(file, &error)) {
        if (auto record = SavedTrack::CreateFromJSON(*text, &error)) {
            const size_t n = record->savedPositionsJSON->size();
            // One point gives "it holds 1 point, no track to race".
            if (n >= 2) out = record->savedPositionsJSON;
            else error = "it holds " + std::to_string(n) + (n == 1 ? " point" : " points") + ", no track to race";
        }
    }
    // The reader's own messages start with the file; the caller names it.
    if (error.rfind(file + ": ", 0) == 0) error.erase(0, file.size() + 2);
    // On success `why` keeps whatever it held before.
    if (!out && why) *why = error;
    return out;
}

}  // namespace trackfiles

}  // namespace yr

/*
 * Keeps tracks as files in one folder and knows them by name: the name holds the kind, the scene
 * and a number. fileName builds it and entryOf takes it apart, so the two must change together; a
 * file whose name entryOf refuses is neither listed nor read by name. Numbers run through the
 * whole folder and stand for age, which list, lastDrawn and prune rely on. A new track is written
 * first and old ones are pruned after, while a better ghost rewrites the file under its old name.
 */
#include "track/KeptTracks.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "game/LevelCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/AppData.h"
#include "platform/storage/Files.h"
#include "track/SavedTrack.h"

namespace yr::kepttracks {

namespace {

constexpr std::string_view kSharedPrefix = "shared-";
constexpr std::string_view kExtension = ".json";

bool sceneChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// Number 7 of SHOEMOUNTAIN_EASY becomes SHOEMOUNTAIN_EASY-000007.json, with shared- in front for a
// shared one. Numbers above 999999 just grow longer.
std::string fileName(const std::string& scene, uint64_t number, bool shared) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%06llu", static_cast<unsigned long long>(number));
    return (shared ? std::string(kSharedPrefix) : std::string()) + scene + "-" + digits + std::string(kExtension);
}

// One above the highest number of any scene and kind, so the new file counts as the newest. Gaps
// stay: 3 and 7 give 8, and an empty list gives 1.
uint64_t nextNumber(const std::vector<Entry>& entries) {
    uint64_t n = 0;
    for (const Entry& e : entries) n = std::max(n, e.number);
    return n + 1;
}

bool write(Engine& engine, const std::string& file, const KeptTrack& track, std::string* error) {
    if (!storage::ensureDirectory(folder(engine))) {
        if (error) *error = "the folder " + folder(engine) + " cannot be made";
        return false;
    }
    std::string why;
    if (files::writeTextAtomic(pathOf(engine, file), track.toJSON(), &why)) return true;
    if (error) *error = why;
    return false;
}

// The oldest of a scene's tracks of one kind beyond kPerLevel go.
void prune(Engine& engine, const std::string& scene, bool shared) {
    std::vector<Entry> same;
    for (Entry& e : list(engine))
        if (e.scene == scene && e.shared == shared) same.push_back(std::move(e));
    // The oldest stand in front, as list sorts by number. Adding kPerLevel to i, and not taking it
    // from the size, avoids an unsigned wrap when there are fewer files than that. With two too
    // many, indexes 0 and 1 go.
    for (size_t i = 0; i + kPerLevel < same.size(); ++i) {
        std::error_code ec;
        std::filesystem::remove(pathOf(engine, same[i].file), ec);
        // Only logged, because the new track is already written; the next prune of this scene and
        // kind tries again.
        if (ec) Log::warning(pathOf(engine, same[i].file) + ": the oldest kept track could not go: " + ec.message());
    }
}

}  // namespace

std::string folder(const Engine& engine) { return trackfiles::path(engine, kFolder); }

std::string folderIn(const std::string& dataDir) {
    // Slashes at the end come off, so that "data" and "data/" give the same folder.
    std::string dir = dataDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir + "/" + kFolder;
}

std::string pathOf(const Engine& engine, std::string_view file) { return folder(engine) + "/" + std::string(file); }

std::optional<Entry> entryOf(std::string_view file) {
    Entry e;
    e.file = std::string(file);
    if (!file.ends_with(kExtension)) return std::nullopt;
    std::string_view rest = file.substr(0, file.size() - kExtension.size());
    if (rest.starts_with(kSharedPrefix)) {
        e.shared = true;
        rest.remove_prefix(kSharedPrefix.size());
    }
    // The last dash parts scene and number. A further dash would fall in the scene, where
    // sceneChar refuses it.
    const size_t dash = rest.rfind('-');
    if (dash == std::string_view::npos || dash == 0) return std::nullopt;
    const std::string_view scene = rest.substr(0, dash), digits = rest.substr(dash + 1);
    // With no '/' or '.' let through, an accepted name is that of a file directly in the folder.
    if (scene.size() > 64 || !std::all_of(scene.begin(), scene.end(), sceneChar)) return std::nullopt;
    if (digits.empty() || digits.size() > 12 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Twelve digits at most fit a uint64_t, so this cannot overflow and its result needs no test.
    std::from_chars(digits.data(), digits.data() + digits.size(), e.number);
    e.scene = std::string(scene);
    return e;
}

std::vector<Entry> list(const Engine& engine) { return listIn(folder(engine)); }

std::vector<Entry> listIn(const std::string& dir) {
    std::vector<Entry> out;
    std::error_code ec;
    // If the folder does not exist yet, the loop has nothing to visit and the list is empty.
    for (const auto& f : std::filesystem::directory_iterator(dir, ec)) {
        if (!f.is_regular_file(ec)) continue;
        if (auto e = entryOf(f.path().filename().string())) out.push_back(std::move(*e));
    }
    // Sorted by value, since as text 1000000 would come before 999999. The file name settles equal
    // numbers.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        return a.number != b.number ? a.number < b.number : a.file < b.file;
    });
    return out;
}

// The last match wins, so `entries` must be in the order list gives them for this to be the
// newest.
std::optional<Entry> lastDrawn(const std::vector<Entry>& entries, std::span<const std::string> scenes) {
    std::optional<Entry> last;
    for (const Entry& e : entries)
        if (!e.shared && std::find(scenes.begin(), scenes.end(), e.scene) != scenes.end()) last = e;
    return last;
}

bool keepsTracks(const LevelCatalogue& catalogue, std::string_view scene) {
    // Without this, an empty name would match a level that has an empty scene.
    if (scene.empty()) return false;
    for (const CatalogueLevel& l : catalogue.levels())
        if (l.easyScene == scene || l.hardScene == scene) return true;
    return catalogue.finalLevel().scene == scene || catalogue.onboardingRace() == scene;
}

std::optional<KeptTrack> readFile(const std::string& path, std::string* error, std::string* ghostError) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        if (error) *error = "no such file";
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        if (error) *error = "not a file";
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, ec);
    // An oversized file is refused before it is read into memory. If the size cannot be had,
    // reading goes on and fromJSON measures the text.
    if (!ec && size > KeptTrack::kMaxFileBytes) {
        if (error)
            *error = std::to_string(size) + " bytes, more than a track file may have (" +
                     std::to_string(KeptTrack::kMaxFileBytes >> 20) + " MiB)";
        return std::nullopt;
    }
    std::string why;
    auto text = files::readText(path, &why);
    if (!text) {
        // The leading path is cut, as the other messages here do not name it.
        if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2);
        if (error) *error = why;
        return std::nullopt;
    }
    return KeptTrack::fromJSON(*text, error, ghostError);
}

std::optional<KeptTrack> read(const Engine& engine, std::string_view file, std::string* error,
                              std::string* ghostError) {
    if (!entryOf(file)) {
        if (error) *error = "no kept track is called that";
        return std::nullopt;
    }
    return readFile(pathOf(engine, file), error, ghostError);
}

std::string whyNotRaceable(const Engine& engine, const KeptTrack& track) {
    if (!keepsTracks(LevelCatalogue::game(), track.scene))
        return "/scene: \"" + track.scene + "\" is no level of this game";
    if (!engine.scenes().canLoad(track.scene)) return "/scene: the level " + track.scene + " is not in this game yet";
    return {};
}

std::optional<std::string> keepDrawn(Engine& engine, const KeptTrack& track, std::string* error) {
    // A file whose name entryOf refuses would never be listed again, so the scene is tried out in
    // a name first; the number 1 serves only this test.
    if (!entryOf(fileName(track.scene, 1, false))) {
        if (error) *error = "\"" + track.scene + "\" is no scene name";
        return std::nullopt;
    }
    const std::string file = fileName(track.scene, nextNumber(list(engine)), false);
    if (!write(engine, file, track, error)) return std::nullopt;
    prune(engine, track.scene, false);
    return file;
}

std::optional<std::string> keepShared(Engine& engine, const KeptTrack& track, std::string* error) {
    const std::vector<Entry> entries = list(engine);
    for (const Entry& e : entries) {
        if (!e.shared || e.scene != track.scene) continue;
        std::string ignored;
        auto kept = read(engine, e.file, &ignored, &ignored);
        // A file that cannot be read is passed over without a message, and the search goes on.
        if (!kept || kept->points != track.points) continue;
        // The same track again: the faster ghost stays.
        const bool faster = track.ghost && (!kept->ghost || track.ghost->time < kept->ghost->time);
        // A new ghost wins if the kept track has none or a longer time; on equal times the old one
        // stays. Only the ghost is replaced, so the file keeps its number and date.
        if (faster) {
            kept->ghost = track.ghost;
            if (!write(engine, e.file, *kept, error)) return std::nullopt;
        }
        return e.file;
    }
    const std::string file = fileName(track.scene, nextNumber(entries), true);
    if (!write(engine, file, track, error)) return std::nullopt;
    prune(engine, track.scene, true);
    return file;
}

BestRun keepBestRun(Engine& engine, std::string_view file, const GhostRun& run, float* previous, std::string* error) {
    // 0 tells the caller that there was no ghost to beat.
    if (previous) *previous = 0;
    std::string ghostFault;
    auto track = read(engine, file, error, &ghostFault);
    if (!track) return BestRun::Failed;
    if (track->ghost) {
        if (previous) *previous = track->ghost->time;
        // A tie keeps the old ghost. A faulty ghost was already dropped by the read, so in that
        // case this test is not reached and the run takes its place.
        if (!(run.time < track->ghost->time)) return BestRun::NotFaster;
    }
    track->ghost = run;
    return write(engine, std::string(file), *track, error) ? BestRun::Kept : BestRun::Failed;
}

}  // namespace yr::kepttracks

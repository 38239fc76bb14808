/*
 * Turns the track named on the command line into one a run can race, and writes a kept track out
 * to a file. Reading needs only the data folder, so it works without an engine; taking needs the
 * engine, to check the track and perhaps store it. TrackArgument carries the result between the
 * two steps, and its keptName decides the second: when set, the kept file is raced as it is,
 * otherwise the track is first copied among the kept ones. Exporting uses the reading step alone.
 */
#include "app/TrackArgument.h"

#include <cstdio>
#include <filesystem>

#include "game/LevelCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/storage/AppData.h"
#include "platform/storage/Files.h"
#include "track/KeptTracks.h"

namespace yr::app {

namespace {

namespace fs = std::filesystem;

// Whether `path` is a file directly in `folder`.
bool directlyIn(const std::string& path, const std::string& folder) {
    // weakly_canonical resolves links and ".." and accepts a path whose end does not exist yet, so
    // an export target can be tested before it is written. Only the direct parent counts: a file
    // in a subfolder gives false, as does a path that cannot be resolved.
    std::error_code ec;
    const fs::path dir = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    const fs::path file = fs::weakly_canonical(path, ec);
    return !ec && file.parent_path() == dir;
}

// fixed(12.34f, 1) gives "12.3". A number too long for the buffer is cut at 31 characters, not
// written past it.
std::string fixed(float v, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, double(v));
    return text;
}

// Gives for example "LEVEL: 120 points, 345.7 units, 8 crystals, no ghost", with levelWords
// supplying LEVEL.
std::string facts(const KeptTrack& t) {
    std::string out = levelWords(t.scene) + ": " + std::to_string(t.points.size()) + " points, " +
                      fixed(t.length, 1) + " units, " + std::to_string(t.crystals) + " crystals";
    out += t.ghost ? ", ghost " + t.ghost->character + " " + fixed(t.ghost->time, 2) + " s" : ", no ghost";
    return out;
}

}  // namespace

// Falls back in steps: level name with difficulty, then the final level's name, then the bare
// scene name, so an unknown scene still prints as something.
std::string levelWords(const std::string& scene) {
    const LevelCatalogue& game = LevelCatalogue::game();
    // Whatever scene of the level is not its easy one is labelled hard.
    if (const CatalogueLevel* l = game.levelOfScene(scene))
        return l->name + " " + std::string(difficultyLabel(l->easyScene == scene ? Difficulty::Easy : Difficulty::Hard));
    if (scene == game.finalLevel().scene && !game.finalLevel().name.empty()) return game.finalLevel().name;
    return scene;
}

// On failure `error` holds the reason. A damaged ghost is no failure: the track is returned and
// ghostFault tells what was wrong.
std::optional<TrackArgument> readTrackArgument(const std::string& dataDir, const std::string& arg,
                                               std::string& error) {
    const std::string folder = kepttracks::folderIn(dataDir);
    TrackArgument out;
    std::error_code ec;
    // An existing path wins over a kept track of the same name. With the error code given, a
    // failing lookup counts as "not there" instead of throwing.
    if (fs::exists(arg, ec)) {
        out.path = arg;
        // A kept file given by its full path must count as kept too, or it would be taken for a
        // shared track and kept a second time.
        if (directlyIn(arg, folder) && kepttracks::entryOf(fs::path(arg).filename().string()))
            out.keptName = fs::path(arg).filename().string();
    } else if (kepttracks::entryOf(arg) && fs::exists(folder + "/" + arg, ec)) {
        out.path = folder + "/" + arg;
        out.keptName = arg;
    } else {
        error = arg + ": no such file, and no kept track of that name in " + folder;
        return std::nullopt;
    }
    std::string why;
    auto track = kepttracks::readFile(out.path, &why, &out.ghostFault);
    if (!track) {
        error = out.path + ": " + why;
        return std::nullopt;
    }
    out.track = std::move(*track);
    return out;
}

std::optional<std::string> takeTrackArgument(Engine& engine, const TrackArgument& arg, std::string& error,
                                             std::string& said) {
    // Checked before anything is stored, so a track that cannot be raced leaves no copy behind.
    if (std::string why = kepttracks::whyNotRaceable(engine, arg.track); !why.empty()) {
        error = arg.path + ": " + why;
        return std::nullopt;
    }
    std::string file;
    if (arg.keptName) {
        file = *arg.keptName;
        said = "racing the kept track " + kepttracks::pathOf(engine, file) + " (" + facts(arg.track) + ")";
    } else {
        std::string why;
        auto kept = kepttracks::keepShared(engine, arg.track, &why);
        if (!kept) {
            error = arg.path + ": could not be kept to race: " + why;
            return std::nullopt;
        }
        file = *kept;
        // The copy has the file's ghost only if it was sound; the level never
        // hears of a damaged one, so it is said here.
        if (!arg.ghostFault.empty())
            said = arg.path + ": " + arg.ghostFault + "; the race goes on without the ghost\n";
        // The copy may hold a faster ghost of the same track, kept before.
        std::string ignored;
        // Read back only for the message, so both faults are dropped and a failed read falls back
        // to the track as given.
        auto copy = kepttracks::read(engine, file, &ignored, &ignored);
        // Appended, to stay below the ghost line when there is one.
        said += "racing the shared track " + arg.path + ", kept as " + kepttracks::pathOf(engine, file) + " (" +
                facts(copy ? *copy : arg.track) + ")";
    }
    return file;
}

// Needs exportTrack to be set. Returns 0 once the file is written and 2 for each refusal.
int exportKeptTrack(const Options& o) {
    const std::string dataDir = storage::resolveDataDir(o.dataDir);
    const std::string folder = kepttracks::folderIn(dataDir);
    std::string error;
    std::optional<TrackArgument> source;
    if (o.track) {
        source = readTrackArgument(dataDir, *o.track, error);
        if (source && !source->keptName) error = source->path + ": not one of the kept tracks in " + folder;
    } else {
        const std::vector<kepttracks::Entry> entries = kepttracks::listIn(folder);
        const kepttracks::Entry* last = nullptr;
        // Without a named track, the last entry in listIn's order that is not a shared one is
        // exported.
        for (const kepttracks::Entry& e : entries)
            if (!e.shared) last = &e;
        if (!last)
            error = "no track is kept in " + folder + " yet: close a loop on a level first";
        else
            source = readTrackArgument(dataDir, last->file, error);
    }
    // Both are tested because a file that was read but is not a kept track leaves `source` filled
    // and `error` set.
    if (!error.empty() || !source) {
        std::fprintf(stderr, "yarnrace: %s; nothing was exported\n", error.c_str());
        return 2;
    }
    const std::string& out = *o.exportTrack;
    std::error_code ec;
    if (directlyIn(out, folder)) {
        std::fprintf(stderr, "yarnrace: %s: that is in the kept tracks' own folder; export it elsewhere\n",
                     out.c_str());
        return 2;
    }
    // Only a file that is already a track is written over: a slip of the
    // path must not replace a file of the player's.
    if (fs::exists(out, ec)) {
        std::string why, ignored;
        // A track whose only fault is its ghost still passes as a track and may be replaced.
        if (!kepttracks::readFile(out, &why, &ignored)) {
            std::fprintf(stderr, "yarnrace: %s is there and is not a track file (%s); nothing was exported\n",
                         out.c_str(), why.c_str());
            return 2;
        }
    }
    if (!source->ghostFault.empty())
        std::fprintf(stderr, "yarnrace: %s: %s; it is exported without the ghost\n", source->path.c_str(),
                     source->ghostFault.c_str());
    // Written from the parsed track, not copied byte for byte.
    if (!files::writeTextAtomic(out, source->track.toJSON(), &error)) {
        std::fprintf(stderr, "yarnrace: %s; nothing was exported\n", error.c_str());
        return 2;
    }
    std::printf("yarnrace: exported %s (%s) to %s\n", source->path.c_str(), facts(source->track).c_str(), out.c_str());
    return 0;
}

}  // namespace yr::app

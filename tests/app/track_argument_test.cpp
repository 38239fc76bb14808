// --track and --export-track: what a file must be to be raced or written
// out, said in one line naming it, with nothing kept changed by a refusal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Platform.h"
#include "app/TrackArgument.h"
#include "game/LevelCatalogue.h"
#include "game/StoredKeys.h"
#include "platform/core/Engine.h"
#include "platform/storage/Files.h"
#include "support/TempDir.h"
#include "track/GhostPoses.h"
#include "track/KeptTracks.h"
#include "track/SavedTrack.h"

using namespace yr;

namespace {

// Makes a valid track to keep, write out or spoil. Five points run round a square of side 10, the
// last stopping just short of the first; only `scene` and the ghost vary, so the tests can rely on
// the other values in the texts they compare.
KeptTrack aTrack(const std::string& scene, bool ghost) {
    KeptTrack t;
    t.points = {{-4, 2, 12}, {6, 2, 12}, {6, 2, 2}, {-4, 2, 2}, {-3.5f, 2, 11.5f}};
    t.scene = scene;
    t.date = kFixedDate;
    // Counts the closing leg too: 10 + 10 + 10 + 9.51 between the points and 0.71 back to the
    // first make the 40.2 units expected in the race message below.
    t.length = KeptTrack::loopLength(t.points);
    t.crystals = 2;
    if (ghost) {
        GhostTape tape;
        for (int i = 0; i < 20; ++i) tape.append(Vector3(float(i), 2, 12), Quaternion::identity());
        t.ghost = GhostRun{"MITTENS", 12.0f, tape.steps(), tape.bytes()};
    }
    return t;
}

// Every file of the kept folder with its text.
std::map<std::string, std::string> keptFiles(const Engine& engine) {
    // A folder that can't be opened sets `ec` and yields no entries, so it gives an empty map
    // instead of throwing. A file that can't be read counts as empty text.
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(kepttracks::folder(engine), ec))
        out[e.path().filename().string()] = files::readText(e.path().string()).value_or("");
    return out;
}

// A headless game with one drawn track already kept. `dir` has to stay declared before `engine`,
// whose initializer takes its data folder from it and which is then destroyed first.
struct Game {
    test::TempDir dir;
    Engine engine{EngineConfig{1, dir.file("data")}};
    std::string kept;  // the player's one kept track
    Game() {
        app::PlatformOptions options;
        options.headless = true;
        app::installPlatform(engine, options);
        kept = *kepttracks::keepDrawn(engine, aTrack("SHOEMOUNTAIN_EASY", true), nullptr);
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is handed to a reader.
        std::ofstream(path) << text;
        return path;
    }
};

}  // namespace

TEST(TrackArgument, AFileThatCannotBeRacedIsRefusedInOneLineNamingItAndNothingChanges) {
    Game game;
    const std::string good = aTrack("SHOEMOUNTAIN_EASY", false).toJSON();
    std::string many = "{\"savedPositionsJSON\":[";
    // The `<=` makes one point too many: `kMaxPoints` + 1 = 16385. The count in the next line and
    // the message in the case below spell these numbers out, so they must change with the limit.
    for (size_t i = 0; i <= KeptTrack::kMaxPoints; ++i) many += (i ? ",{" : "{") + std::string("\"x\":1,\"y\":2,\"z\":3}");
    many += "],\"version\":1,\"scene\":\"SHOEMOUNTAIN_EASY\",\"date\":\"\",\"points\":16385,\"length\":0,\"crystals\":0}";
    // A level of the catalogue the game has no scene for yet, if any.
    std::string unbuilt;
    // Takes the first scene that can't be loaded. If every one can, `unbuilt` stays empty and its
    // case is left out.
    for (const CatalogueLevel& l : LevelCatalogue::game().levels())
        for (const std::string* s : {&l.easyScene, &l.hardScene})
            if (unbuilt.empty() && !game.engine.scenes().canLoad(*s)) unbuilt = *s;
    struct Case {
        std::string arg;
        std::string says;  // what follows "ARG: "
    };
    // Each file has one fault. The cut text ends after 60 characters, so the error is at column
    // 61; the replaced `"version":1` is 11 characters long; and the file of blanks must be refused
    // for its size, though it is not JSON either.
    std::vector<Case> cases = {
        {"nowhere.json", "no such file, and no kept track of that name in " + kepttracks::folder(game.engine)},
        {game.write("cut.json", good.substr(0, 60)), "line 1, column 61: not JSON"},
        {game.write("v2.json", std::string(good).replace(good.find("\"version\":1"), 11, "\"version\":2")),
         "/version: 2: made by another version of the game"},
        {game.write("hotseat.json", SavedTrack(makePath(aTrack("", false).points)).toJSON()), "/: no \"version\""},
        {game.write("moon.json", aTrack("MOON_EASY", false).toJSON()), "/scene: \"MOON_EASY\" is no level of this game"},
        {game.write("many.json", many), "/savedPositionsJSON: 16385 points, more than the 16384 a track may have"},
        {game.write("huge.json", std::string(KeptTrack::kMaxFileBytes + 10, ' ')), "4194314 bytes, more than"},
    };
    if (!unbuilt.empty())
        cases.push_back({game.write("unbuilt.json", aTrack(unbuilt, false).toJSON()),
                         "/scene: the level " + unbuilt + " is not in this game yet"});
    const auto before = keptFiles(game.engine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        std::string error, said;
        auto arg = app::readTrackArgument(game.engine.dataDir(), c.arg, error);
        // A refusal may come at either stage. Reading can fail by itself, but whatever it lets
        // through must then be refused by `takeTrackArgument`, which fills the same `error`.
        if (arg) {
            EXPECT_FALSE(app::takeTrackArgument(game.engine, *arg, error, said));
        }
        // `rfind` from position 0 matches only at the start, so an expected text may stop early,
        // as the one for the file size does.
        EXPECT_EQ(error.rfind(c.arg + ": " + c.says, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(keptFiles(game.engine), before) << "nothing kept changed";
        // A refused file must not be left behind as the chosen track either.
        EXPECT_EQ(keys::KeptTrack.read(game.engine.prefs()), "");
    }
}

TEST(TrackArgument, AKeptTrackRacesInPlaceAndAnotherPlayersFileIsKeptAsACopy) {
    Game game;
    std::string error, said;
    // The bare name and the full path must both lead to the same kept track, with no copy made,
    // hence the count of one after the loop.
    for (const std::string& name : {game.kept, kepttracks::pathOf(game.engine, game.kept)}) {
        auto arg = app::readTrackArgument(game.engine.dataDir(), name, error);
        ASSERT_TRUE(arg) << error;
        EXPECT_EQ(arg->keptName, game.kept) << name;
        EXPECT_EQ(app::takeTrackArgument(game.engine, *arg, error, said), game.kept);
        EXPECT_EQ(said, "racing the kept track " + kepttracks::pathOf(game.engine, game.kept) +
                            " (FOOT HILLS EASY: 5 points, 40.2 units, 2 crystals, ghost MITTENS 12.00 s)");
    }
    EXPECT_EQ(kepttracks::list(game.engine).size(), 1u);

    // A friend's file whose ghost is damaged: raced, without the ghost.
    std::string text = aTrack("SHOEMOUNTAIN_DIFFICULT", true).toJSON();
    // 9 is the length of `"MITTENS"` with its quotes. The rest stays valid, so only the ghost is
    // at fault.
    text.replace(text.find("\"MITTENS\""), 9, "\"NOBODY\"");
    const std::string path = game.write("friend.json", text);
    auto arg = app::readTrackArgument(game.engine.dataDir(), path, error);
    ASSERT_TRUE(arg) << error;
    EXPECT_FALSE(arg->keptName);
    auto copy = app::takeTrackArgument(game.engine, *arg, error, said);
    ASSERT_TRUE(copy) << error;
    // The number is 2 although this is the first track kept for this scene: the one from `Game`
    // belongs to another scene.
    EXPECT_EQ(*copy, "shared-SHOEMOUNTAIN_DIFFICULT-000002.json");
    // `said` holds more than one line here; the ghost's warning comes first.
    EXPECT_EQ(said.substr(0, said.find('\n')),
              path + ": /ghost/character: \"NOBODY\" is none of the five cats; the race goes on without the ghost");
    std::string e, g;
    EXPECT_FALSE(kepttracks::read(game.engine, *copy, &e, &g)->ghost);
    EXPECT_EQ(files::readText(path), text) << "the friend's file is only read";
}

TEST(TrackArgument, ExportWritesTheLastDrawnTrackWithItsGhostAndNeverOverAnotherFile) {
    Game game;
    const std::string data = game.engine.dataDir();
    app::Options o;
    o.dataDir = data;
    o.exportTrack = game.dir.file("out.json");
    // With `track` unset the last drawn track is exported. 0 means written, 2 refused.
    ASSERT_EQ(app::exportKeptTrack(o), 0);
    std::string error, ghostError;
    auto out = kepttracks::readFile(*o.exportTrack, &error, &ghostError);
    ASSERT_TRUE(out) << error;
    // Exact comparison works because every coordinate is a whole or a half, which a float holds
    // exactly.
    EXPECT_EQ(out->points, aTrack("SHOEMOUNTAIN_EASY", true).points);
    ASSERT_TRUE(out->ghost);
    EXPECT_EQ(out->ghost->character, "MITTENS");
    EXPECT_EQ(app::exportKeptTrack(o), 0) << "an export is written over by the next";

    const auto before = keptFiles(game.engine);
    const std::string letter = game.write("letter.txt", "Dear Rad Ivo,");
    struct Refused {
        const char* what;
        std::optional<std::string> track;
        std::string to;
    };
    // The first two cases have a bad target and the last two a bad source. `mine.json` doesn't
    // exist, so it is the folder that is refused, not the overwriting.
    const Refused refused[] = {
        {"over a file that is no track", std::nullopt, letter},
        {"into the kept tracks' folder", std::nullopt, kepttracks::pathOf(game.engine, "mine.json")},
        {"a file that is not a kept track", letter, game.dir.file("out2.json")},
        {"a kept track that is not there", std::string("PIKE_EASY-000009.json"), game.dir.file("out3.json")},
    };
    for (const Refused& r : refused) {
        app::Options bad = o;
        bad.track = r.track;
        bad.exportTrack = r.to;
        EXPECT_EQ(app::exportKeptTrack(bad), 2) << r.what;
        EXPECT_EQ(keptFiles(game.engine), before) << r.what;
    }
    EXPECT_EQ(files::readText(letter), "Dear Rad Ivo,");
    // A refused source must not leave even an empty target file behind.
    EXPECT_FALSE(std::filesystem::exists(game.dir.file("out2.json")));

    test::TempDir empty("yarnrace-empty");
    app::Options none;
    none.dataDir = empty.file("data");
    none.exportTrack = empty.file("out.json");
    EXPECT_EQ(app::exportKeptTrack(none), 2) << "nothing kept yet";
}

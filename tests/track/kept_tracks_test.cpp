// Kept tracks: the ghost's poses, the file form and what it refuses, and the
// folder that keeps the last ten of each level scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/storage/Files.h"
#include "track/GhostPoses.h"
#include "track/KeptTrack.h"
#include "track/KeptTracks.h"
#include "track/SavedTrack.h"

using namespace yr;

namespace {

// A small loop with a ghost of a few steps.
KeptTrack smallTrack(const std::string& scene = "SHOEMOUNTAIN_EASY", float ghostTime = 0) {
    KeptTrack t;
    // The second point is the first one with x 10. Tests that replace `{"x":10,` in the JSON text
    // change that point, and the expected messages call it /savedPositionsJSON/1 because the index
    // counts from zero. The last point stops about 0.7 units short of the first.
    t.points = {{0, 1, 0}, {10, 1.5f, 0}, {10, 2, 10}, {0, 1, 10}, {0.5f, 1, 0.5f}};
    t.scene = scene;
    t.date = "2000-01-01T00:00:00Z";
    t.length = KeptTrack::loopLength(t.points);
    t.crystals = 3;
    // A ghostTime of 0, the default, leaves the track without a ghost.
    if (ghostTime > 0) {
        GhostTape tape;
        // The poses are 0.3 units and 2 degrees apart, so the fiftieth stands at x 14.7 with a yaw
        // of 98. The damage cases below count on exactly 50 steps.
        for (int i = 0; i < 50; ++i)
            tape.append(Vector3(float(i) * 0.3f, 1, 0), Quaternion::euler(0, float(i) * 2, 0));
        t.ghost = GhostRun{"SHADE", ghostTime, tape.steps(), tape.bytes()};
    }
    return t;
}

void expectNear(Vector3 a, Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The names come back sorted, since a directory is walked in no fixed order. A folder that cannot
// be opened gives an empty list instead of throwing.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// --- The ghost's poses --------------------------------------------------------------

TEST(GhostPoses, EveryPoseReadsBackToAThousandthOfAUnitAndAHundredthOfADegree) {
    // Steps of a run: driving, a turn through north, a teleport's jump, a
    // dip below the origin and a tilt, each as its own change.
    const GhostPose run[] = {
        {{-12, 8.8f, 3}, Quaternion::euler(0, 90, 0)},    {{-11.6f, 8.81f, 3.1f}, Quaternion::euler(0, 92, 0)},
        {{-11.2f, 8.8f, 3.2f}, Quaternion::euler(0, 359.5f, 0)}, {{-10.8f, 8.8f, 3.3f}, Quaternion::euler(0, 0.7f, 0)},
        {{60, -7.7f, -140}, Quaternion::euler(0, 180, 0)}, {{60.2f, -7.75f, -140.1f}, Quaternion::euler(8, 181, -4)},
    };
    GhostTape tape;
    for (const GhostPose& p : run) tape.append(p.position, p.rotation);
    EXPECT_EQ(tape.steps(), std::size(run));
    // The reader needs the step count beside the bytes; checkGhostPoses below holds the two
    // against each other.
    GhostPlayback read(tape.bytes(), tape.steps());
    for (const GhostPose& want : run) {
        GhostPose got;
        ASSERT_TRUE(read.next(got));
        // The tolerance is a thousandth of a unit for each axis, plus a little for float rounding.
        expectNear(got.position, want.position, 0.0011f);
        EXPECT_LT(Quaternion::angle(got.rotation, want.rotation), 0.02f);
    }
    GhostPose past;
    EXPECT_FALSE(read.next(past)) << "no pose after the last";
    EXPECT_EQ(checkGhostPoses(tape.bytes(), tape.steps()), "");
}

TEST(GhostPoses, ARacerAtSpeedCostsAboutEightBytesAStepAndNothingDrifts) {
    // A minute of steps at 20 units/s round a circle of 30 units.
    GhostTape tape;
    // 3000 steps of 0.02 s make the minute. At 20 units/s each step covers 0.4 units, so the run
    // is 1200 units long, a bit over six laps of the circle, and the yaw passes through full turns
    // on the way.
    const int steps = 3000;
    tape.reserve(steps);
    // Taken after the reserve and compared once the tape is full: an unchanged capacity means the
    // bytes were not moved to a larger buffer during the run.
    const size_t room = tape.bytes().capacity();
    Vector3 last;
    for (int i = 0; i < steps; ++i) {
        const float a = float(i) * 20 * 0.02f / 30;  // radians along the circle
        last = Vector3(30 * std::cos(a), 2 + std::sin(a * 3), 30 * std::sin(a));
        tape.append(last, Quaternion::euler(0, -a * 57.29578f, 0));
    }
    // The limit is 27000 bytes for the minute, one byte a step above the eight in the test's name.
    EXPECT_LE(tape.bytes().size(), size_t(steps) * 9) << tape.bytes().size() << " bytes";
    EXPECT_EQ(tape.bytes().capacity(), room) << "the reserve held the whole minute";
    GhostPlayback read(tape.bytes(), tape.steps());
    GhostPose p;
    // The loop body is empty because only the end matters. The check of the last position needs
    // the failing call to leave p as the last pose read.
    while (read.next(p)) {
    }
    EXPECT_EQ(read.played(), size_t(steps));
    // Errors that added up from step to step would show most at the last pose, so comparing that
    // one alone is enough to reveal drift.
    expectNear(p.position, last, 0.0011f);
}

TEST(GhostPoses, DamagedPosesAreFoundAndSaid) {
    GhostTape tape;
    for (int i = 0; i < 10; ++i) tape.append(Vector3(float(i), 0, 0), Quaternion::identity());
    // The three bytes taken off belong to the tenth pose, so the first nine still read and the
    // message names step 10.
    std::vector<uint8_t> cut(tape.bytes().begin(), tape.bytes().end() - 3);
    EXPECT_EQ(checkGhostPoses(cut, 10), "the poses break off at step 10 of 10");
    // The bytes are whole here and the count is wrong: one too many runs out at step 11, one too
    // few leaves bytes over.
    EXPECT_EQ(checkGhostPoses(tape.bytes(), 11), "the poses break off at step 11 of 11");
    EXPECT_EQ(checkGhostPoses(tape.bytes(), 9), "there is more after the 9 poses it says it holds");
    std::vector<uint8_t> endless(12, 0xff);  // a varint that never ends
    EXPECT_NE(checkGhostPoses(endless, 1), "");
}

TEST(GhostPoses, Base64ReadsBackAndRefusesWhatIsNone) {
    // The sizes cover each remainder of a division by three, and with it each padding: none for 0
    // and 3, two signs for 1, 4 and 31, one for 2 and 5.
    for (size_t n : {0, 1, 2, 3, 4, 5, 31}) {
        std::vector<uint8_t> bytes(n);
        // The values start at 250 and wrap past 255 to 31, 68 and so on, so high and low bytes
        // both occur.
        for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 37 + 250);
        EXPECT_EQ(fromBase64(toBase64(bytes)), bytes) << n;
    }
    EXPECT_EQ(toBase64(std::vector<uint8_t>{'M', 'a'}), "TWE=");
    // In order: a length that is no multiple of four, padding before a letter, a character outside
    // the alphabet, and padding in the middle of the text.
    for (const char* bad : {"TWE", "TW=E", "T!E=", "TWE=TWE="}) EXPECT_FALSE(fromBase64(bad)) << bad;
}

// --- The file form ------------------------------------------------------------------

TEST(KeptTrackFile, AKeptTrackReadsBackWithItsFactsAndGhostAndThePlainReaderTakesItsPoints) {
    const KeptTrack t = smallTrack("PIKE_DIFFICULT", 12.5f);
    const std::string text = t.toJSON();
    // rfind with position 0 looks only at the start of the string, so this asks whether the text
    // begins with the points. The same form is used for the message checks below.
    EXPECT_EQ(text.rfind("{\"savedPositionsJSON\":[{\"x\":0,\"y\":1,\"z\":0},", 0), 0u) << text.substr(0, 80);
    std::string error, ghostError;
    // There are two messages because there are two outcomes: error tells why the whole track was
    // refused, ghostError why only its ghost was dropped.
    const std::optional<KeptTrack> back = KeptTrack::fromJSON(text, &error, &ghostError);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(ghostError, "");
    EXPECT_EQ(back->points, t.points);
    EXPECT_EQ(back->scene, "PIKE_DIFFICULT");
    EXPECT_EQ(back->date, t.date);
    // Compared exactly, so the text must carry enough digits to give the same float back.
    EXPECT_EQ(back->length, t.length);
    EXPECT_EQ(back->crystals, 3);
    ASSERT_TRUE(back->ghost);
    EXPECT_EQ(back->ghost->character, "SHADE");
    EXPECT_EQ(back->ghost->time, 12.5f);
    EXPECT_EQ(back->ghost->steps, t.ghost->steps);
    EXPECT_EQ(back->ghost->poses, t.ghost->poses);
    // The hot seat's and the constellations' reader sees a track file.
    auto plain = SavedTrack::CreateFromJSON(text);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain->savedPositionsJSON, t.points);
}

TEST(KeptTrackFile, ATrackThatCannotBeRacedIsRefusedSayingWhere) {
    const std::string good = smallTrack().toJSON();
    // Changes the first match only. The check on the position matters: if the written form changed
    // and the text were no longer found, the case would otherwise run on an undamaged file.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    std::string many = "{\"savedPositionsJSON\":[";
    // The loop runs up to and including kMaxPoints, which gives 16385 points, one over the limit.
    // The "points" entry says 16385 too, so the count agrees and the limit is what refuses the
    // track.
    for (size_t i = 0; i <= KeptTrack::kMaxPoints; ++i) many += (i ? ",{" : "{") + std::string("\"x\":1,\"y\":2,\"z\":3}");
    many += "],\"version\":1,\"scene\":\"SHOEMOUNTAIN_EASY\",\"date\":\"\",\"points\":16385,\"length\":0,\"crystals\":0}";
    KeptTrack one = smallTrack();
    // The length still belongs to the five points, yet the refusal must speak of the single point.
    one.points.resize(1);
    const std::string onePoint = one.toJSON();
    struct Case {
        const char* what;
        std::string text;
        const char* says;  // the start of the message
    };
    // Apart from the texts built above, each case spoils one thing in a good file. Broken JSON is
    // reported by line and column, anything else by the path of the entry at fault.
    const Case cases[] = {
        {"damaged: cut short", good.substr(0, good.size() / 2), "line 1, column"},
        {"not an object", "[1,2]", "/: expected an object"},
        {"another version", replaced("\"version\":1", "\"version\":2"), "/version: 2: made by another version"},
        {"a plain track file", SavedTrack(makePath(smallTrack().points)).toJSON(), "/: no \"version\""},
        {"no scene", replaced("\"scene\":\"SHOEMOUNTAIN_EASY\",", ""), "/: missing \"scene\""},
        {"a scene that is a path", replaced("SHOEMOUNTAIN_EASY", "../../etc/passwd"), "/scene: \"../../etc/passwd\" is no scene name"},
        {"too many points", many, "/savedPositionsJSON: 16385 points, more than the 16384"},
        {"a point far away", replaced("{\"x\":10,", "{\"x\":1e9,"), "/savedPositionsJSON/1: further than 100000 units"},
        {"a coordinate missing", replaced("{\"x\":10,\"y\":1.5,", "{\"x\":10,"), "/savedPositionsJSON/1: missing \"y\""},
        {"a count that does not match", replaced("\"points\":5", "\"points\":6"), "/points: says 6 but the track has 5"},
        {"one point", onePoint, "/savedPositionsJSON: 1 point, no track to race"},
        {"crystals not a number", replaced("\"crystals\":3", "\"crystals\":\"3\""), "/crystals: expected a whole number"},
    };
    for (const Case& c : cases) {
        // Starts as "unset" so that a refusal which writes no message fails the comparison below.
        std::string error = "unset", ghostError;
        EXPECT_FALSE(KeptTrack::fromJSON(c.text, &error, &ghostError)) << c.what;
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << c.what << ": " << error;
    }
}

TEST(KeptTrackFile, ADamagedGhostLeavesTheTrackRaceableWithoutIt) {
    const KeptTrack t = smallTrack("SHOEMOUNTAIN_EASY", 9.0f);
    const std::string good = t.toJSON();
    const std::string poses = toBase64(t.ghost->poses);
    // Needs no check of its own: when the text is not found, replace throws std::out_of_range and
    // the test fails.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        return s.replace(s.find(from), from.size(), to);
    };
    // The four bytes lie within the last pose, so the break is reported at step 50.
    std::vector<uint8_t> cut(t.ghost->poses.begin(), t.ghost->poses.end() - 4);
    // The last case wraps the ghost in an array. The added "[" makes the text one character
    // longer, so position good.size() is now that of the final brace, and the "]" goes in just
    // before it. This holds only while the ghost is the last entry of the file.
    const std::pair<std::string, const char*> cases[] = {
        {replaced("\"SHADE\"", "\"GARFIELD\""), "/ghost/character: \"GARFIELD\" is none of the five cats"},
        {replaced("\"steps\":50", "\"steps\":70"), "/ghost/poses: the poses break off at step 51 of 70"},
        {replaced("\"steps\":50", "\"steps\":20"), "/ghost/poses: there is more after the 20 poses"},
        {replaced(poses, toBase64(cut)), "/ghost/poses: the poses break off at step 50"},
        {replaced(poses, "not*base64"), "/ghost/poses: not base64 text"},
        {replaced("\"time\":9", "\"time\":0"), "/ghost/time: a won race takes some time"},
        {replaced("\"steps\":50", "\"steps\":9999999"), "/ghost/steps: 9999999 is outside 1 to 180000"},
        {replaced("\"ghost\":{", "\"ghost\":[{").replace(good.size(), 0, "]"), "/ghost: expected an object"},
    };
    for (const auto& [text, says] : cases) {
        std::string error, ghostError;
        const std::optional<KeptTrack> back = KeptTrack::fromJSON(text, &error, &ghostError);
        ASSERT_TRUE(back) << says << ": " << error;
        // The ghost is dropped whole, whichever of its entries is damaged, and the points must
        // come through unchanged.
        EXPECT_FALSE(back->ghost) << says;
        EXPECT_EQ(back->points, t.points);
        EXPECT_EQ(ghostError.rfind(says, 0), 0u) << ghostError;
    }
}

// --- The folder ---------------------------------------------------------------------

TEST(KeptTracks, TheEleventhLoopOfALevelPushesOutItsOldestAndNothingElse) {
    Engine engine;
    const std::string dir = kepttracks::folder(engine);
    std::filesystem::create_directories(dir);
    // What the folder holds besides: another level's track, a shared one of
    // this level, and a file of the player's own.
    ASSERT_TRUE(kepttracks::keepDrawn(engine, smallTrack("PIKE_EASY"), nullptr));
    ASSERT_TRUE(kepttracks::keepShared(engine, smallTrack(), nullptr));
    // This name has no scene and number, so it must neither count towards the ten nor be removed.
    files::writeTextAtomic(dir + "/notes.json", "{}");
    std::vector<std::string> kept;
    for (int i = 0; i < 11; ++i) {
        KeptTrack t = smallTrack();
        t.crystals = i;  // tells them apart
        auto file = kepttracks::keepDrawn(engine, t, nullptr);
        ASSERT_TRUE(file);
        kept.push_back(*file);
    }
    // The other level's track took number 1 and the shared one number 2, so the eleven loops get 3
    // to 13.
    EXPECT_EQ(kept.front(), "SHOEMOUNTAIN_EASY-000003.json") << "numbered over the whole folder";
    EXPECT_EQ(kept.back(), "SHOEMOUNTAIN_EASY-000013.json");
    std::vector<std::string> want = {"PIKE_EASY-000001.json", "notes.json", "shared-SHOEMOUNTAIN_EASY-000002.json"};
    // Starts at 1 to leave out the loop that was pushed out. Ten loops and the three other files
    // remain.
    for (size_t i = 1; i < kept.size(); ++i) want.push_back(kept[i]);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(filesIn(dir), want) << "the first of the eleven went, and only it";
    // The last one is the one just drawn, with its own facts.
    std::string error, ghostError;
    auto last = kepttracks::read(engine, kept.back(), &error, &ghostError);
    ASSERT_TRUE(last) << error;
    // Crystals were set to the loop's index, so the eleventh track has 10.
    EXPECT_EQ(last->crystals, 10);
    const std::string scenes[] = {"SHOEMOUNTAIN_EASY", "SHOEMOUNTAIN_DIFFICULT"};
    // The list also holds a track of another level and a shared one; the answer must be the newest
    // drawn track of the scenes asked for.
    EXPECT_EQ(kepttracks::lastDrawn(kepttracks::list(engine), scenes)->file, kept.back());
}

TEST(KeptTracks, AWonRunIsKeptOnlyWhenItBeatsTheTracksGhost) {
    Engine engine;
    const std::string file = *kepttracks::keepDrawn(engine, smallTrack(), nullptr);
    auto run = [](float time) {
        GhostTape tape;
        tape.append(Vector3(1, 2, 3), Quaternion::identity());
        return GhostRun{"TANK", time, tape.steps(), tape.bytes()};
    };
    // Reads the file again on each call, so it shows what is on disk. It gives 0 both for a track
    // without a ghost and for a file that cannot be read.
    auto ghostTime = [&] {
        std::string e, g;
        auto t = kepttracks::read(engine, file, &e, &g);
        return t && t->ghost ? t->ghost->time : 0.0f;
    };
    struct Step {
        float time;
        kepttracks::BestRun want;
        float previous, kept;
    };
    // The order matters: each step races against the ghost that the steps before it left in the
    // file.
    const Step steps[] = {
        {40.0f, kepttracks::BestRun::Kept, 0.0f, 40.0f},        // the first won run
        {41.0f, kepttracks::BestRun::NotFaster, 40.0f, 40.0f},  // slower
        {40.0f, kepttracks::BestRun::NotFaster, 40.0f, 40.0f},  // as fast is not faster
        {35.5f, kepttracks::BestRun::Kept, 40.0f, 35.5f},
    };
    for (const Step& s : steps) {
        const std::string before = *files::readText(kepttracks::pathOf(engine, file));
        // Starts at -1, a time no step expects, so the 0 of the first run must have been written
        // by the call.
        float previous = -1;
        EXPECT_EQ(kepttracks::keepBestRun(engine, file, run(s.time), &previous, nullptr), s.want) << s.time;
        EXPECT_EQ(previous, s.previous) << s.time;
        EXPECT_EQ(ghostTime(), s.kept) << s.time;
        if (s.want == kepttracks::BestRun::NotFaster) {
            EXPECT_EQ(*files::readText(kepttracks::pathOf(engine, file)), before) << "the file is left as it was";
        }
    }
    // A damaged file is left alone.
    files::writeTextAtomic(kepttracks::pathOf(engine, file), "{\"savedPositionsJSON\":[");
    std::string error;
    // One second would beat the ghost kept so far, so only the damage can be the reason for the
    // failure, and the broken text must stay as it is.
    EXPECT_EQ(kepttracks::keepBestRun(engine, file, run(1.0f), nullptr, &error), kepttracks::BestRun::Failed);
    EXPECT_EQ(*files::readText(kepttracks::pathOf(engine, file)), "{\"savedPositionsJSON\":[");
}

TEST(KeptTracks, ASharedTrackIsKeptOnceAndKeepsTheFasterGhost) {
    Engine engine;
    const auto first = kepttracks::keepShared(engine, smallTrack("SHOEMOUNTAIN_EASY", 30.0f), nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, "shared-SHOEMOUNTAIN_EASY-000001.json");
    // Takes the track and its ghost without checking, so it may only be called for a file known to
    // hold both.
    auto ghostTime = [&](const std::string& file) {
        std::string e, g;
        return kepttracks::read(engine, file, &e, &g)->ghost->time;
    };
    // Only the ghost's time differs from the first copy. The track counts as the same one, and the
    // name of the file already there comes back.
    EXPECT_EQ(kepttracks::keepShared(engine, smallTrack("SHOEMOUNTAIN_EASY", 35.0f), nullptr), first);
    EXPECT_EQ(ghostTime(*first), 30.0f) << "a slower copy of the same track changes nothing";
    EXPECT_EQ(kepttracks::keepShared(engine, smallTrack("SHOEMOUNTAIN_EASY", 25.0f), nullptr), first);
    EXPECT_EQ(ghostTime(*first), 25.0f);
    KeptTrack other = smallTrack("SHOEMOUNTAIN_EASY", 30.0f);
    // Moves one point from x 10 to 11 and leaves the length, scene and date as they were, so the
    // points alone must make it another track with a file of its own.
    other.points[1].x += 1;
    EXPECT_EQ(kepttracks::keepShared(engine, other, nullptr), "shared-SHOEMOUNTAIN_EASY-000002.json");
    EXPECT_EQ(kepttracks::list(engine).size(), 2u);
}

TEST(KeptTracks, OnlyFileNamesOfTheFoldersOwnShapeAreKeptTracks) {
    // The shape is an optional "shared-", a scene name, a dash, digits and ".json". The number
    // need not have six digits, but a folder in front, a further ending, a missing scene or
    // number, a space or a letter among the digits rules a name out.
    const std::pair<const char*, bool> names[] = {
        {"SHOEMOUNTAIN_EASY-000012.json", true}, {"shared-PIKE_EASY-000003.json", true},
        {"CATGOD_EASY-1.json", true},            {"../SHOEMOUNTAIN_EASY-000012.json", false},
        {"tracks/PIKE_EASY-000001.json", false}, {"PIKE_EASY-000001.json.tmp", false},
        {"PIKE_EASY.json", false},               {"-000001.json", false},
        {"PIKE EASY-000001.json", false},        {"PIKE_EASY-00000x.json", false},
    };
    for (auto [name, kept] : names) EXPECT_EQ(kepttracks::entryOf(name).has_value(), kept) << name;
    // The "shared-" prefix is not part of the scene, and the leading zeros are not part of the
    // number.
    EXPECT_EQ(kepttracks::entryOf("shared-PIKE_EASY-000003.json")->scene, "PIKE_EASY");
    EXPECT_EQ(kepttracks::entryOf("shared-PIKE_EASY-000003.json")->number, 3u);
}

TEST(KeptTracks, AFileTooLargeForATrackIsNotEvenRead) {
    Engine engine;
    const std::string path = engine.dataDir() + "/huge.json";
    {
        // The inner block closes the stream, so all bytes are in the file before its size is
        // looked at.
        std::ofstream out(path);
        // One byte over the limit of 4 x 1024 x 1024 = 4194304. Spaces alone are no JSON either,
        // so a message about the size shows that the size was checked before the content.
        out << std::string(KeptTrack::kMaxFileBytes + 1, ' ');
    }
    std::string error, ghostError;
    EXPECT_FALSE(kepttracks::readFile(path, &error, &ghostError));
    EXPECT_EQ(error, "4194305 bytes, more than a track file may have (4 MiB)");
    EXPECT_FALSE(kepttracks::readFile(engine.dataDir() + "/none.json", &error, &ghostError));
    EXPECT_EQ(error, "no such file");
    // The data folder itself exists but is a directory, which must give another message than a
    // missing file.
    EXPECT_FALSE(kepttracks::readFile(engine.dataDir(), &error, &ghostError));
    EXPECT_EQ(error, "not a file");
}

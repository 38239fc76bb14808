// Kept tracks and the ghost, on FOOT HILLS as it ships, played by the
// autopilot through the controller: a closed loop is kept with its facts,
// a kept track races with no drawing, a won run becomes its ghost (a slower
// one does not replace it), the ghost follows the recorded poses step by
// step and touches nothing, an exported file races on a fresh data folder,
// and a bad file is said in one line while the race goes on or draws.
#include <gtest/gtest.h>

#include <filesystem>

#include "LevelRun.h"
#include "app/TrackArgument.h"
#include "game/ModeRules.h"
#include "game/StoredKeys.h"
#include "platform/core/StateHash.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/storage/Files.h"
#include "racer/RaceGhost.h"
#include "support/TempDir.h"
#include "track/KeptTracks.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

constexpr const char* kLevel = "SHOEMOUNTAIN_EASY";
constexpr float kRaceLimit = 200;  // seconds of level time: drawing and the race

RaceGhost* ghostOf(const LevelRun& run) {
    Kitten* k = run.player();
    return k ? k->getComponent<RaceGhost>() : nullptr;
}

bool resultsShown(const LevelRun& run) { return run.autopilot && run.autopilot->race().resultsShown(); }

// Races `kept` (a file in the folder's tracks/) on its level; the run is
// left at its results.
void raceKept(LevelRun& run, const std::string& kept) {
    modes::writeStart(run.engine.prefs(), modes::startKeptTrack(kLevel, kept));
    ASSERT_TRUE(run.load(kLevel));
    run.keepTheLevel();
    ASSERT_TRUE(run.runUntil([&] { return resultsShown(run); }, kRaceLimit));
}

std::optional<KeptTrack> readKept(const Engine& engine, const std::string& file) {
    std::string error, ghostError;
    auto t = kepttracks::read(engine, file, &error, &ghostError);
    EXPECT_TRUE(t) << error;
    EXPECT_EQ(ghostError, "");
    return t;
}

std::string textOf(const Engine& engine, const std::string& file) {
    return files::readText(kepttracks::pathOf(engine, file)).value_or("");
}

// Draws and races FOOT HILLS once with the autopilot (seed 1, which wins):
// the kept track's file, now with the run as its ghost.
std::string drawAndWin(const std::string& dir) {
    LevelRun run(false, dir, 1);
    EXPECT_TRUE(run.load(kLevel));
    run.keepTheLevel();
    EXPECT_TRUE(run.runUntil([&] { return resultsShown(run); }, kRaceLimit));
    EXPECT_EQ(ghostOf(run)->outcome(), RaceGhost::Outcome::Kept);
    return run.yarn()->keptTrackFile();
}

}  // namespace

TEST(KeptTrackRace, AClosedLoopIsKeptWithItsFactsAndAWonRunBecomesItsGhost) {
    test::TempDir dir;
    LevelRun run(false, dir.file("data"), 1);
    ASSERT_TRUE(run.load(kLevel));
    run.keepTheLevel();
    ASSERT_TRUE(run.runUntil([&] { return run.autopilot->loopClosed(); }, 120));
    Yarn& yarn = *run.yarn();
    ASSERT_EQ(kepttracks::list(run.engine).size(), 1u);
    const std::string file = kepttracks::list(run.engine).front().file;
    EXPECT_EQ(file, "SHOEMOUNTAIN_EASY-000001.json");
    EXPECT_EQ(yarn.keptTrackFile(), file);
    std::optional<KeptTrack> kept = readKept(run.engine, file);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->scene, kLevel);
    EXPECT_EQ(kept->points, *yarn.savedPositions) << "the path as the racers race it, closing point included";
    EXPECT_EQ(kept->crystals, yarn.howManyStarStuffCollected);
    EXPECT_EQ(kept->crystals, yarn.howManyStarStuff) << "the autopilot rolls through every crystal";
    EXPECT_NEAR(kept->length, yarn.distanceRolled, 5.0f) << "the loop's length, near what the yarn rolled";
    EXPECT_EQ(kept->date, kFixedDate) << "an engine given no clock dates with the fixed date";
    EXPECT_FALSE(kept->ghost) << "no run yet";

    ASSERT_TRUE(run.runUntil([&] { return resultsShown(run); }, kRaceLimit));
    Kitten& player = *run.player();
    ASSERT_TRUE(player.youWon->activeSelf()) << "seed 1 is a won race";
    const RaceGhost& ghost = *ghostOf(run);
    EXPECT_EQ(ghost.outcome(), RaceGhost::Outcome::Kept);
    kept = readKept(run.engine, file);
    ASSERT_TRUE(kept && kept->ghost);
    EXPECT_EQ(kept->ghost->time, player.playerTime);
    EXPECT_EQ(kept->ghost->character, "LUDO");
    EXPECT_EQ(kept->ghost->poses, ghost.tape().bytes());
    // One pose a step from the racer's release to the end. It may drive from
    // the first step of the count-down's last half second; its clock runs
    // from the end of that half second.
    EXPECT_GE(kept->ghost->seconds(), player.playerTime);
    EXPECT_LE(kept->ghost->seconds(), player.playerTime + 0.52f);
    char said[80];
    std::snprintf(said, sizeof said, "ghost: this run of %.2f s is the track's first ghost", double(player.playerTime));
    EXPECT_NE(std::find(run.messages.begin(), run.messages.end(), said), run.messages.end()) << said;
}

TEST(KeptTrackRace, AKeptTrackRacesWithoutDrawingAndOnlyAFasterWonRunReplacesItsGhost) {
    test::TempDir dir;
    const std::string data = dir.file("data");
    const std::string file = drawAndWin(data);
    ASSERT_FALSE(file.empty());

    // Seed 11 wins on the kept track, slower than the drawn race's 56.84 s.
    LevelRun slower(false, data, 11);
    modes::writeStart(slower.engine.prefs(), modes::startKeptTrack(kLevel, file));
    const std::string before = textOf(slower.engine, file);
    ASSERT_TRUE(slower.load(kLevel));
    slower.keepTheLevel();
    Yarn& yarn = *slower.yarn();
    Kitten& player = *slower.player();
    EXPECT_TRUE(yarn.allYarnUsed) << "no drawing";
    EXPECT_TRUE(yarn.countDown) << "the count-down runs from the level's start";
    ASSERT_NE(yarn.keptTrackRaced(), nullptr);
    EXPECT_EQ(*player.savedPositions, yarn.keptTrackRaced()->points);
    slower.step();
    for (const Ref<Kitten>& k : player.allPlayers)
        EXPECT_EQ(k->savedPositions, player.savedPositions) << k->characterName() << " races the one list";
    ASSERT_TRUE(slower.runUntil([&] { return yarn.raceStart; }, 6));
    EXPECT_NEAR(slower.levelTime(), 4.5f, 0.05f);
    ASSERT_TRUE(slower.runUntil([&] { return resultsShown(slower); }, kRaceLimit));
    ASSERT_TRUE(player.youWon->activeSelf()) << "seed 11 wins here";
    const RaceGhost& ghost = *ghostOf(slower);
    EXPECT_EQ(ghost.outcome(), RaceGhost::Outcome::NotFaster);
    EXPECT_GT(player.playerTime, ghost.previousBest());
    EXPECT_EQ(textOf(slower.engine, file), before) << "the file stays as it was";
    EXPECT_EQ(kepttracks::list(slower.engine).size(), 1u) << "racing a kept track keeps no new one";

    // Seed 2 loses there: nothing is kept, and the autopilot says why.
    LevelRun lost(false, data, 2);
    raceKept(lost, file);
    ASSERT_FALSE(lost.player()->youWon->activeSelf()) << "seed 2 loses here";
    EXPECT_EQ(ghostOf(lost)->outcome(), RaceGhost::Outcome::NotWon);
    EXPECT_EQ(textOf(lost.engine, file), before);
    char said[120];
    std::snprintf(said, sizeof said, "ghost: only a won race is kept; the track's best run of %.2f s stays",
                  double(ghost.previousBest()));
    EXPECT_NE(std::find(lost.messages.begin(), lost.messages.end(), said), lost.messages.end()) << said;

    // The same run against a ghost slower than it replaces that ghost.
    std::optional<KeptTrack> kept = readKept(slower.engine, file);
    kept->ghost->time = player.playerTime + 0.5f;
    const float slowerGhost = kept->ghost->time;
    ASSERT_TRUE(files::writeTextAtomic(kepttracks::pathOf(slower.engine, file), kept->toJSON()));
    LevelRun faster(false, data, 11);
    raceKept(faster, file);
    EXPECT_EQ(faster.player()->playerTime, player.playerTime) << "the same run again";
    EXPECT_EQ(ghostOf(faster)->outcome(), RaceGhost::Outcome::Kept);
    EXPECT_EQ(ghostOf(faster)->previousBest(), slowerGhost);
    kept = readKept(faster.engine, file);
    EXPECT_EQ(kept->ghost->time, faster.player()->playerTime);
    EXPECT_EQ(kept->ghost->poses, ghostOf(faster)->tape().bytes());
}

TEST(KeptTrackRace, TheGhostFollowsTheRecordedPosesStepByStepAndTouchesNothing) {
    test::TempDir dir;
    const std::string data = dir.file("data");
    const std::string file = drawAndWin(data);
    ASSERT_FALSE(file.empty());

    // The poses the file holds, read on their own.
    LevelRun shown(false, data, 3);
    std::optional<KeptTrack> kept = readKept(shown.engine, file);
    ASSERT_TRUE(kept && kept->ghost);
    std::vector<GhostPose> poses;
    GhostPlayback read(kept->ghost->poses, kept->ghost->steps);
    for (GhostPose p; read.next(p);) poses.push_back(p);
    ASSERT_EQ(poses.size(), kept->ghost->steps);

    // Every frame's state but the count of objects, with and without the ghost.
    auto stateOf = [](const Engine& engine) {
        StateHash h;
        engine.hashState(h);
        std::vector<uint64_t> out;
        for (const StateHash::Entry& e : h.entries())
            if (std::string_view(e.part) != "objects") out.push_back(e.hash);
        return out;
    };
    std::vector<std::vector<uint64_t>> withGhost;

    modes::writeStart(shown.engine.prefs(), modes::startKeptTrack(kLevel, file));
    ASSERT_TRUE(shown.load(kLevel));
    shown.keepTheLevel();
    shown.step();
    RaceGhost& ghost = *ghostOf(shown);
    GameObject* g = ghost.ghost();
    ASSERT_NE(g, nullptr);
    // Only a picture: no collider, no racer, out of every ray's way.
    EXPECT_TRUE(g->getComponentsInChildren<Collider>(true).empty());
    EXPECT_EQ(g->getComponentInChildren<Kitten>(true), nullptr);
    EXPECT_EQ(g->getComponentInChildren<Rigidbody>(true), nullptr);
    for (Transform* t : g->transform().children()) EXPECT_EQ(t->gameObject().layer(), layers::IgnoreRaycast);
    EXPECT_TRUE(g->compareTag("Untagged"));
    EXPECT_EQ(shown.player()->allPlayers.size(), 5u);

    int frames = 0, labelHidden = 0, labelShown = 0;
    while (!resultsShown(shown) && shown.levelTime() < kRaceLimit) {
        shown.step();
        withGhost.push_back(stateOf(shown.engine));
        // In every step of the race the ghost takes the pose recorded in the
        // same step of its own, as this race records its own run.
        const size_t steps = ghost.ghostStepsShown();
        ASSERT_EQ(steps, std::min(ghost.tape().steps(), poses.size())) << "frame " << frames;
        if (steps == poses.size()) {
            EXPECT_FALSE(g->activeSelf()) << "its run is over";
            continue;
        }
        ASSERT_TRUE(g->activeSelf());
        const GhostPose& want = poses[steps == 0 ? 0 : steps - 1];
        ASSERT_LT(Vector3::distance(g->transform().position(), want.position), 1e-4f) << "frame " << frames;
        ASSERT_LT(Quaternion::angle(g->transform().rotation(), want.rotation), 0.01f) << "frame " << frames;
        // Its label goes while the ghost is close to the view, not to cover the road.
        GameObject* label = g->findChild("Label");
        const Camera* cam = Camera::main(shown.engine);
        ASSERT_TRUE(label && cam);
        const float seen = Vector3::distance(cam->transform().position(), label->transform().position());
        if (seen < RaceGhost::kLabelNear - 0.5f) {
            EXPECT_FALSE(label->activeSelf()) << "frame " << frames << " at " << seen;
            ++labelHidden;
        } else if (seen > RaceGhost::kLabelNear + 0.5f) {
            EXPECT_TRUE(label->activeSelf()) << "frame " << frames << " at " << seen;
            ++labelShown;
        }
        ++frames;
    }
    EXPECT_GT(ghost.ghostStepsShown(), 1000u) << "it raced";
    EXPECT_GT(labelHidden, 0) << "the ghost came close to the view";
    EXPECT_GT(labelShown, 0);

    // The same race with the ghost switched off steps the same in every frame.
    LevelRun hidden(false, data, 3);
    keys::GhostHidden.write(hidden.engine.prefs(), 1);
    modes::writeStart(hidden.engine.prefs(), modes::startKeptTrack(kLevel, file));
    ASSERT_TRUE(hidden.load(kLevel));
    hidden.keepTheLevel();
    hidden.step();
    EXPECT_EQ(ghostOf(hidden)->ghost(), nullptr) << "switched off";
    for (size_t i = 0; i < withGhost.size(); ++i) {
        hidden.step();
        ASSERT_EQ(stateOf(hidden.engine), withGhost[i]) << "frame " << i << " parts from the race with the ghost";
    }
    EXPECT_TRUE(resultsShown(hidden));
}

TEST(KeptTrackRace, AnExportedTrackRacesWithItsGhostOnAFreshDataFolder) {
    test::TempDir dir;
    const std::string mine = dir.file("mine"), theirs = dir.file("theirs"), shared = dir.file("foot-hills.json");
    const std::string file = drawAndWin(mine);
    app::Options out;
    out.dataDir = mine;
    out.exportTrack = shared;
    ASSERT_EQ(app::exportKeptTrack(out), 0);
    const std::string exported = files::readText(shared).value_or("");

    LevelRun run(false, theirs, 3);
    std::string error, said;
    auto arg = app::readTrackArgument(theirs, shared, error);
    ASSERT_TRUE(arg) << error;
    EXPECT_FALSE(arg->keptName) << "a file from elsewhere";
    auto kept = app::takeTrackArgument(run.engine, *arg, error, said);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(*kept, "shared-SHOEMOUNTAIN_EASY-000001.json");
    EXPECT_NE(said.find("racing the shared track " + shared), std::string::npos) << said;
    EXPECT_EQ(files::readText(shared).value_or(""), exported) << "the shared file is only read";
    modes::writeStart(run.engine.prefs(), modes::startKeptTrack(kLevel, *kept));
    ASSERT_TRUE(run.load(kLevel));
    run.keepTheLevel();
    ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 6));
    run.step();
    const RaceGhost& ghost = *ghostOf(run);
    ASSERT_NE(ghost.ghostRun(), nullptr);
    EXPECT_EQ(ghost.ghostRun()->character, "LUDO");
    EXPECT_TRUE(ghost.ghost()->activeSelf());
    EXPECT_NE(std::find_if(run.messages.begin(), run.messages.end(),
                           [](const std::string& m) { return m.rfind("ghost: racing LUDO's best run of ", 0) == 0; }),
              run.messages.end());
    EXPECT_TRUE(run.runUntil([&] { return resultsShown(run); }, kRaceLimit));
    EXPECT_EQ(kepttracks::list(run.engine).size(), 1u) << "the shared copy only";
    (void)file;
}

TEST(KeptTrackRace, ABadFileAtTheLevelIsOneLineAndThePlayerDrawsOrRacesWithoutTheGhost) {
    test::TempDir dir;
    const std::string data = dir.file("data");
    const std::string file = drawAndWin(data);
    Engine probe(EngineConfig{1, data});
    const std::string good = textOf(probe, file);
    std::optional<KeptTrack> track = readKept(probe, file);
    ASSERT_TRUE(track);
    KeptTrack elsewhere = *track;
    elsewhere.scene = "PIKE_EASY";
    KeptTrack longGhost = *track;
    // A ghost whose run outlasts the level's 75 s clock.
    GhostTape tape;
    for (int i = 0; i < 7000; ++i) tape.append(track->points.front(), Quaternion::identity());
    longGhost.ghost = GhostRun{"LUDO", 139.9f, tape.steps(), tape.bytes()};
    struct Case {
        const char* what;
        std::string text;  // empty: no such file
        bool draws;        // else it races the track without the ghost
        const char* says;
    };
    const Case cases[] = {
        {"gone", "", true, "no such file; the player draws a new track for this race"},
        {"damaged", good.substr(0, good.size() - 40), true, "not JSON"},
        {"another version", std::string(good).replace(good.find("\"version\":1"), 11, "\"version\":7"), true,
         "/version: 7: made by another version"},
        {"a track of another level", elsewhere.toJSON(), true, "/scene: a track of PIKE_EASY, not of SHOEMOUNTAIN_EASY"},
        {"a ghost longer than the race", longGhost.toJSON(), false,
         "/ghost/steps: its run lasts 140.0 s, longer than this race's 75 s; the race goes on without the ghost"},
        {"a damaged ghost", std::string(good).replace(good.find("\"character\":\"LUDO\""), 18, "\"character\":\"REX\""),
         false, "/ghost/character: \"REX\" is none of the five cats; the race goes on without the ghost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelRun run(false, data, 1);
        const std::string path = kepttracks::pathOf(run.engine, file);
        if (c.text.empty())
            std::filesystem::remove(path);
        else
            ASSERT_TRUE(files::writeTextAtomic(path, c.text));
        modes::writeStart(run.engine.prefs(), modes::startKeptTrack(kLevel, file));
        ASSERT_TRUE(run.load(kLevel));
        run.step(2);
        int lines = 0;
        for (const std::string& l : Log::lines())
            if (l.find(path) != std::string::npos) {
                ++lines;
                EXPECT_NE(l.find(c.says), std::string::npos) << l;
            }
        EXPECT_EQ(lines, 1) << "one line naming the file";
        Yarn& yarn = *run.yarn();
        EXPECT_EQ(yarn.allYarnUsed, !c.draws);
        EXPECT_EQ(ghostOf(run)->ghost(), nullptr);
        if (c.draws) {
            EXPECT_EQ(yarn.keptTrackRaced(), nullptr);
        } else {
            ASSERT_TRUE(run.runUntil([&] { return yarn.raceStart; }, 6)) << "the race goes on";
        }
        if (!c.text.empty()) {
            EXPECT_EQ(files::readText(path).value_or(""), c.text) << "the file is left as it was";
        }
        ASSERT_TRUE(files::writeTextAtomic(path, good));
    }
}

// Every level recorded as the autopilot plays it, from the first frame to
// the results, and played back headless: identical every frame; FOOT HILLS
// also with the uneven frame times a window gives; and a replay that
// parts from its recording names the racer and the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "LevelRun.h"
#include "game/LevelCatalogue.h"
#include "platform/math/Random.h"
#include "platform/replay/Replay.h"
#include "support/TempDir.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

constexpr uint64_t kSeed = 1;
// Into the race: the count-down, the release and a stretch of racing, in
// which every racer drives, brakes and leans.
constexpr float kRaceSeconds = 15.0f;

using FrameTimes = std::function<float(long frame)>;

float steady(long) { return LevelRun::kDt; }

// What a window gives: vsync frames that wobble, now and then a slow one,
// and once in a while a stall longer than the engine takes in one frame.
FrameTimes windowLike() {
    auto rng = std::make_shared<Random>(2024);
    return [rng](long frame) {
        if (frame % 997 == 500) return 0.4f;
        if (frame % 61 == 30) return rng->range(0.03f, 0.09f);
        return rng->range(1.0f / 100.0f, 1.0f / 50.0f);
    };
}

struct Recording {
    std::string path;
    long frames = 0;
    long raceStart = -1;  // the frame the stretch counts from
    bool level = true;  // false: the scene has no yarn to draw with, and nothing was played
};

// Records from the first frame until `seconds` into the race, or (at -1)
// until a second after the results show.
Recording recordLevel(const test::TempDir& dir, const std::string& scene, const FrameTimes& dt,
                      float seconds = kRaceSeconds) {
    Recording rec{dir.file(scene + ".yrr")};
    LevelRun run;
    EXPECT_TRUE(run.installed);
    std::string error;
    EXPECT_TRUE(ReplayRecorder::install(run.engine, rec.path, {kSeed, scene, false}, error)) << error;
    EXPECT_TRUE(run.engine.scenes().loadScene(scene));
    float from = -1;  // the level time the stretch counts from
    while (from < 0 || run.levelTime() < from + std::max(seconds, 1.0f)) {
        run.engine.step(dt(rec.frames++));
        if (rec.frames == 1 && !run.yarn()) {
            rec.level = false;
            break;
        }
        if (from < 0 && (seconds < 0 ? run.autopilot->race().resultsShown() : run.autopilot->raceStarted())) {
            from = run.levelTime();
            rec.raceStart = rec.frames;
        }
        // Confirmed results leave for the menu: the level's own frames end here.
        if (run.engine.scenes().hasPendingLoad()) break;
        if (run.levelTime() > 400) {
            ADD_FAILURE() << "the autopilot's race did not get that far";
            break;
        }
    }
    return rec;
}

struct Played {
    long frames = 0;
    std::optional<ReplayPlayer::Difference> difference;
    std::vector<std::string> fields;  // what the last frame's hash covered
};

Played replay(const std::string& path, long at = -1, const std::function<void(Engine&)>& tweak = {}) {
    std::string error;
    auto reader = replay::Reader::open(path, YARNRACE_VERSION, error);
    EXPECT_TRUE(reader) << error;
    if (!reader) return {};
    Engine engine(EngineConfig{reader->header().seed, ""});
    app::PlatformOptions options;
    options.headless = true;
    EXPECT_TRUE(app::installPlatform(engine, options));
    const std::string scene = reader->header().scene;
    ReplayPlayer& player = ReplayPlayer::install(engine, std::move(reader));
    EXPECT_TRUE(engine.scenes().loadScene(scene));
    long frame = 0;
    while (player.nextFrame()) {
        if (++frame == at) tweak(engine);
        engine.step(player.frameTime());
        if (player.difference()) break;
    }
    Played p{player.framesPlayed(), player.difference(), {}};
    StateHash h;
    engine.hashState(h);
    for (const StateHash::Entry& e : h.entries()) p.fields.push_back(StateHash::describe(e));
    return p;
}

Kitten* playerRacer(Engine& engine) {
    GameObject* p = engine.findWithTag("Player");
    return p ? p->getComponent<Kitten>() : nullptr;
}

bool covers(const Played& p, const std::string& field) {
    return std::find(p.fields.begin(), p.fields.end(), field) != p.fields.end();
}

TEST(ReplayLevels, EveryLevelsWholeAutopilotRacePlaysBackIdenticallyEveryFrame) {
    std::vector<std::string> order;
    {
        LevelRun probe;
        ASSERT_TRUE(probe.installed);
        order = probe.engine.scenes().buildOrder();
    }
    int levels = 0;
    for (const std::string& scene : order) {
        SCOPED_TRACE(scene);
        test::TempDir dir;
        const Recording rec = recordLevel(dir, scene, steady, -1);
        if (!rec.level) continue;
        ++levels;
        const Played p = replay(rec.path);
        EXPECT_FALSE(p.difference) << "frame " << p.difference->frame << ": " << p.difference->what;
        EXPECT_EQ(p.frames, rec.frames);
        // The hash walks the racers and the bodies of the real level.
        for (const char* field : {"/Player (Kitten) amountOfCoins", "/Player (Kitten) nextPos",
                                  "/Player (Kitten) sleeping", "/Player (Kitten) collectedElement.name",
                                  "/Player (Rigidbody) velocity", "/Yarn (Rigidbody) position"})
            EXPECT_TRUE(covers(p, field)) << field;
    }
    EXPECT_GE(levels, 1);
}

TEST(ReplayFootHills, UnevenFrameTimesPlayBackIdentically) {
    test::TempDir dir;
    const Recording rec = recordLevel(dir, LevelCatalogue::game().firstLevelScene(), windowLike(), -1);
    const Played p = replay(rec.path);
    EXPECT_FALSE(p.difference) << "frame " << p.difference->frame << ": " << p.difference->what;
    EXPECT_EQ(p.frames, rec.frames);
}

TEST(ReplayFootHills, AReplayThatPartsNamesTheRacerAndTheField) {
    test::TempDir dir;
    const Recording rec = recordLevel(dir, LevelCatalogue::game().firstLevelScene(), steady);
    // A second into the race: racing, and before the player's racer reaches
    // a crate, so the weapon changed there fires nothing either way.
    ASSERT_GT(rec.raceStart, 0);
    const long at = rec.raceStart + 72;
    struct Case {
        const char* what;
        std::function<void(Kitten&)> tweak;
        std::string named;
    } cases[] = {
        {"a coin more", [](Kitten& k) { k.amountOfCoins += 1; }, "/Player (Kitten) amountOfCoins"},
        {"a weapon", [](Kitten& k) { k.collectedElement.name = "MOLOCATCOCKTAIL"; }, "/Player (Kitten) collectedElement.name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Played p = replay(rec.path, at, [&](Engine& e) {
            Kitten* k = playerRacer(e);
            ASSERT_NE(k, nullptr);
            c.tweak(*k);
        });
        ASSERT_TRUE(p.difference);
        EXPECT_EQ(p.difference->frame, at);
        EXPECT_EQ(p.difference->what, c.named);
    }
}

}  // namespace

// The ghost of the best run on a kept track, over a whole race of FOOT HILLS
// as the autopilot wins it: recording the player's pose at every physics
// step into the tape (reserved as the race reserves it), the bytes that
// makes a minute, playing the poses back onto the ghost cat, and whole
// races on the kept track with the ghost shown and switched off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "app/Platform.h"
#include "bots/EveryBot.h"
#include "game/LevelCatalogue.h"
#include "game/ModeRules.h"
#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vr/VrRuntime.h"
#include "racer/Kitten.h"
#include "racer/RaceGhost.h"
#include "support/Allocations.h"
#include "track/KeptTracks.h"
#include "track/Yarn.h"

using namespace yr;

namespace {

constexpr float kDt = 1.0f / 72.0f;
constexpr float kRaceLimit = 300;  // seconds of level time

// FOOT HILLS played by the autopilot in a data folder of its own.
struct Level {
    Engine engine;
    std::unique_ptr<bots::Autopilot> autopilot;

    Level(const std::string& dataDir, uint64_t seed) : engine(EngineConfig{seed, dataDir}) {
        Log::setEcho(false);
        app::PlatformOptions options;
        options.headless = true;
        app::installPlatform(engine, options);
        auto backend = std::make_unique<ScriptedController>();
        ScriptedController& pad = *backend;
        VrRuntime::of(engine).setBackend(std::move(backend));
        autopilot = std::make_unique<bots::Autopilot>(pad);
    }
    bool load() { return engine.scenes().loadScene(LevelCatalogue::game().firstLevelScene()); }
    bool over() const { return autopilot->bots.level.race().resultsShown(); }
    RaceGhost* ghost() {
        GameObject* y = engine.find("Yarn");
        Yarn* yarn = y ? y->getComponent<Yarn>() : nullptr;
        GameObject* k = yarn ? yarn->kitten.get() : nullptr;
        return k ? k->getComponent<RaceGhost>() : nullptr;
    }
};

// Once per run of the program: a drawn and won race whose run is now the
// kept track's ghost.
struct WonTrack {
    std::string dataDir, file;
    std::vector<GhostPose> poses;
    size_t reserveSteps = 0;
    bool ready = false;

    WonTrack() {
        dataDir = (std::filesystem::temp_directory_path() / ("yarnrace-ghost-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dataDir);
        Level level(dataDir, 1);
        if (!level.load()) return;
        while (!level.over() && level.engine.time().timeSinceLevelLoad() < kRaceLimit) level.engine.step(kDt);
        RaceGhost* ghost = level.ghost();
        GameObject* y = level.engine.find("Yarn");
        if (!level.over() || !ghost || ghost->outcome() != RaceGhost::Outcome::Kept || !y) return;
        file = y->getComponent<Yarn>()->keptTrackFile();
        GhostPlayback read(ghost->tape().bytes(), ghost->tape().steps());
        for (GhostPose p; read.next(p);) poses.push_back(p);
        const Kitten* k = ghost->getComponent<Kitten>();
        reserveSteps = size_t((k->levelTimeComplete + 30) / Time::kFixedDeltaTime);
        ready = poses.size() == ghost->tape().steps();
    }
    ~WonTrack() {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    static WonTrack& get() {
        static WonTrack t;
        return t;
    }
};

using Counter = benchmark::Counter;

// Every pose of the race appended, as the racer's physics steps append them.
void BM_GhostRecordWholeRace(benchmark::State& state) {
    WonTrack& won = WonTrack::get();
    if (!won.ready) {
        state.SkipWithError("the race was not won and kept");
        return;
    }
    uint64_t allocations = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GhostTape tape;
        tape.reserve(won.reserveSteps);
        state.ResumeTiming();
        const bench::AllocationWatch watch;
        for (const GhostPose& p : won.poses) tape.append(p.position, p.rotation);
        allocations += watch.count();
        bytes = tape.bytes().size();
        benchmark::DoNotOptimize(tape.bytes().data());
    }
    const double steps = double(won.poses.size());
    const double minutes = steps * Time::kFixedDeltaTime / 60;
    state.counters["steps"] = steps;
    state.counters["ns/step"] = Counter(steps * 1e-9, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["bytes/step"] = double(bytes) / steps;
    state.counters["KB/minute"] = double(bytes) / 1024 / minutes;
    state.counters["allocs/step"] = double(allocations) / double(state.iterations()) / steps;
}
BENCHMARK(BM_GhostRecordWholeRace)->Unit(benchmark::kMicrosecond);

// Every pose of the run read back and put on the ghost cat, as each physics
// step of a race against it does.
void BM_GhostPlaybackWholeRace(benchmark::State& state) {
    WonTrack& won = WonTrack::get();
    if (!won.ready) {
        state.SkipWithError("the race was not won and kept");
        return;
    }
    Level level(won.dataDir, 3);
    modes::writeStart(level.engine.prefs(), modes::startKeptTrack(LevelCatalogue::game().firstLevelScene(), won.file));
    if (!level.load()) {
        state.SkipWithError("the level did not load");
        return;
    }
    for (int i = 0; i < 10; ++i) level.engine.step(kDt);
    RaceGhost* ghost = level.ghost();
    const GhostRun* run = ghost ? ghost->ghostRun() : nullptr;
    GameObject* cat = ghost ? ghost->ghost() : nullptr;
    if (!run || !cat) {
        state.SkipWithError("no ghost in the race on the kept track");
        return;
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const bench::AllocationWatch watch;
        GhostPlayback playback(run->poses, run->steps);
        for (GhostPose p; playback.next(p);) cat->transform().setPositionAndRotation(p.position, p.rotation);
        allocations += watch.count();
    }
    const double steps = double(run->steps);
    state.counters["steps"] = steps;
    state.counters["ns/step"] = Counter(steps * 1e-9, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["allocs/step"] = double(allocations) / double(state.iterations()) / steps;
}
BENCHMARK(BM_GhostPlaybackWholeRace)->Unit(benchmark::kMicrosecond);

// A whole race on the kept track from its first frame to its results, the
// ghost shown (0) or switched off (1) on the settings page: the frames'
// time and allocations.
void BM_KeptTrackRace(benchmark::State& state) {
    WonTrack& won = WonTrack::get();
    if (!won.ready) {
        state.SkipWithError("the race was not won and kept");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double seconds = 0;
    long frames = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        Level level(won.dataDir, 3);
        keys::GhostHidden.write(level.engine.prefs(), int(state.range(0)));
        modes::writeStart(level.engine.prefs(),
                          modes::startKeptTrack(LevelCatalogue::game().firstLevelScene(), won.file));
        if (!level.load()) {
            state.SkipWithError("the level did not load");
            return;
        }
        double one = 0;
        while (!level.over() && level.engine.time().timeSinceLevelLoad() < kRaceLimit) {
            const bench::AllocationWatch watch;
            const auto t0 = Clock::now();
            level.engine.step(kDt);
            one += std::chrono::duration<double>(Clock::now() - t0).count();
            allocations += watch.count();
            ++frames;
        }
        if (!level.over()) {
            state.SkipWithError("the race did not end");
            return;
        }
        state.SetIterationTime(one);
        seconds += one;
    }
    state.SetLabel(state.range(0) ? "ghost switched off" : "ghost shown");
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["us/frame"] = seconds / double(frames) * 1e6;
    state.counters["allocs/frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_KeptTrackRace)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

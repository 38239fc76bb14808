// What a replay adds to a frame of the first level as it ships, racing (the
// racers released, every body awake): taking the state hash, and a recorded
// frame written to its file. And what reading costs for frames that claim
// the reader's limit of entries while holding a few: it follows what they
// hold.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "game/LevelCatalogue.h"
#include "bots/EveryBot.h"
#include "app/Platform.h"
#include "platform/core/Log.h"
#include "platform/core/StateHash.h"
#include "platform/replay/Replay.h"
#include "platform/vr/VrRuntime.h"

using namespace yr;

namespace {

constexpr float kDt = 1.0f / 72.0f;

// FOOT HILLS a second after the race started, as the autopilot plays it.
struct Racing {
    Engine engine;
    std::unique_ptr<bots::Autopilot> autopilot;
    bool ready = false;

    Racing() {
        Log::setEcho(false);
        app::PlatformOptions options;
        options.headless = true;
        app::installPlatform(engine, options);
        auto backend = std::make_unique<ScriptedController>();
        ScriptedController& pad = *backend;
        VrRuntime::of(engine).setBackend(std::move(backend));
        autopilot = std::make_unique<bots::Autopilot>(pad);
        if (!engine.scenes().loadScene(LevelCatalogue::game().firstLevelScene())) return;
        while (!autopilot->bots.level.raceStarted() && engine.time().timeSinceLevelLoad() < 150) engine.step(kDt);
        for (int i = 0; i < 72; ++i) engine.step(kDt);
        ready = autopilot->bots.level.raceStarted();
    }
};

void BM_FootHillsStateHash(benchmark::State& state) {
    Racing level;
    if (!level.ready) {
        state.SkipWithError("the race did not start");
        return;
    }
    StateHash h;
    for (auto _ : state) {
        level.engine.hashState(h);
        benchmark::DoNotOptimize(h.total());
    }
    state.counters["fields"] = double(h.entries().size());
    state.counters["objects"] = double(level.engine.objectCount());
}
BENCHMARK(BM_FootHillsStateHash)->Unit(benchmark::kMicrosecond);

// A racing frame's record: its controls and field digests compared with the
// frame before, encoded, appended and handed to the system.
void BM_FootHillsReplayFrameWrite(benchmark::State& state) {
    Racing level;
    if (!level.ready) {
        state.SkipWithError("the race did not start");
        return;
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("yarnrace-bench-" + std::to_string(::getpid()) + ".yrr")).string();
    std::string error;
    auto writer = replay::Writer::create(path, replay::Header{}, error);
    if (!writer) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Two racing frames in turn, so every frame differs from the one before.
    replay::Frame frames[2];
    StateHash h;
    for (replay::Frame& f : frames) {
        level.engine.step(kDt);
        f.frameTime = kDt;
        f.controls = replay::Controls::capture(VrRuntime::of(level.engine).sampledFrame(), Input::of(level.engine));
        level.engine.hashState(h);
        f.hash = h.total();
        for (const StateHash::Entry& e : h.entries()) f.digests.push_back(StateHash::digest(e.hash));
    }
    long n = 0;
    for (auto _ : state) writer->write(frames[n++ & 1]);
    state.counters["bytes/frame"] = double(writer->bytes()) / double(writer->frames());
    writer.reset();
    std::filesystem::remove(path);
}
BENCHMARK(BM_FootHillsReplayFrameWrite)->Unit(benchmark::kMicrosecond);

// 150 frames, each claiming the reader's limit of 2^24 field digests but
// writing two of them, read from a file.
void BM_ReplayReadFramesClaimingTheLimit(benchmark::State& state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("yarnrace-bench-claims-" + std::to_string(::getpid()) + ".yrr"))
            .string();
    std::string error;
    replay::Header header;
    header.gameVersion = YARNRACE_VERSION;
    {
        auto writer = replay::Writer::create(path, header, error);
        if (!writer) {
            state.SkipWithError(error.c_str());
            return;
        }
        replay::Frame f;
        f.frameTime = kDt;
        f.digests = {1, 2};
        f.zerosAfter = replay::kMaxEntries - 2;
        for (int i = 0; i < 150; ++i) {
            f.digests[1] = uint16_t(i + 1);
            writer->write(f);
        }
    }
    long frames = 0;
    for (auto _ : state) {
        auto reader = replay::Reader::open(path, YARNRACE_VERSION, error);
        replay::Frame f;
        while (reader && reader->next(f)) ++frames;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReplayReadFramesClaimingTheLimit)->Unit(benchmark::kMicrosecond);

}  // namespace

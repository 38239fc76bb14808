// The cup's scenes between races, as they ship: a frame of the standings
// (the countdown ticking, the previews turning) and of the cup's end (the
// credits turning, the Rad Ivo blinking, the right hand sweeping over the
// panel and its "BACK" without clicking), logic and physics without
// rendering, with the heap allocations of those frames ("allocs/frame"),
// which must stay at none; and each scene's load to the end of its first
// frame in a fresh engine, the first of the run on its own ("first ms"),
// since it also makes the pictures and meshes made once a run.
//
// A standings scene moves on after ten seconds and the cup's end after 142,
// so each is loaded again, untimed, before it would.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/Platform.h"
#include "game/LevelCatalogue.h"
#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/vr/ScriptedController.h"
#include "platform/vr/VrRuntime.h"
#include "support/Allocations.h"

using namespace yr;

namespace {

constexpr float kDt = 1.0f / 72.0f;

struct CupScene {
    Engine engine;
    ScriptedController* pad = nullptr;
    bool ready = false;

    explicit CupScene(const std::string& scene) {
        Log::setEcho(false);
        app::PlatformOptions options;
        options.headless = true;
        if (!app::installPlatform(engine, options)) return;
        auto backend = std::make_unique<ScriptedController>();
        pad = backend.get();
        pad->hand(Hand::Right).connected = true;
        VrRuntime::of(engine).setBackend(std::move(backend));
        PreferenceStore& p = engine.prefs();
        // Halfway through a cup: the standings after PIKE LAKE, a silver at the end.
        keys::PrevLevel.write(p, 2);
        const float points[] = {14, 9, 21, 17, 6};
        for (size_t i = 0; i < 5; ++i) keys::cupScores()[i].write(p, points[i]);
        keys::SelectedCat.write(p, 3);
        keys::CurrentAward.write(p, keys::kSilver);
        ready = engine.scenes().loadScene(scene);
    }
    // The hand drifts across the middle panel: left to right in a second,
    // one of three heights a second, over the texts and the button.
    void sweep(long frame) {
        const float t = float(frame % 72) / 72.0f;
        const float row = float((frame / 72) % 3);
        pad->hand(Hand::Right).orientation = Vector3(-4 + 10 * row, -20 + 40 * t, 0);
    }
};

void sceneFrame(benchmark::State& state, const std::string& scene, float reloadAfter) {
    CupScene s(scene);
    if (!s.ready) {
        state.SkipWithError("the scene did not load");
        return;
    }
    long frame = 0;
    // A second and a half of the scene: its start, a sweep's first pass, and
    // the first credit page, at which a fresh engine's list of delayed calls
    // takes its room (once an engine; the game's lives through every scene).
    auto settle = [&] {
        for (int i = 0; i < 108; ++i) s.sweep(frame++), s.engine.step(kDt);
    };
    settle();
    uint64_t allocations = 0;
    long reloads = 0;
    for (auto _ : state) {
        if (s.engine.time().timeSinceLevelLoad() > reloadAfter) {
            state.PauseTiming();
            s.engine.scenes().loadScene(scene);
            settle();
            ++reloads;
            state.ResumeTiming();
        }
        s.sweep(frame++);
        bench::AllocationWatch watch;
        s.engine.step(kDt);
        allocations += watch.count();
    }
    if (s.engine.scenes().activeScene().name != scene) state.SkipWithError("the scene moved on");
    state.counters["allocs/frame"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    state.counters["reloads"] = double(reloads);
}

void BM_CupStandingsFrame(benchmark::State& state) {
    sceneFrame(state, LevelCatalogue::game().cupStandingsScene(), 9.0f);
}
void BM_CupEndFrame(benchmark::State& state) { sceneFrame(state, LevelCatalogue::game().cupEndScene(), 138.0f); }

// From the scene's document to the end of its first frame, each time in a
// fresh engine.
void sceneLoad(benchmark::State& state, const std::string& scene, double& firstMs) {
    using Clock = std::chrono::steady_clock;
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<CupScene>(scene);
        state.ResumeTiming();
        const auto began = Clock::now();
        s->engine.step(kDt);
        if (firstMs < 0) firstMs = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
        objects = s->engine.objectCount();
        state.PauseTiming();
        if (s->engine.scenes().activeScene().name != scene) state.SkipWithError("the scene did not load");
        s.reset();
        state.ResumeTiming();
    }
    state.counters["first ms"] = firstMs;
    state.counters["objects"] = double(objects);
}

void BM_CupStandingsLoad(benchmark::State& state) {
    static double first = -1;
    sceneLoad(state, LevelCatalogue::game().cupStandingsScene(), first);
}
void BM_CupEndLoad(benchmark::State& state) {
    static double first = -1;
    sceneLoad(state, LevelCatalogue::game().cupEndScene(), first);
}

}  // namespace

BENCHMARK(BM_CupStandingsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CupEndFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CupStandingsLoad)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CupEndLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

// The hot seat's scenes between races, as they ship: a frame of the
// hand-over and of the result (logic and physics, no rendering) with the
// right hand sweeping over the panel and its "BACK" without clicking, and
// each scene's load. Frames report their heap allocations ("allocs/frame"),
// which must stay at none.
#include <benchmark/benchmark.h>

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

struct BetweenRaces {
    Engine engine;
    ScriptedController* pad = nullptr;

    BetweenRaces() {
        Log::setEcho(false);
        app::PlatformOptions options;
        options.headless = true;
        app::installPlatform(engine, options);
        auto backend = std::make_unique<ScriptedController>();
        pad = backend.get();
        pad->hand(Hand::Right).connected = true;
        VrRuntime::of(engine).setBackend(std::move(backend));
        keys::MULTIPLAYER.write(engine.prefs(), keys::kPlayer2DrivesPlayer1);
        keys::MP_P1_SCORE.write(engine.prefs(), 9);
        keys::MP_P2_SCORE.write(engine.prefs(), 14);
    }
    // The hand drifts across the panel: left to right in a second, one of
    // three heights a second, over the text and the button.
    void sweep(long frame) {
        const float t = float(frame % 72) / 72.0f;
        const float row = float((frame / 72) % 3);
        pad->hand(Hand::Right).orientation = Vector3(-8 + 10 * row, -25 + 50 * t, 0);
    }
};

void sceneFrame(benchmark::State& state, const std::string& scene) {
    BetweenRaces s;
    if (!s.engine.scenes().loadScene(scene)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    long frame = 0;
    for (; frame < 216; ++frame) {  // a sweep first: the line and the ray stacks take their room
        s.sweep(frame);
        s.engine.step(kDt);
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        s.sweep(frame++);
        bench::AllocationWatch watch;
        s.engine.step(kDt);
        allocations += watch.count();
    }
    if (s.engine.scenes().activeScene().name != scene) state.SkipWithError("the sweep pressed something");
    state.counters["allocs/frame"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}

void BM_HandOverFrame(benchmark::State& state) { sceneFrame(state, LevelCatalogue::game().hotSeatHandOverScene()); }
void BM_HotSeatResultFrame(benchmark::State& state) { sceneFrame(state, LevelCatalogue::game().hotSeatEndScene()); }

// From the load to the end of the scene's first frame.
void sceneLoad(benchmark::State& state, const std::string& scene) {
    BetweenRaces s;
    for (auto _ : state) {
        s.engine.scenes().loadScene(scene);
        s.engine.step(kDt);
    }
    if (s.engine.scenes().activeScene().name != scene) state.SkipWithError("the scene did not load");
}

void BM_HandOverLoad(benchmark::State& state) { sceneLoad(state, LevelCatalogue::game().hotSeatHandOverScene()); }
void BM_HotSeatResultLoad(benchmark::State& state) { sceneLoad(state, LevelCatalogue::game().hotSeatEndScene()); }

}  // namespace

BENCHMARK(BM_HandOverFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HotSeatResultFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandOverLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HotSeatResultLoad)->Unit(benchmark::kMillisecond);

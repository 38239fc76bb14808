// FOOT HILLS HARD as it ships, racing: the ghost cat crawling and laying its
// trail, the mushroom swarm wandering, ramps, teleports and the kill zone
// waiting for visitors; and the same race with 20 slick patches lying on the
// drawn loop, every one a contact the racers run into. Logic and physics,
// no rendering; "allocs/frame" counts heap allocations per frame.
#include <benchmark/benchmark.h>

#include "app/Platform.h"
#include "bots/EveryBot.h"
#include "objects/monocatBottle.h"
#include "objects/monocatCattail.h"
#include "racer/Kitten.h"
#include "platform/core/Log.h"
#include "platform/vr/VrRuntime.h"
#include "support/Allocations.h"
#include "track/Yarn.h"

using namespace yr;

namespace {

constexpr float kDt = 1.0f / 72.0f;
constexpr const char* kLevel = "SHOEMOUNTAIN_DIFFICULT";

struct HardLevel {
    Engine engine;
    std::unique_ptr<bots::Autopilot> autopilot;
    float raceStart = 0;

    HardLevel() {
        Log::setEcho(false);
        app::PlatformOptions options;
        options.headless = true;
        app::installPlatform(engine, options);
        auto backend = std::make_unique<ScriptedController>();
        ScriptedController* pad = backend.get();
        VrRuntime::of(engine).setBackend(std::move(backend));
        autopilot = std::make_unique<bots::Autopilot>(*pad);
    }
    Yarn* yarn() {
        GameObject* y = engine.find("Yarn");
        return y ? y->getComponent<Yarn>() : nullptr;
    }
    // A fresh level played by the autopilot to the race start, with
    // `slicks` patches that do not shrink spread along the drawn loop.
    bool race(int slicks) {
        if (!engine.scenes().loadScene(kLevel)) return false;
        for (int i = 0; i < 120 * 72; ++i) {
            engine.step(kDt);
            if (Yarn* y = yarn(); y && y->raceStart) break;
        }
        Yarn* y = yarn();
        if (!y || !y->raceStart) return false;
        raceStart = engine.time().timeSinceLevelLoad();
        GameObject* bottle = engine.find("Player")->getComponent<Kitten>()->monocatBottlePrefab.get();
        GameObject* slick = bottle ? bottle->getComponent<monocatBottle>()->Slick.get() : nullptr;
        if (slicks > 0 && !slick) return false;
        const std::vector<Vector3>& path = *y->savedPositions;
        for (int i = 0; i < slicks; ++i) {
            const Vector3 at = path[(size_t(i) * path.size()) / size_t(slicks) + 5] - Vector3(0, 0.5f, 0);
            GameObject& patch = engine.instantiate(*slick, at, Quaternion::identity());
            patch.getComponent<monocatCattail>()->timer = 1e6f;
        }
        return true;
    }
};

void raceFrames(benchmark::State& state, int slicks) {
    HardLevel level;
    if (!level.race(slicks)) {
        state.SkipWithError("the race did not start");
        return;
    }
    long restarts = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        if (level.engine.time().timeSinceLevelLoad() > level.raceStart + 20) {
            state.PauseTiming();
            ++restarts;
            if (!level.race(slicks)) state.SkipWithError("the race did not start again");
            state.ResumeTiming();
        }
        bench::AllocationWatch watch;
        level.engine.step(kDt);
        allocations += watch.count();
    }
    state.counters["objects"] = double(level.engine.objectCount());
    state.counters["restarts"] = double(restarts);
    state.counters["allocs/frame"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}

// The first 20 s of the race.
void BM_FootHillsHardRaceFrame(benchmark::State& state) { raceFrames(state, int(state.range(0))); }
BENCHMARK(BM_FootHillsHardRaceFrame)->Arg(0)->Arg(20)->ArgName("slicks")->Unit(benchmark::kMicrosecond);

}  // namespace

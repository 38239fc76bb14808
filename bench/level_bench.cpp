// The first level as it ships: a frame of its drawing phase (logic and
// physics, no rendering) with the autopilot at the controller and a path of
// 2,000 points, a frame of the count-down that follows the autopilot's loop,
// and the autopilot's planning of its loop (whole races are measured in
// race_bench.cpp). Every frame benchmark reports the heap allocations its
// frames make ("allocs/frame").
#include <benchmark/benchmark.h>

#include "game/LevelCatalogue.h"
#include "bots/EveryBot.h"
#include "app/Platform.h"
#include "platform/core/Log.h"
#include "platform/vr/VrRuntime.h"
#include "support/Allocations.h"
#include "racer/Kitten.h"
#include "track/Yarn.h"

#include <algorithm>

using namespace yr;

namespace {

constexpr float kDt = 1.0f / 72.0f;

struct FootHills {
    Engine engine;
    ScriptedController* pad = nullptr;
    std::unique_ptr<bots::Autopilot> autopilot;

    FootHills() {
        Log::setEcho(false);
        app::PlatformOptions options;
        options.headless = true;
        app::installPlatform(engine, options);
        auto backend = std::make_unique<ScriptedController>();
        pad = backend.get();
        VrRuntime::of(engine).setBackend(std::move(backend));
        autopilot = std::make_unique<bots::Autopilot>(*pad);
    }
    Yarn* yarn() {
        GameObject* y = engine.find("Yarn");
        return y ? y->getComponent<Yarn>() : nullptr;
    }
    // A fresh level a second into drawing, with 2,000 points recorded
    // between its first point and its latest ones (far off, so the yarn's
    // own rolling still closes the loop in the end).
    bool restart() {
        if (!engine.scenes().loadScene(LevelCatalogue::game().firstLevelScene())) return false;
        for (int i = 0; i < 72; ++i) engine.step(kDt);
        Yarn* y = yarn();
        if (!y || !autopilot->bots.level.drawing() || y->savedPositions->size() < 3) return false;
        auto& path = *y->savedPositions;
        std::vector<Vector3> filler;
        for (int i = 0; i < 2000; ++i) filler.push_back({-500.0f + 0.5f * float(i), 2, -300});
        path.insert(path.begin() + 1, filler.begin(), filler.end());
        return true;
    }
    // A fresh level played by the autopilot until `reached` holds (at most
    // two minutes of game time).
    template <class Done>
    bool playUntil(Done reached) {
        if (!engine.scenes().loadScene(LevelCatalogue::game().firstLevelScene())) return false;
        for (int i = 0; i < 120 * 72; ++i) {
            engine.step(kDt);
            if (Yarn* y = yarn(); y && reached(*y)) return true;
        }
        return false;
    }
};

// Steps `level` under the benchmark's timer, setting it up again with
// `restart` whenever `over` says the phase has ended; reports allocations
// and restarts.
template <class Restart, class Over>
void runPhase(benchmark::State& state, FootHills& level, Restart restart, Over over) {
    if (!restart()) {
        state.SkipWithError("the level did not reach the phase");
        return;
    }
    long restarts = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        if (over()) {
            state.PauseTiming();
            ++restarts;
            if (!restart()) state.SkipWithError("the level did not reach the phase again");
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

void BM_FootHillsDrawingFrame(benchmark::State& state) {
    FootHills level;
    runPhase(state, level, [&] { return level.restart(); }, [&] { return !level.autopilot->bots.level.drawing(); });
}
BENCHMARK(BM_FootHillsDrawingFrame)->Unit(benchmark::kMicrosecond);

// From the loop's closing to the race start: the marks, the racers released.
void BM_FootHillsCountDownFrame(benchmark::State& state) {
    FootHills level;
    runPhase(
        state, level, [&] { return level.playUntil([](Yarn& y) { return y.countDown; }); },
        [&] { return !level.yarn()->countDown; });
}
BENCHMARK(BM_FootHillsCountDownFrame)->Unit(benchmark::kMicrosecond);

// From the scene document to the end of the level's first frame. A first
// load builds in a fresh engine, so it pays for everything made once per run
// (generated textures, board art, parsed prefabs); a reload is the same
// level loaded again in the same run.
void loadBenchmark(benchmark::State& state, const std::string& scene, bool reload) {
    uint64_t allocations = 0;
    std::unique_ptr<FootHills> level;
    if (reload) {
        level = std::make_unique<FootHills>();
        level->engine.scenes().loadScene(scene);
        level->engine.step(kDt);
    }
    for (auto _ : state) {
        if (!reload) {
            state.PauseTiming();
            level.reset();
            level = std::make_unique<FootHills>();
            state.ResumeTiming();
        }
        bench::AllocationWatch watch;
        level->engine.scenes().loadScene(scene);
        level->engine.step(kDt);
        allocations += watch.count();
    }
    state.SetLabel(scene);
    state.counters["objects"] = double(level->engine.objectCount());
    state.counters["allocs"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}

void BM_FootHillsLoad(benchmark::State& state) {
    loadBenchmark(state, LevelCatalogue::game().firstLevelScene(), state.range(0) == 1);
}
BENCHMARK(BM_FootHillsLoad)->Arg(0)->Arg(1)->ArgName("reload")->Unit(benchmark::kMillisecond);

// The levels after FOOT HILLS loaded the same way: the catalogue's level
// `level` (its menu order) at EASY or HARD.
void BM_LevelLoad(benchmark::State& state) {
    const auto& levels = LevelCatalogue::game().levels();
    const size_t level = size_t(state.range(0));
    if (level >= levels.size()) {
        state.SkipWithError("no such level in the catalogue");
        return;
    }
    loadBenchmark(state, state.range(1) ? levels[level].hardScene : levels[level].easyScene, state.range(2) == 1);
}
BENCHMARK(BM_LevelLoad)
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}, {0, 1}})
    ->ArgNames({"level", "hard", "reload"})
    ->Unit(benchmark::kMillisecond);

// The Rad Ivo's level, the cup's last, loaded the same way.
void BM_FinalLevelLoad(benchmark::State& state) {
    loadBenchmark(state, LevelCatalogue::game().finalLevel().scene, state.range(0) == 1);
}
BENCHMARK(BM_FinalLevelLoad)->Arg(0)->Arg(1)->ArgName("reload")->Unit(benchmark::kMillisecond);

// The constellations, by their place on the menu's constellation page.
void BM_ConstellationLoad(benchmark::State& state) {
    const auto& figures = LevelCatalogue::game().constellations();
    if (size_t(state.range(0)) >= figures.size()) {
        state.SkipWithError("no such figure in the catalogue");
        return;
    }
    loadBenchmark(state, figures[size_t(state.range(0))].scene, state.range(1) == 1);
}
BENCHMARK(BM_ConstellationLoad)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->ArgNames({"figure", "reload"})
    ->Unit(benchmark::kMillisecond);

void BM_FootHillsPlanLoop(benchmark::State& state) {
    FootHills level;
    if (!level.restart()) {
        state.SkipWithError("the level did not start drawing");
        return;
    }
    Yarn& yarn = *level.yarn();
    std::vector<Vector2> crystals;
    for (GameObject* c : level.engine.findObjectsWithTag("Coin"))
        crystals.push_back({c->transform().position().x, c->transform().position().z});
    const Vector3 start = yarn.savedPositions->front();
    size_t corners = 0, obstacles = 0;
    for (auto _ : state) {
        const std::vector<bots::GroundCircle> circles = bots::groundObstacles(level.engine, yarn.gameObject());
        const bots::LoopPlan plan = bots::planLoop({start.x, start.z}, crystals, circles);
        corners = plan.points.size();
        obstacles = circles.size();
        benchmark::DoNotOptimize(plan);
    }
    state.counters["obstacles"] = double(obstacles);
    state.counters["corners"] = double(corners);
}
BENCHMARK(BM_FootHillsPlanLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

// The pause menu open five seconds into the race, the controller resting on
// "Continue": the menu ray, the label tint and the world taking in what
// moved before each ray, since no physics step comes while paused.
void BM_FootHillsPausedFrame(benchmark::State& state) {
    FootHills level;
    runPhase(
        state, level,
        [&] {
            if (!level.playUntil([](Yarn& y) { return y.raceStart; })) return false;
            for (int i = 0; i < 5 * 72; ++i) level.engine.step(kDt);
            level.autopilot.reset();  // the benchmark's own hand from here
            level.pad->tapHand(Hand::Right, HandButton::Back);
            level.engine.step(kDt);
            level.engine.step(kDt);
            GameObject* button = level.engine.find("Continue");
            if (!button) return false;
            level.pad->hand(Hand::Right).aimAt = button->transform().position();
            level.engine.step(kDt);
            return level.engine.time().timeScale() == 0;
        },
        [] { return false; });
}
BENCHMARK(BM_FootHillsPausedFrame)->Unit(benchmark::kMicrosecond);

// Whole races, logic and physics (no rendering), as the autopilot draws the
// loop and races it, on FOOT HILLS and on the levels after it: every frame
// from the race start to the race end, not just its first seconds, since the
// late race (racers bunched on the loop, burgers in the air, coins knocked
// loose and taken again) costs more than its start. One iteration is one
// whole race, set up untimed, the same race each time.
//
// Counters: the mean frame ("us/frame"), the median and the 99th percentile
// of the frames, the heap allocations per frame, the share of frames that
// allocate nothing, and the allocations of steady frames: those after the
// first second in which no object is created, destroyed, shown or hidden
// and no coin is taken or put away.
//
// The path is the one drawn, or the drawn loop resampled to 2,000 or 8,000
// points in the one list every racer shares, each racer heading for the
// point where it was: long paths are what the path searches pay for.
//
// For a small machine: taskset -c 0,1 (the physics world's mesh builds and
// the file loader are the only other threads here).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <tuple>

#include "bots/EveryBot.h"
#include "game/LevelCatalogue.h"
#include "app/Platform.h"
#include "objects/CoinIntelligence.h"
#include "platform/core/Log.h"
#include "platform/vr/VrRuntime.h"
#include "racer/Kitten.h"
#include "support/Allocations.h"
#include "track/Yarn.h"

using namespace yr;

namespace {

constexpr float kDt = 1.0f / 72.0f;
// A race ends on its clock well before this.
constexpr int kMostRaceFrames = 72 * 600;
// The first second of the race, while the drivers prepare their path and
// everyone gets under way, has no steady frames.
constexpr int kUnderWay = 72;

struct WholeRace {
    Engine engine;
    std::unique_ptr<bots::Autopilot> autopilot;
    Kitten* player = nullptr;

    WholeRace() {
        Log::setEcho(false);
        app::PlatformOptions options;
        options.headless = true;
        app::installPlatform(engine, options);
        auto backend = std::make_unique<ScriptedController>();
        ScriptedController& pad = *backend;
        VrRuntime::of(engine).setBackend(std::move(backend));
        autopilot = std::make_unique<bots::Autopilot>(pad);
    }
    Yarn* yarn() {
        GameObject* y = engine.find("Yarn");
        return y ? y->getComponent<Yarn>() : nullptr;
    }
    // A fresh level, drawn by the autopilot up to the race start, on a path
    // of `points` points (0: as drawn).
    bool toRaceStart(int points, const std::string& scene = LevelCatalogue::game().firstLevelScene()) {
        if (!engine.scenes().loadScene(scene)) return false;
        for (int i = 0; i < 130 * 72; ++i) {
            engine.step(kDt);
            if (Yarn* y = yarn(); y && y->raceStart) break;
        }
        Yarn* y = yarn();
        GameObject* p = engine.findWithTag("Player");
        player = p ? p->getComponent<Kitten>() : nullptr;
        if (!y || !y->raceStart || !player) return false;
        if (points > 0) resample(*y->savedPositions, size_t(points));
        return true;
    }
    void resample(std::vector<Vector3>& path, size_t points) {
        const size_t n = path.size();
        std::vector<Vector3> dense;
        for (size_t i = 0; i < points; ++i) {
            const float at = float(i) * float(n - 1) / float(points);
            const size_t k = size_t(at);
            dense.push_back(Vector3::lerp(path[k], path[std::min(k + 1, n - 1)], at - float(k)));
        }
        for (const auto& o : engine.objects())
            if (auto* k = o->getComponent<Kitten>(); k && k->savedPositions.get() == &path)
                k->nextPos = int(float(k->nextPos) * float(points) / float(n));
        path = std::move(dense);
    }
    bool over() const { return player->stopTime; }
    // How many objects there are, the newest one's number and which are
    // switched on: all stay the same only while nothing is created,
    // destroyed, shown or hidden (a burger's poof can come in the frame the
    // burger goes; a racer's soot is shown when a burger hits it).
    std::tuple<size_t, uint64_t, uint64_t> objectsMade() const {
        const auto& all = engine.objects();
        uint64_t active = 0;
        for (const auto& o : all)
            if (o->activeSelf()) active = active * 1099511628211ull + o->creationOrder();
        return {all.size(), all.empty() ? 0 : all.back()->creationOrder(), active};
    }
    // Coins taken and coins standing, from a list made again only when the
    // count of objects moves (a coin knocked loose is a new object), so the
    // frames are not told apart by walking the whole world each time.
    std::pair<int, int> coinCounts() {
        if (engine.objectCount() != coinsListedAt_) {
            coinsListedAt_ = engine.objectCount();
            coins_.clear();
            for (const auto& o : engine.objects())
                if (auto* c = o->getComponent<CoinIntelligence>()) coins_.emplace_back(c);
        }
        int taken = 0, standing = 0;
        for (const Ref<CoinIntelligence>& r : coins_)
            if (CoinIntelligence* c = r.get()) {
                taken += c->destroyForRealz ? 1 : 0;
                standing += c->gameObject().activeInHierarchy() ? 1 : 0;
            }
        return {taken, standing};
    }

private:
    std::vector<Ref<CoinIntelligence>> coins_;
    size_t coinsListedAt_ = 0;
};

struct RaceFigures {
    std::vector<double> frameSeconds;
    uint64_t allocations = 0;
    long framesWithoutAllocations = 0, steadyFrames = 0;
    uint64_t steadyAllocations = 0;
};

// Plays the race from its start to its end, timing each frame; the steady
// frames' bookkeeping is done between frames, off the clock. Kept out of
// line so that an instruction count can be taken of the races alone
// (valgrind --tool=callgrind --toggle-collect='*playRace*').
[[gnu::noinline]] bool playRace(WholeRace& race, RaceFigures& f) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < kMostRaceFrames && !race.over(); ++i) {
        const auto objects = race.objectsMade();
        const auto coins = race.coinCounts();
        const bench::AllocationWatch watch;
        const auto t0 = Clock::now();
        race.engine.step(kDt);
        const auto t1 = Clock::now();
        const uint64_t made = watch.count();
        f.frameSeconds.push_back(std::chrono::duration<double>(t1 - t0).count());
        f.allocations += made;
        if (made == 0) ++f.framesWithoutAllocations;
        if (i >= kUnderWay && race.objectsMade() == objects && race.coinCounts() == coins && !race.over()) {
            ++f.steadyFrames;
            f.steadyAllocations += made;
        }
    }
    return race.over();
}

// Races `scene` as a benchmark: the shared body of the level benchmarks.
void raceBenchmark(benchmark::State& state, const std::string& scene, int points) {
    RaceFigures all;
    size_t pathPoints = 0;
    for (auto _ : state) {
        // A fresh engine each time, so every iteration races the same race
        // (the one `yarnrace --headless --autoplay` races).
        WholeRace race;
        if (!race.toRaceStart(points, scene)) {
            state.SkipWithError("the race did not start");
            return;
        }
        pathPoints = race.yarn()->savedPositions->size();
        RaceFigures one;
        if (!playRace(race, one)) {
            state.SkipWithError("the race did not end");
            return;
        }
        double seconds = 0;
        for (double s : one.frameSeconds) seconds += s;
        state.SetIterationTime(seconds);
        all.frameSeconds.insert(all.frameSeconds.end(), one.frameSeconds.begin(), one.frameSeconds.end());
        all.allocations += one.allocations;
        all.framesWithoutAllocations += one.framesWithoutAllocations;
        all.steadyFrames += one.steadyFrames;
        all.steadyAllocations += one.steadyAllocations;
    }
    const double frames = double(all.frameSeconds.size());
    double total = 0;
    for (double s : all.frameSeconds) total += s;
    std::vector<double> sorted = all.frameSeconds;
    std::sort(sorted.begin(), sorted.end());
    auto percentile = [&](double p) { return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))]; };
    state.SetLabel(scene);
    state.counters["path"] = double(pathPoints);
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["us/frame"] = total / frames * 1e6;
    state.counters["p50_us"] = percentile(0.5) * 1e6;
    state.counters["p99_us"] = percentile(0.99) * 1e6;
    state.counters["allocs/frame"] = double(all.allocations) / frames;
    state.counters["no_alloc_%"] = 100.0 * double(all.framesWithoutAllocations) / frames;
    state.counters["steady_frames"] = double(all.steadyFrames) / double(state.iterations());
    state.counters["steady_allocs"] = double(all.steadyAllocations) / double(state.iterations());
}

void BM_FootHillsWholeRace(benchmark::State& state) {
    raceBenchmark(state, LevelCatalogue::game().firstLevelScene(), int(state.range(0)));
}
BENCHMARK(BM_FootHillsWholeRace)
    ->Arg(0)
    ->Arg(2000)
    ->Arg(8000)
    ->ArgName("points")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The other levels as drawn: the catalogue's level `level` (its menu order)
// at EASY or HARD; a level whose scenes are not made yet says so.
void BM_LevelWholeRace(benchmark::State& state) {
    const auto& levels = LevelCatalogue::game().levels();
    const size_t level = size_t(state.range(0));
    if (level >= levels.size()) {
        state.SkipWithError("no such level in the catalogue");
        return;
    }
    raceBenchmark(state, state.range(1) ? levels[level].hardScene : levels[level].easyScene, 0);
}
BENCHMARK(BM_LevelWholeRace)
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"level", "hard"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The Rad Ivo's level, the cup's last, as drawn.
void BM_FinalLevelWholeRace(benchmark::State& state) {
    raceBenchmark(state, LevelCatalogue::game().finalLevel().scene, 0);
}
BENCHMARK(BM_FinalLevelWholeRace)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A constellation's race on its figure, by the figure's place on the menu's
// page.
void BM_ConstellationWholeRace(benchmark::State& state) {
    const auto& figures = LevelCatalogue::game().constellations();
    if (size_t(state.range(0)) >= figures.size()) {
        state.SkipWithError("no such figure in the catalogue");
        return;
    }
    raceBenchmark(state, figures[size_t(state.range(0))].scene, 0);
}
BENCHMARK(BM_ConstellationWholeRace)
    ->DenseRange(0, 6)
    ->ArgName("figure")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

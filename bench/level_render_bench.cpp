// The first level as it ships, drawn offscreen at 1280 x 720: the view while
// drawing and the chase view two seconds into the race (the autopilot plays
// there), each with the graphics preset the game chooses on this machine's
// renderer for a first run, and with the 2-sample `basic` preset for
// comparison; then a whole race in the chosen preset. Run with
// LP_NUM_THREADS=2 taskset -c 0,1 for a small machine's software rendering.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "game/LevelCatalogue.h"
#include "bots/EveryBot.h"
#include "app/Platform.h"
#include "flow/FirstRunQuality.h"
#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/vr/VrRuntime.h"
#include "racer/Kitten.h"
#include "track/Yarn.h"

using namespace yr;

namespace {

constexpr float kDt = 1.0f / 72.0f;

enum View { kDrawing = 0, kRace = 1 };
enum Preset { kChosen = 0, kBasic = 1 };

void BM_RenderFootHills720p(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    app::PlatformOptions options;
    options.headless = true;
    options.draw = true;
    if (!app::installPlatform(engine, options)) {
        state.SkipWithError("no offscreen drawing here");
        return;
    }
    GlRenderSystem& gfx = *engine.system<GlRenderSystem>();
    // The intro writes the first-run choice into a fresh store; the level is
    // loaded straight away here, so it is written as the intro would.
    keys::applyFirstRunQuality(engine.prefs(), gfx.rendererName());
    if (state.range(1) == kBasic) keys::IngameQuality.write(engine.prefs(), 4);
    auto backend = std::make_unique<ScriptedController>();
    bots::Autopilot autopilot(*backend);
    VrRuntime::of(engine).setBackend(std::move(backend));
    engine.scenes().loadScene(LevelCatalogue::game().firstLevelScene());
    auto yarn = [&]() -> Yarn* {
        GameObject* y = engine.find("Yarn");
        return y ? y->getComponent<Yarn>() : nullptr;
    };
    int frames = 0;
    if (state.range(0) == kRace) {
        while (frames < 120 * 72 && !(yarn() && yarn()->raceStart)) engine.step(kDt), ++frames;
        if (!yarn() || !yarn()->raceStart) {
            state.SkipWithError("the race did not start");
            return;
        }
    }
    for (int i = 0; i < 144; ++i) engine.step(kDt);
    gfx.renderNow(engine);  // uploads and atlases happen once
    for (auto _ : state) {
        engine.step(kDt);
        gfx.drawNow(engine);  // waits until the frame is finished, as a swap would
    }
    const FrameStats& s = gfx.stats();
    state.SetLabel(gfx.rendererName());
    state.counters["preset"] = keys::IngameQuality.read(engine.prefs());
    state.counters["samples"] = s.samples;
    state.counters["width"] = s.sceneWidth;
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = double(s.triangles);
}
BENCHMARK(BM_RenderFootHills720p)
    ->ArgsProduct({{kDrawing, kRace}, {kChosen, kBasic}})
    ->ArgNames({"race", "basic"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The whole race at 1280 x 720 with the preset a first run chooses: every
// sixth frame from the race start to its end is drawn and timed (the
// frames between are stepped untimed), so the late race, with the racers
// bunched and burgers and effects in the air, weighs as much as its start.
void renderWholeRace(benchmark::State& state, const std::string& scene) {
    constexpr int kDrawEvery = 6;
    Log::setEcho(false);
    double seconds = 0;
    std::vector<double> draws;
    FrameStats last;
    std::string renderer;
    int preset = 0;
    for (auto _ : state) {
        Engine engine;
        app::PlatformOptions options;
        options.headless = true;
        options.draw = true;
        if (!app::installPlatform(engine, options)) {
            state.SkipWithError("no offscreen drawing here");
            return;
        }
        GlRenderSystem& gfx = *engine.system<GlRenderSystem>();
        renderer = gfx.rendererName();
        // The first-run preset, written as the intro writes it.
        keys::applyFirstRunQuality(engine.prefs(), gfx.rendererName());
        preset = keys::IngameQuality.read(engine.prefs());
        auto backend = std::make_unique<ScriptedController>();
        bots::Autopilot autopilot(*backend);
        VrRuntime::of(engine).setBackend(std::move(backend));
        engine.scenes().loadScene(scene);
        for (int i = 0; i < 130 * 72 && !autopilot.bots.level.raceStarted(); ++i) engine.step(kDt);
        GameObject* p = engine.findWithTag("Player");
        Kitten* player = p ? p->getComponent<Kitten>() : nullptr;
        if (!player || !autopilot.bots.level.raceStarted()) {
            state.SkipWithError("the race did not start");
            return;
        }
        gfx.renderNow(engine);  // the first frame's uploads and shaders are a load cost
        for (int i = 0; i < 600 * 72 && !player->stopTime; ++i) {
            engine.step(kDt);
            if (i % kDrawEvery != 0) continue;
            const auto t0 = std::chrono::steady_clock::now();
            gfx.drawNow(engine);  // waits until the frame is finished, as a swap would
            draws.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            seconds += draws.back();
        }
        last = gfx.stats();
        state.SetIterationTime(seconds);
    }
    std::sort(draws.begin(), draws.end());
    state.SetLabel(renderer + ", " + scene);
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["LP_NUM_THREADS"] = threads ? std::atof(threads) : -1;  // -1: the driver's own choice
    state.counters["preset"] = preset;
    state.counters["frames"] = double(draws.size());
    state.counters["ms/frame"] = seconds / double(draws.size()) * 1e3;
    state.counters["p50_ms"] = draws[draws.size() / 2] * 1e3;
    state.counters["p99_ms"] = draws[std::min(draws.size() - 1, draws.size() * 99 / 100)] * 1e3;
    state.counters["width"] = last.sceneWidth;
    state.counters["drawCalls"] = last.drawCalls;
    state.counters["triangles"] = double(last.triangles);
}
void BM_RenderFootHillsWholeRace720p(benchmark::State& state) {
    renderWholeRace(state, LevelCatalogue::game().firstLevelScene());
}
BENCHMARK(BM_RenderFootHillsWholeRace720p)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The levels after FOOT HILLS, raced and drawn the same way: the catalogue's
// level `level` (its menu order) at EASY or HARD.
void BM_RenderLevelWholeRace720p(benchmark::State& state) {
    const auto& levels = LevelCatalogue::game().levels();
    const size_t level = size_t(state.range(0));
    if (level >= levels.size()) {
        state.SkipWithError("no such level in the catalogue");
        return;
    }
    renderWholeRace(state, state.range(1) ? levels[level].hardScene : levels[level].easyScene);
}
BENCHMARK(BM_RenderLevelWholeRace720p)
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"level", "hard"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The Rad Ivo's level, the cup's last, raced and drawn the same way.
void BM_RenderFinalLevelWholeRace720p(benchmark::State& state) {
    renderWholeRace(state, LevelCatalogue::game().finalLevel().scene);
}
BENCHMARK(BM_RenderFinalLevelWholeRace720p)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

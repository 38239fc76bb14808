// The first level as it ships, drawn offscreen at 1280 x 720: the view while
// drawing and the chase view two seconds into the race (the autopilot plays
// there), each with the graphics preset the game chooses on this machine's
// renderer for a first run, and with the 2-sample `basic` preset for
// comparison. Run with LP_NUM_THREADS=2 for a small machine's software
// rendering.
#include <benchmark/benchmark.h>

#include "game/LevelCatalogue.h"
#include "bots/EveryBot.h"
#include "app/Platform.h"
#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/vr/VrRuntime.h"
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
    // installPlatform wrote the first-run choice into the fresh store.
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

}  // namespace

// The main menu "NewMenu" as it ships: a frame of its logic (every hook and
// the physics step, no rendering) with the right hand sweeping its ray over
// the controls of a page, and the heap allocations of those frames, which
// must stay at none ("allocs/frame"); loading the menu to the end of its
// first frame in a fresh engine (first in the run, so it pays for the art
// made once a run too, then in later engines); and a drawn menu frame at
// 1280 x 720 with the settings the menu takes on this renderer, beside the
// first level's drawn frame at its preset (level_render_bench.cpp) as the
// budget. Run with LP_NUM_THREADS=2 for a small machine's software rendering.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "app/Platform.h"
#include "flow/menuSelect.h"
#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/vr/ScriptedController.h"
#include "platform/vr/VrRuntime.h"
#include "support/Allocations.h"

using namespace yr;

namespace {

constexpr float kDt = 1.0f / 72.0f;

struct Menu {
    Engine engine;
    ScriptedController* pad = nullptr;
    bool ready = false;

    explicit Menu(bool draw = false) {
        Log::setEcho(false);
        app::PlatformOptions options;
        options.headless = true;
        options.draw = draw;
        if (!app::installPlatform(engine, options)) return;
        auto backend = std::make_unique<ScriptedController>();
        pad = backend.get();
        pad->hand(Hand::Right).connected = true;
        VrRuntime::of(engine).setBackend(std::move(backend));
        ready = engine.scenes().loadScene("NewMenu");
    }
    menuSelect* menu() const { return engine.findObjectOfType<menuSelect>(); }
    // Where each shown control of the page is, for the hand to sweep over.
    std::vector<Vector3> controls() const {
        std::vector<Vector3> out;
        for (const auto& o : engine.objects())
            if (!o->isDestroyed() && o->activeInHierarchy() && menuControl(o->name()) != MenuControl::None)
                out.push_back(o->transform().position());
        return out;
    }
};

// The single-race page with both its rows of arrows, the best-time line read
// every frame, the narrator typing and the turntables turning; the hand goes
// from control to control, half a second on each with a glance between.
void BM_MenuFrame(benchmark::State& state) {
    Menu m;
    if (!m.ready) {
        state.SkipWithError("the menu would not load");
        return;
    }
    keys::returning.write(m.engine.prefs(), keys::kSingleRacePage);
    keys::bestTime("SHOEMOUNTAIN_EASY").write(m.engine.prefs(), 72.7f);
    m.engine.step(kDt);
    const std::vector<Vector3> at = m.controls();
    if (at.size() < 6) {
        state.SkipWithError("the page shows too few controls");
        return;
    }
    ScriptedController::LiveHand& hand = m.pad->hand(Hand::Right);
    long frame = 0, onControl = 0;
    auto aim = [&](long f) {
        const size_t i = size_t(f / 36) % at.size();
        // Between two controls for the last quarter of each stay.
        const Vector3 target = f % 36 < 27 ? at[i] : (at[i] + at[(i + 1) % at.size()]) * 0.5f + Vector3(0, 0.6f, 0);
        hand.aimAt = target;
    };
    // Once round every control: the ray's stacks and the labels' layouts take
    // their room.
    for (long f = 0; f < long(at.size()) * 36 * 2; ++f) aim(f), m.engine.step(kDt);
    uint64_t allocations = 0;
    menuSelect* menu = m.menu();
    for (auto _ : state) {
        aim(frame++);
        bench::AllocationWatch watch;
        m.engine.step(kDt);
        allocations += watch.count();
        onControl += menu->hit.gameObject.get() && menu->hit.rigidbody.get();
    }
    state.counters["controls"] = double(at.size());
    state.counters["on a control"] = frame ? double(onControl) / double(frame) : 0;
    state.counters["allocs/frame"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// From the menu's document to the end of its first frame, each time in a
// fresh engine. The first load of the run is timed on its own too
// ("first ms"), since it also makes the pictures and meshes made once a run.
void BM_MenuLoad(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    static double firstMs = -1;
    uint64_t allocations = 0;
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<Menu>();
        state.ResumeTiming();
        const auto began = Clock::now();
        bench::AllocationWatch watch;
        m->engine.step(kDt);
        allocations += watch.count();
        if (firstMs < 0) firstMs = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
        objects = m->engine.objectCount();
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    state.counters["first ms"] = firstMs;
    state.counters["objects"] = double(objects);
    state.counters["allocs"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MenuLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

// A drawn menu frame at 1280 x 720, the single-race page with the hand on a
// control, with the settings the menu takes on this renderer.
void BM_RenderMenu720p(benchmark::State& state) {
    Menu m(/*draw=*/true);
    if (!m.ready || !m.engine.system<GlRenderSystem>()) {
        state.SkipWithError("no offscreen drawing here");
        return;
    }
    GlRenderSystem& gfx = *m.engine.system<GlRenderSystem>();
    keys::returning.write(m.engine.prefs(), keys::kSingleRacePage);
    for (int i = 0; i < 72; ++i) m.engine.step(kDt);
    const std::vector<Vector3> at = m.controls();
    if (!at.empty()) m.pad->hand(Hand::Right).aimAt = at.front();
    m.engine.step(kDt);
    gfx.renderNow(m.engine);  // uploads and atlases happen once
    for (auto _ : state) {
        m.engine.step(kDt);
        gfx.drawNow(m.engine);  // waits until the frame is finished, as a swap would
    }
    const FrameStats& s = gfx.stats();
    state.SetLabel(gfx.rendererName());
    state.counters["samples"] = s.samples;
    state.counters["width"] = s.sceneWidth;
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = double(s.triangles);
}
BENCHMARK(BM_RenderMenu720p)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// A headset frame of the first level as it ships, on the software GL driver,
// for a headset that recommends 1440 x 1584 per eye: with the preset the
// game chooses on a first run (on a software renderer, render scale 0.5 and
// no samples, so 720 x 792 eyes) and with the full size and 2 samples; both
// eyes and one eye (their difference is what the second eye adds); and the
// collection, cull and sort that both eyes share; the comfort vignette over
// both eyes at several strengths, and the comfort work of a frame on the
// CPU. Run with LP_NUM_THREADS=2 for a small machine's software rendering.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>

#include "game/LevelCatalogue.h"
#include "bots/EveryBot.h"
#include "app/Platform.h"
#include "flow/FirstRunQuality.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Lighting.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/vr/VrRuntime.h"
#include "support/Allocations.h"

using namespace yr;

namespace {

constexpr float kDt = 1.0f / 72.0f;
constexpr int kEyeWidth = 1440, kEyeHeight = 1584;
constexpr float kIpd = 0.064f;  // metres

struct HeadsetLevel {
    Engine engine;
    GlRenderSystem* gfx = nullptr;
    std::unique_ptr<bots::Autopilot> autopilot;
    GLuint textures[2] = {0, 0};
    int width = kEyeWidth, height = kEyeHeight;
    bool ready = false;

    // chosenPreset: the preset the first run picks; else full size, 2 samples.
    // levelled: the scripted controls play a headset's level tracking space.
    explicit HeadsetLevel(bool chosenPreset = true, bool levelled = false) {
        Log::setEcho(false);
        app::PlatformOptions options;
        options.headless = true;
        options.draw = true;
        if (!app::installPlatform(engine, options)) return;
        gfx = engine.system<GlRenderSystem>();
        // The preset the intro writes on a first run; the level is loaded
        // straight away here.
        keys::applyFirstRunQuality(engine.prefs(), gfx->rendererName());
        auto backend = std::make_unique<ScriptedController>();
        ScriptedController& pad = *backend;
        pad.levelled() = levelled;
        VrRuntime::of(engine).setBackend(std::move(backend));
        autopilot = std::make_unique<bots::Autopilot>(pad);
        if (!engine.scenes().loadScene(LevelCatalogue::game().firstLevelScene())) return;
        // Two seconds into drawing: the yarn rolling, the trail growing.
        for (int i = 0; i < 144; ++i) engine.step(kDt);
        Camera* camera = Camera::main(engine);
        if (!camera) return;
        VrRuntime& vr = VrRuntime::of(engine);
        if (!chosenPreset) {
            vr.setRenderScale(1.0f);
            camera->antiAliasing = 2;
        }
        // The eye images as the headset session sizes them.
        width = int(std::lround(float(kEyeWidth) * vr.renderScale()));
        height = int(std::lround(float(kEyeHeight) * vr.renderScale()));
        gfx->makeCurrent();
        glGenTextures(2, textures);
        for (GLuint t : textures) {
            glBindTexture(GL_TEXTURE_2D, t);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        ready = true;
    }

    // The eyes of a headset at the main camera, each with a typical
    // asymmetric field of view (wider towards the outside).
    // skyward: straight up, where only the sky is drawn.
    std::vector<EyeView> eyes(int count, bool skyward = false) {
        const Transform& t = Camera::main(engine)->transform();
        std::vector<EyeView> out;
        for (int e = 0; e < count; ++e) {
            EyeView v;
            v.rotation = skyward ? Quaternion::euler(-90, 0, 0) : t.rotation();
            v.position = t.position() + t.rotation() * Vector3{(e == 0 ? -0.5f : 0.5f) * kIpd, 0, 0};
            v.tanLeft = e == 0 ? -1.15f : -0.95f;
            v.tanRight = e == 0 ? 0.95f : 1.15f;
            v.tanDown = -1.2f;
            v.tanUp = 1.0f;
            v.texture = textures[e];
            v.internalFormat = GL_SRGB8_ALPHA8;
            v.width = width;
            v.height = height;
            out.push_back(v);
        }
        return out;
    }
};

// One headset frame drawn and waited for, as the runtime would wait for it.
// Its own function, so an instruction count can be taken of the measured
// frames alone (valgrind --tool=callgrind --toggle-collect='*drawStereoFrame*'
// with LP_NUM_THREADS=0, which rasterises on this thread), a figure that
// does not depend on what else the machine is doing.
[[gnu::noinline]] void drawStereoFrame(HeadsetLevel& level, const std::vector<EyeView>& eyes) {
    level.gfx->drawEyes(level.engine, eyes);
    glFinish();
}

void BM_HeadsetFrameFootHills(benchmark::State& state) {
    HeadsetLevel level(state.range(1) == 0);
    if (!level.ready) {
        state.SkipWithError("the level or the GL context did not come up");
        return;
    }
    const int count = int(state.range(0));
    Camera::main(level.engine)->veil.vignette = float(state.range(2)) / 100;
    // Uploads and the software renderer's shader builds happen once, here.
    level.gfx->drawEyes(level.engine, level.eyes(count));
    glFinish();
    for (auto _ : state) drawStereoFrame(level, level.eyes(count));
    state.counters["drawCalls"] = level.gfx->stats().drawCalls;
    state.counters["triangles"] = double(level.gfx->stats().triangles);
    state.counters["samples"] = level.gfx->stats().samples;
    state.counters["eyeWidth"] = level.width;
}
// fullSize 0: the chosen preset; 1: 1440 x 1584 with 2 samples. vignette:
// the comfort vignette's strength in percent over both eyes (60 is the
// light setting at its strongest, 100 the strong one's); the difference to
// 0 is what it costs, or saves: nothing is drawn under its dark part.
BENCHMARK(BM_HeadsetFrameFootHills)
    ->ArgsProduct({{1, 2}, {0, 1}, {0}})
    ->ArgsProduct({{2}, {0}, {5, 15, 30, 45, 60, 100}})
    ->ArgNames({"eyes", "fullSize", "vignette"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The comfort vignette alone: both eyes looking up into an empty sky of one
// colour (no gradient), with and without it, so the difference is what the
// vignette itself draws. Over a level it costs less or saves: the level is
// not drawn under its dark part (see BM_HeadsetFrameFootHills).
void BM_HeadsetVeil(benchmark::State& state) {
    HeadsetLevel level;
    if (!level.ready) {
        state.SkipWithError("the level or the GL context did not come up");
        return;
    }
    if (auto* env = level.engine.findObjectOfType<SceneEnvironment>()) env->sky = false;
    Camera::main(level.engine)->veil.vignette = float(state.range(0)) / 100;
    const std::vector<EyeView> eyes = level.eyes(2, true);
    drawStereoFrame(level, eyes);
    uint64_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationWatch watch;
        drawStereoFrame(level, eyes);
        allocations += watch.count();
    }
    state.counters["drawCalls"] = level.gfx->stats().drawCalls;
    state.counters["eyeWidth"] = level.width;
    // The frame's own (the same with and without the vignette: it makes none).
    state.counters["allocations"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_HeadsetVeil)
    ->Arg(0)
    ->Arg(5)
    ->Arg(15)
    ->Arg(30)
    ->Arg(45)
    ->Arg(60)
    ->Arg(100)
    ->ArgName("vignette")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// The comfort work of a headset frame on the CPU, FOOT HILLS two seconds
// into drawing: the tracking space following the rig, the view's turn rate
// and acceleration measured, and the veil set, with the setting read from
// the store. Runs between the game's frame hooks and the drawing.
void BM_HeadsetComfortStep(benchmark::State& state) {
    HeadsetLevel level(true, true);
    if (!level.ready) {
        state.SkipWithError("the level or the GL context did not come up");
        return;
    }
    VrRuntime& vr = VrRuntime::of(level.engine);
    GameObject* rig = level.engine.find(kCameraRigName);
    if (!vr.trackingSpace().attached() || !rig) {
        state.SkipWithError("no tracking space in the level");
        return;
    }
    // The rig turns a little every frame, so the vignette has work to do.
    const Quaternion turn = Quaternion::euler(0, 0.5f, 0);
    uint64_t allocations = 0;
    for (auto _ : state) {
        rig->transform().setRotation(turn * rig->transform().rotation());
        bench::AllocationWatch watch;
        vr.render(level.engine);
        allocations += watch.count();
    }
    state.counters["vignette"] = Camera::main(level.engine)->veil.vignette;
    state.counters["allocations"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_HeadsetComfortStep)->Unit(benchmark::kMicrosecond);

// What both eyes share: finding, culling and sorting what they can see.
void BM_HeadsetCollectFootHills(benchmark::State& state) {
    HeadsetLevel level;
    if (!level.ready) {
        state.SkipWithError("the level or the GL context did not come up");
        return;
    }
    Camera& camera = *Camera::main(level.engine);
    const EyeView e = level.eyes(1).front();
    const RenderView view = RenderView::fromFrustum(e.position, e.rotation, -1.15f, 1.15f, -1.2f, 1.0f,
                                                    camera.nearClip, camera.farClip, level.width, level.height);
    DrawList list;
    for (auto _ : state) {
        collectScene(level.engine, camera, view, list);
        benchmark::DoNotOptimize(list.meshes.data());
    }
    state.counters["meshes"] = double(list.meshes.size());
}
BENCHMARK(BM_HeadsetCollectFootHills)->Unit(benchmark::kMicrosecond);

}  // namespace

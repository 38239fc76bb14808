// Frame time of a race-level-sized scene at 1280 x 720, drawn offscreen:
// 300 lit objects on a terrain, 20 text labels and 3 lines, with sky and fog.
// Run with LP_NUM_THREADS=2 for a small machine's software rendering.
#include <benchmark/benchmark.h>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Terrain.h"
#include "platform/render/Text3D.h"
#include "platform/render/gl/GlRenderSystem.h"

using namespace yr;

namespace {

// Fills an empty engine with a fixed scene, the same on each call, so runs differ only in the
// sample count set afterwards. The assets are installed first because the ground, objects and
// lines look up their meshes and materials by name.
void buildLevel(Engine& e) {
    installRenderAssets(e);
    e.createObject("Sun").addComponent<DirectionalLight>().transform().setEulerAngles({50, -30, 0});
    auto& env = e.createObject("Environment").addComponent<SceneEnvironment>();
    env.fog = true;
    GameObject& cam = e.createObject("Camera");
    cam.transform().setPosition({0, 12, -40});
    cam.transform().lookAt({0, 0, 10});
    cam.addComponent<Camera>();

    auto& ground = e.createObject("Ground").addComponent<Terrain>();
    ground.size = {200, 8, 200};
    ground.resolution = 96;
    ground.sharedMaterial = e.assets().get<Material>("Grass");

    const char* meshes[] = {"cube", "sphere", "cylinder", "cone", "capsule", "torus"};
    const char* looks[] = {"Wood", "Rock", "Gold", "Yarn", "Checker", "CrystalPink", "Sand", "Snow"};
    for (int i = 0; i < 300; ++i) {
        GameObject& o = e.createObject("Thing" + std::to_string(i));
        // A grid of 20 columns and 15 rows: x runs from -38 to 38 in steps of 4, z from -10 to 60
        // in steps of 5. Object 47 is in column 7, row 2, at x = -10, z = 0.
        float x = float(i % 20) * 4 - 38, z = float(i / 20) * 5 - 10;
        o.transform().setPosition({x, 1 + 0.3f * std::sin(float(i)), z});
        o.transform().setEulerAngles({0, float(i) * 17, 0});
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = e.assets().get<Mesh>(meshes[i % 6]);
        // The material changes after each run of six shapes, so all 48 pairs occur before one
        // repeats: object 47 is a Snow torus, object 48 a Wood cube again.
        r.sharedMaterial = e.assets().get<Material>(looks[(i / 6) % 8]);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject& o = e.createObject("Label" + std::to_string(i));
        o.transform().setPosition({float(i % 5) * 8 - 16, 4 + float(i / 5) * 2, float(i / 5) * 6});
        auto& t = o.addComponent<Text3D>();
        t.text = "LABEL " + std::to_string(i) + " <color=#ffcc00>COINS 12</color>";
        t.characterSize = 0.8f;
    }
    for (int l = 0; l < 3; ++l) {
        auto& line = e.createObject("Line" + std::to_string(l)).addComponent<LineRenderer>();
        // 201 points, not 200: the last one is at a full turn and meets the first, which closes
        // the loop.
        for (int i = 0; i <= 200; ++i) {
            float a = float(i) / 200 * 2 * kPi;
            line.positions.push_back({std::cos(a) * (20 + 4.0f * float(l)), 0.5f, 20 + std::sin(a) * 15});
        }
        line.widthMultiplier = 0.2f;
        line.material = e.assets().get<Material>("YarnTrail");
    }
}

void BM_RenderRaceLevel720p(benchmark::State& state) {
    Engine engine;
    std::string error;
    GlRenderSystem* gfx = GlRenderSystem::install(engine, {}, &error);
    if (!gfx) {
        // SkipWithError does not leave the function, so the return is needed before gfx is used.
        state.SkipWithError(error.c_str());
        return;
    }
    buildLevel(engine);
    // Must follow buildLevel, which creates the camera, and precede the first draw, so that the
    // warm-up already uses this sample count.
    Camera::main(engine)->antiAliasing = int(state.range(0));
    engine.step(1.0f / 72);
    gfx->renderNow(engine);  // uploads and atlases happen once
    for (auto _ : state) {
        engine.step(1.0f / 72);
        gfx->drawNow(engine);  // waits until the frame is finished, as a swap would
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = gfx->stats().drawCalls;
    state.counters["triangles"] = double(gfx->stats().triangles);
}
// Wall time, because a software renderer's worker threads do not show in this thread's CPU time.
BENCHMARK(BM_RenderRaceLevel720p)->Arg(0)->Arg(2)->ArgName("samples")->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

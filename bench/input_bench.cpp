// What reading the controls costs each frame: the input snapshot and the
// controller runtime, with the desktop controls, in a level-sized scene.
#include <benchmark/benchmark.h>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/vr/DesktopController.h"
#include "platform/vr/VrRuntime.h"

using namespace yr;

namespace {

void inputFrame(benchmark::State& state, bool withAnchors) {
    Engine engine;
    auto& events = engine.addSystem<SdlEvents>();
    auto& input = engine.addSystem<Input>();
    auto& vr = engine.addSystem<VrRuntime>();
    vr.setBackend(std::make_unique<DesktopController>());
    for (int i = 0; i < 1500; ++i) engine.createObject("Scenery" + std::to_string(i));
    GameObject& rig = engine.createObject(kCameraRigName);
    engine.createObject("Head", &rig.transform()).addComponent<Camera>();
    if (withAnchors) {
        engine.createObject(kRightHandAnchorName, &rig.transform());
        engine.createObject(kLeftHandAnchorName, &rig.transform());
    }
    int frame = 0;
    for (auto _ : state) {
        // A moving mouse and a key going down or up, as in play.
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.x = frame % 1280;
        m.motion.y = frame % 720;
        events.inject(m);
        SDL_Event k{};
        k.type = frame % 2 ? SDL_KEYUP : SDL_KEYDOWN;
        k.key.keysym.sym = SDLK_SPACE;
        events.inject(k);
        events.beginFrame(engine);
        input.beginFrame(engine);
        vr.beginFrame(engine);
        ++frame;
    }
}

void BM_InputFrameDesktop(benchmark::State& state) { inputFrame(state, true); }
void BM_InputFrameDesktopNoAnchors(benchmark::State& state) { inputFrame(state, false); }

}  // namespace

BENCHMARK(BM_InputFrameDesktop)->Unit(benchmark::kMicrosecond);
// A scene without hand anchors looks for them every frame.
BENCHMARK(BM_InputFrameDesktopNoAnchors)->Unit(benchmark::kMicrosecond);

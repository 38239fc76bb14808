// The pointer that every pointing scene shares, one frame of it as a menu
// uses it: choosing the source by what is connected, the ray, the line to
// the hit, the hit's name and the press, with the right hand sweeping over a
// wall of 24 controls (six by four, a page of the menu) in front of 300
// scenery boxes. Reports the heap allocations of those frames
// ("allocs/frame"), which must stay at none.
#include <benchmark/benchmark.h>

#include <string>

#include "game/MenuPointer.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/vr/ScriptedController.h"
#include "platform/vr/VrRuntime.h"
#include "support/Allocations.h"

using namespace yr;

namespace {

struct Page {
    Engine engine;
    Input& input = engine.addSystem<Input>();
    VrRuntime& vr = engine.addSystem<VrRuntime>();
    ScriptedController* pad = nullptr;
    GameObject* hand = nullptr;
    LineRenderer* line = nullptr;

    explicit Page(int layer) {
        auto backend = std::make_unique<ScriptedController>();
        pad = backend.get();
        pad->hand(Hand::Right).connected = true;
        vr.setBackend(std::move(backend));
        GameObject& rig = engine.createObject(kCameraRigName);
        engine.createObject("Head", &rig.transform()).addComponent<Camera>().isMain = true;
        hand = &engine.createObject(kRightHandAnchorName, &rig.transform());
        engine.createObject(kLeftHandAnchorName, &rig.transform());
        line = &engine.createObject("PointerLine").addComponent<LineRenderer>();
        for (int i = 0; i < 300; ++i) {
            GameObject& s = engine.createObject("Scenery" + std::to_string(i));
            s.transform().setPosition({float(i % 30) * 3 - 45, 0, 20 + float(i / 30) * 3});
            s.addComponent<BoxCollider>();
        }
        // Controls 2 units apart on a wall 8 units ahead.
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 6; ++col) {
                GameObject& c = engine.createObject("CONTROL_" + std::to_string(row * 6 + col));
                c.transform().setPosition({float(col) * 2 - 5, float(row) * 2 - 3, 8});
                c.setLayer(layer);
                c.addComponent<BoxCollider>().size = {1.6f, 1.6f, 0.2f};
                auto& body = c.addComponent<Rigidbody>();
                body.isKinematic = true;
                body.useGravity = false;
            }
        engine.step(1.0f / 72);
    }
};

void pointerFrame(benchmark::State& state, PointerReach reach, int layer) {
    Page page(layer);
    MenuPointer pointer;
    const MenuPointer::Sources sources = MenuPointer::sceneSources(page.engine);
    long frame = 0, hits = 0;
    size_t names = 0;
    auto pointAt = [&](long f) {
        // The hand drifts across the page, a control every dozen frames,
        // one row a second.
        const float t = float(f % 72) / 72.0f;
        const float row = float((f / 72) % 4);
        page.hand->transform().setLocalRotation(Quaternion::euler(20 - 40 * row / 3, -35 + 70 * t, 0));
        pointer.choose(page.engine, sources);
        bool control = false;
        if (pointer.cast(page.engine, reach)) {
            pointer.drawLine(page.line);
            control = pointer.hitControl() != nullptr;
        }
        names += pointer.hitName().size();
        benchmark::DoNotOptimize(pointer.press(page.engine));
        return control;
    };
    // One sweep first: the line and the physics world's ray stacks take
    // their room once.
    for (long f = 0; f < 288; ++f) pointAt(f);
    uint64_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationWatch watch;
        hits += pointAt(frame);
        allocations += watch.count();
        ++frame;
    }
    benchmark::DoNotOptimize(names);
    state.counters["hit share"] = frame ? double(hits) / double(frame) : 0;
    state.counters["allocs/frame"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}

// The main menu's and the hand-over's pointer: no limit, every layer but 2.
void BM_MenuPointerFrameWorld(benchmark::State& state) { pointerFrame(state, MenuPointer::kWorld, layers::Default); }
// The pause menu's: 300 units on the menu layer alone.
void BM_MenuPointerFrameInLevelMenu(benchmark::State& state) {
    pointerFrame(state, MenuPointer::kInLevelMenu, layers::IngameMenu);
}

}  // namespace

BENCHMARK(BM_MenuPointerFrameWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuPointerFrameInLevelMenu)->Unit(benchmark::kMicrosecond);

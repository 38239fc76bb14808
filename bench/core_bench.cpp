// Engine loop costs: empty hooks over many components, routine resumes and
// handle resolves.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

using namespace yr;

namespace {

// Measures engine overhead with almost no work inside it: hooks that only bump a counter, routines
// that only wait again, and handles turned into pointers. Each benchmark fills its own engine with
// 1,000 objects before timing and reports 1,000 items per iteration, so the rate is per component,
// routine or handle.
class Ticker : public Component {
    YR_COMPONENT(Ticker)
public:
    int frames = 0, fixed = 0;
    void onFrame() override { ++frames; }
    void onFixedStep() override { ++fixed; }
};

class Waiter : public Component {
    YR_COMPONENT(Waiter)
public:
    void onStart() override { startRoutine(loop()); }
    // Never finishes, so each timed step finds every routine waiting for its next frame.
    Routine loop() {
        for (;;) co_await nextFrame();
    }
};

void BM_FrameWith1000Components(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) engine.createObject(std::to_string(i)).addComponent<Ticker>();
    engine.step(0.02f);
    for (auto _ : state) engine.step(0.02f);  // one frame hook and one fixed hook each
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Components)->Unit(benchmark::kMicrosecond);

void BM_Resume1000Routines(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) engine.createObject("W").addComponent<Waiter>();
    // Keeps the first step, with onStart launching the loops, out of the timing.
    engine.step(0.02f);
    for (auto _ : state) engine.step(0.02f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Resume1000Routines)->Unit(benchmark::kMicrosecond);

void BM_HandleResolve(benchmark::State& state) {
    Engine engine;
    std::vector<Ref<GameObject>> refs;
    for (int i = 0; i < 1000; ++i) refs.emplace_back(engine.createObject("R"));
    for (auto _ : state) {
        // The result is otherwise unused, and the compiler could drop the lookup.
        for (auto& r : refs) benchmark::DoNotOptimize(r.get());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_HandleResolve);

}  // namespace

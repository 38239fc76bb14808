// The player's last traversed index, updated every frame: two scans of the
// path (the nearest point, then its index in the window the rules allow).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "racer/Kitten.h"
#include "track/TraverseCalculator.h"

using namespace yr;

namespace {

void BM_UpdateLastTraversedPoints(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<Vector3> points;
    const float r = float(n) * 0.5f / (2.0f * 3.14159265f);
    for (int i = 0; i < n; ++i) {
        float a = float(i) / float(n) * 6.2831853f;
        points.push_back({r * std::cos(a), 0.5f, r * std::sin(a)});
    }
    Engine engine;
    GameObject& racer = engine.createObject("Racer");
    Kitten& kitten = racer.addComponent<Kitten>();
    kitten.setEnabled(false);
    kitten.savedPositions = makePath(points);
    auto& calc = racer.addComponent<TraverseCalculator>();
    // Half way round, heading for the next point: the forward-only rule applies.
    const int at = n / 2;
    racer.transform().setPosition(points[size_t(at)] + Vector3{0.1f, 0, 0.1f});
    kitten.nextPos = at + 1;
    for (auto _ : state) {
        calc.lastTraversedIndex = at - 1;
        calc.lastNextPos = at + 1;
        calc.UpdateLastTraversedPoints();
        benchmark::DoNotOptimize(calc.lastTraversedIndex);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateLastTraversedPoints)->Arg(500)->Arg(2000)->Arg(8000);

}  // namespace

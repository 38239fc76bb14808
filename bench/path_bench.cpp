// The nearest-point search runs for every racer and AI driver every frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "track/PathUtil.h"

using namespace yr;

namespace {

std::vector<Vector3> loop(int n) {
    // A wobbly loop of n points half a unit apart, like a drawn track.
    std::vector<Vector3> p;
    float r = float(n) * 0.5f / (2.0f * 3.14159265f);
    for (int i = 0; i < n; ++i) {
        float a = float(i) / float(n) * 6.2831853f;
        p.push_back({r * std::cos(a) + std::sin(a * 7.0f), 0.5f, r * std::sin(a)});
    }
    return p;
}

void BM_GetClosestPointOnPath(benchmark::State& state) {
    auto path = loop(int(state.range(0)));
    Vector3 pos = path[path.size() / 3] + Vector3{0.3f, 0, 0.2f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(PathUtil::GetClosestPointOnPath(pos, path));
        pos.x += 1e-6f;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_point"] = benchmark::Counter(double(state.iterations() * state.range(0)),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetClosestPointOnPath)->Arg(500)->Arg(2000)->Arg(8000);

}  // namespace

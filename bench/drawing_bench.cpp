// Frame cost while the player draws: logic and physics, no rendering. The
// yarn rolls under a held button towards the pointed ground point, with a
// path of 2,000 points already recorded, five racers waiting and twelve
// crystals in the level.
#include <benchmark/benchmark.h>

#include <cmath>

#include "../tests/support/DrawingLevel.h"

using namespace yr;

namespace {

void BM_DrawingFrame(benchmark::State& state) {
    test::DrawingOptions o;
    o.rightController = true;
    o.competitors = 4;
    for (int i = 0; i < 12; ++i) o.crystals.push_back({-20.0f + 3.0f * float(i), 0.5f, 30});
    test::DrawingLevel level(o);
    level.yarnObject->setLayer(layers::IgnoreRaycast);
    level.step();
    // A long path recorded elsewhere, so the loop never closes here.
    auto& path = *level.yarn->savedPositions;
    path.clear();
    for (int i = 0; i < 2000; ++i) path.push_back({-500.0f + 0.5f * float(i), 0.5f, -300});
    level.yarn->distanceRolled = 1000;

    const Vector3 centre = o.yarnStart + Vector3(0, 0, 7);
    level.pad->setDriver([&](Engine&, ScriptedController& pad) {
        auto& hand = pad.hand(Hand::Right);
        const Vector3 p = level.yarnObject->transform().position() - centre;
        const float angle = std::atan2(p.x, -p.z) + 0.5f;
        hand.aimAt = centre + Vector3(std::sin(angle) * 7, -0.5f, -std::cos(angle) * 7);
        hand.primary = true;
    });
    for (auto _ : state) level.step();
    if (level.yarn->allYarnUsed) state.SkipWithError("the loop closed during the run");
    state.counters["points"] = double(path.size());
}
BENCHMARK(BM_DrawingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

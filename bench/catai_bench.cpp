// The competitors' drivers: one frame's work (stuck checks, progress, the
// 40-unit window, the lean) and one physics step's (look-ahead, brake or
// double drive with its obstacle ray, the lean handed on) for the four
// competitors of a race, on a loop of 265 points (FOOT HILLS as the
// autopilot draws it) and of 500, 2,000 and 8,000 points (half a unit apart,
// as the yarn records them). Each racer drives round the loop at its own
// point, so the searches are the ones of a race in progress. Times are for
// all four: a quarter of each is one driver's.
//
// Then the four hunting drivers of FOOT HILLS as it ships (and of the later
// levels, where the castle's walls stand in the fans' way), at moments spread
// over the whole race the autopilot drew: each with a coin just ahead beside its
// line and the hunt's wait over (so the hunt weighs it, with a whole-path
// search), and a full temper holding electricity (so both ray fans are cast
// every frame: eight melee rays and six around, and electricity starts no
// attack that would change the race under the timer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "ai/CatAI.h"
#include "game/LevelCatalogue.h"
#include "bots/EveryBot.h"
#include "objects/CoinIntelligence.h"
#include "app/Platform.h"
#include "platform/vr/VrRuntime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "racer/Kitten.h"

using namespace yr;

namespace {

constexpr float kTwoPi = 6.2831853f;

struct Race {
    Engine engine;
    std::vector<CatAI*> drivers;
    PathList path;

    explicit Race(int points) {
        Log::setEcho(false);
        // A circle with points half a unit apart, a metre above flat ground.
        const float r = float(points) * 0.5f / kTwoPi;
        std::vector<Vector3> p;
        for (int i = 0; i < points; ++i) {
            const float a = float(i) / float(points) * kTwoPi;
            p.push_back({r * std::cos(a), 1.13f, r * std::sin(a)});
        }
        path = makePath(p);
        GameObject& ground = engine.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {4 * r + 100, 1, 4 * r + 100};
        for (int c = 0; c < 4; ++c) {
            GameObject& racer = engine.createObject("Competitor" + std::to_string(c));
            racer.setTag("Competitor");
            Rigidbody& body = racer.addComponent<Rigidbody>();
            body.mass = 0.1f;
            body.constraints = 80;
            racer.addComponent<BoxCollider>().size = {1.4f, 1.96f, 2.33f};
            Kitten& k = racer.addComponent<Kitten>();
            GameObject& model = engine.createObject("LUDO", &racer.transform());
            k.competitor = true;
            k.catControls = model.ref();
            k.savedPositions = path;
            k.setEnabled(false);
            CatAI& ai = racer.addComponent<CatAI>();
            ai.pathRadius = 3;
            ai.maxStuckTime = 2;
            ai.leanSpeed = 4;
            ai.minLeanVelocity = 1;
            ai.carefulness = 0.5f + 0.1f * float(c);
            ai.setEnabled(false);
            ai.PrecalculatePathData(*path);
            // A quarter of the loop apart, heading round it at 10 units/s.
            const int at = c * points / 4 + 7;
            const Vector3 here = p[size_t(at)], next = p[size_t((at + 1) % points)];
            racer.transform().setPosition(here);
            racer.transform().setRotation(Quaternion::lookRotation(next - here, Vector3::up()));
            body.setVelocity(racer.transform().forward() * 10);
            k.nextPos = at + 3;
            ai.lastNextPos = k.nextPos;
            ai.lastTraversedIndex = at;
            drivers.push_back(&ai);
        }
        engine.step(Time::kFixedDeltaTime);  // colliders into the physics world
    }

    void frame() {
        for (CatAI* ai : drivers) {
            ai->StuckCheck();
            ai->StuckTimer();
            ai->MoveIfStuck();
            ai->UpdateLastTraversedPoints();
            ai->UpdateNextPoints();
            ai->LeanCalculations();
        }
    }
    void physicsStep() {
        for (CatAI* ai : drivers) {
            // Braking slows the body; keep the race at speed from one
            // iteration to the next (the physics world does not step here).
            ai->rigidbody->setVelocity(ai->transform().forward() * 10);
            ai->BrakeUnbrakeLogic();
            ai->Lean();
        }
    }
};

// A frame with one physics step in it: at 72 frames a second and 50 steps a
// second, an upper bound on the driver's work per frame.
void BM_FourDriversFrameAndStep(benchmark::State& state) {
    Race race(int(state.range(0)));
    for (auto _ : state) {
        race.frame();
        race.physicsStep();
        benchmark::DoNotOptimize(race.drivers.front()->leanAngle);
    }
}
BENCHMARK(BM_FourDriversFrameAndStep)->Arg(265)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// Preparing the path, once per level.
void BM_PrecalculatePathData(benchmark::State& state) {
    Race race(int(state.range(0)));
    for (auto _ : state) {
        race.drivers.front()->PrecalculatePathData(*race.path);
        benchmark::DoNotOptimize(race.drivers.front()->lengths.data());
    }
}
BENCHMARK(BM_PrecalculatePathData)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

struct LevelHunt {
    Engine engine;
    ScriptedController* pad = nullptr;
    std::unique_ptr<bots::Autopilot> autopilot;
    std::vector<CatAI*> drivers;
    std::vector<GameObject*> coins;
    Kitten* player = nullptr;

    // The race the autopilot draws on `scene`, `raceSeconds` after its start.
    bool start(const std::string& scene, float raceSeconds) {
        Log::setEcho(false);
        app::PlatformOptions options;
        options.headless = true;
        app::installPlatform(engine, options);
        auto backend = std::make_unique<ScriptedController>();
        pad = backend.get();
        VrRuntime::of(engine).setBackend(std::move(backend));
        autopilot = std::make_unique<bots::Autopilot>(*pad);
        if (!engine.scenes().loadScene(scene)) return false;
        for (int i = 0; i < 130 * 72 && !autopilot->bots.level.raceStarted(); ++i) engine.step(1.0f / 72);
        GameObject* p = engine.findWithTag("Player");
        player = p ? p->getComponent<Kitten>() : nullptr;
        if (!player) return false;
        for (int i = 0; i < int(raceSeconds * 72) && !player->stopTime; ++i) engine.step(1.0f / 72);
        for (GameObject* o : engine.findObjectsWithTag("Competitor"))
            if (auto* ai = o->getComponent<CatAI>()) drivers.push_back(ai);
        // A coin for each driver: one still standing where there is one, else
        // one the race has taken, set up again (this engine races no further).
        if (drivers.empty()) return false;
        for (bool standing : {true, false})
            for (const Ref<GameObject>& c : drivers.front()->collectibles) {
                GameObject* g = c.get();
                auto* coin = g ? g->getComponent<CoinIntelligence>() : nullptr;
                if (!coin || coins.size() == drivers.size() || std::find(coins.begin(), coins.end(), g) != coins.end())
                    continue;
                const bool taken = coin->destroyForRealz || !g->activeInHierarchy();
                if (taken == standing) continue;
                coin->destroyForRealz = false;
                g->setActive(true);
                coins.push_back(g);
            }
        return autopilot->bots.level.raceStarted() && !player->stopTime && drivers.size() == 4 && coins.size() == 4;
    }
    void ready() {
        for (size_t i = 0; i < drivers.size(); ++i) {
            CatAI* ai = drivers[i];
            Kitten* k = ai->kitten.get();
            const Transform& t = k->transform();
            coins[i]->transform().setPosition(t.position() + t.forward() * 3 + t.right() * 2.5f);
            ai->collectibleTimer = 0;
            ai->agroMeter = 100;
            k->collectedElement.name = "ELECTRICITY";
            k->staticElectricityAmount = 1;
            k->grounded = false;  // weighs and picks the coin, but no swipe moves the racer
        }
    }
    void frameAndStep() {
        for (CatAI* ai : drivers) {
            ai->collectibleTimer = 0;
            ai->onFrame();
            ai->onFixedStep();
        }
    }
};

// The race is sampled every two seconds from its start to its end, each
// moment in an engine of its own that raced there untouched, since what the
// benchmark sets up (and the hunts and shots it provokes) would change the
// rest of the race. Reported per driver.
void huntingBenchmark(benchmark::State& state, const std::string& scene) {
    constexpr float kEvery = 2;  // seconds of race between two samples
    constexpr int kFramesASample = 200;
    double seconds = 0;
    long driverFrames = 0;
    int samples = 0;
    for (auto _ : state) {
        for (float at = 0;; at += kEvery) {
            LevelHunt race;
            if (!race.start(scene, at)) {
                if (at == 0) state.SkipWithError("the race did not start");
                break;  // the race is over
            }
            race.ready();
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kFramesASample; ++i) {
                race.frameAndStep();
                benchmark::DoNotOptimize(race.drivers.front()->catsInSabotageDistance.data());
            }
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            driverFrames += kFramesASample * long(race.drivers.size());
            ++samples;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["samples"] = double(samples) / double(state.iterations());
    state.counters["us/driver"] = seconds / double(driverFrames) * 1e6;
}

void BM_FourHuntingDriversOnFootHills(benchmark::State& state) {
    huntingBenchmark(state, LevelCatalogue::game().firstLevelScene());
}
BENCHMARK(BM_FourHuntingDriversOnFootHills)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The later levels the same way: the catalogue's level `level` (its menu
// order) at EASY or HARD.
void BM_FourHuntingDriversOnALevel(benchmark::State& state) {
    const auto& levels = LevelCatalogue::game().levels();
    const size_t level = size_t(state.range(0));
    if (level >= levels.size()) {
        state.SkipWithError("no such level in the catalogue");
        return;
    }
    huntingBenchmark(state, state.range(1) ? levels[level].hardScene : levels[level].easyScene);
}
BENCHMARK(BM_FourHuntingDriversOnALevel)
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"level", "hard"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

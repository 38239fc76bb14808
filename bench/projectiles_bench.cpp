// A racing frame of FOOT HILLS with its 14 coins, 10 burgers and 2 missiles
// in flight: the whole frame (logic and physics, no rendering) with and
// without them, the frame hooks of the projectiles alone, and the heap
// allocations of a frame in which nothing is created or destroyed.
//
// The projectiles are kept in flight for the whole run: plain burgers fall
// from far up (they reach their falling speed, about 33 units a second with
// their drag, long before the ground), homing ones and the missiles chase
// markers high above the level that nothing can touch.
#include <benchmark/benchmark.h>


#include "game/LevelCatalogue.h"
#include "bots/EveryBot.h"
#include "app/Platform.h"
#include "objects/CoinIntelligence.h"
#include "objects/burgerScript.h"
#include "objects/missileScript.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/vr/VrRuntime.h"
#include "racer/Kitten.h"
#include "support/Allocations.h"
#include "track/Yarn.h"

using namespace yr;

namespace {

constexpr float kDt = 1.0f / 72.0f;
constexpr int kBurgers = 10, kMissiles = 2;
// 20 s of racing a run: the plain burgers are still far up, and most coins
// are still there.
constexpr int kFrames = 72 * 20;

enum Load { kNothing = 0, kCoinsOnly = 1, kCoinsAndProjectiles = 2 };

struct RacingFootHills {
    Engine engine;
    std::unique_ptr<bots::Autopilot> autopilot;
    std::vector<Ref<burgerScript>> burgers;
    std::vector<Ref<missileScript>> missiles;

    explicit RacingFootHills(Load load) {
        Log::setEcho(false);
        app::PlatformOptions options;
        options.headless = true;
        app::installPlatform(engine, options);
        auto backend = std::make_unique<ScriptedController>();
        ScriptedController& pad = *backend;
        VrRuntime::of(engine).setBackend(std::move(backend));
        autopilot = std::make_unique<bots::Autopilot>(pad);
        engine.scenes().loadScene(LevelCatalogue::game().firstLevelScene());
        for (int i = 0; i < 72 * 120 && !autopilot->bots.level.raceStarted(); ++i) engine.step(kDt);
        // A second of racing, so everyone is under way.
        for (int i = 0; i < 72; ++i) engine.step(kDt);
        if (load == kNothing)
            for (GameObject* c : engine.findObjectsWithTag("Coin")) c->setActive(false);
        if (load == kCoinsAndProjectiles) launch();
        for (int i = 0; i < 10; ++i) engine.step(kDt);  // launched and flying
    }
    bool racing() const { return autopilot->bots.level.raceStarted(); }
    bool raceOver() const {
        GameObject* p = engine.findWithTag("Player");
        auto* k = p ? p->getComponent<Kitten>() : nullptr;
        return !k || k->stopTime;
    }
    int coins() { return int(engine.findObjectsWithTag("Coin").size()); }
    // Coins collected so far, and those still standing; counted without
    // allocating.
    int takenCoins() const {
        int n = 0;
        for (const auto& o : engine.objects())
            if (auto* c = o->getComponent<CoinIntelligence>(); c && c->destroyForRealz) ++n;
        return n;
    }
    int standingCoins() const {
        int n = 0;
        for (const auto& o : engine.objects())
            if (o->getComponent<CoinIntelligence>() && o->activeInHierarchy()) ++n;
        return n;
    }

    void launch() {
        GameObject* player = engine.findWithTag("Player");
        GameObject* burgerTemplate = player ? player->getComponent<Kitten>()->burgerPrefab.get() : nullptr;
        if (!burgerTemplate) return;
        for (int i = 0; i < kBurgers; ++i) {
            const bool homing = i % 2 == 1;
            // Side by side, all lobbed the same way, so no two meet.
            const Vector3 at(float(i) * 6 - 30, homing ? 400.0f : 1500.0f, -12);
            GameObject& b = engine.instantiate(*burgerTemplate, at, Quaternion::identity());
            auto* burger = b.getComponent<burgerScript>();
            if (homing) burger->homingTarget = marker({at.x, 420, 60}).ref();
            burgers.emplace_back(burger);
        }
        // No game operation launches missiles, so no level holds their
        // template; this one is built as the Missile prefab builds it.
        for (int i = 0; i < kMissiles; ++i) {
            GameObject& m = engine.createObject("Missile");
            m.transform().setPosition({float(i) * 20, 600, 0});
            auto& body = m.addComponent<Rigidbody>();
            body.mass = 0.1f;
            body.drag = 2;
            body.angularDrag = 1;
            body.useGravity = false;
            m.addComponent<BoxCollider>().size = {0.25f, 0.25f, 0.9f};
            auto& missile = m.addComponent<missileScript>();
            missile.homingTarget = marker({float(i) * 20 + 60, 620, 80}).ref();
            missiles.emplace_back(&missile);
        }
    }
    GameObject& marker(Vector3 at) {
        GameObject& m = engine.createObject("Marker");
        m.transform().setPosition(at);
        return m;
    }
    bool allInFlight() const {
        for (const auto& b : burgers)
            if (!b || b->explode) return false;
        for (const auto& m : missiles)
            if (!m || m->explode) return false;
        return true;
    }
};

void BM_FootHillsRacingFrame(benchmark::State& state) {
    const Load load = Load(state.range(0));
    RacingFootHills level(load);
    if (!level.racing()) {
        state.SkipWithError("the race did not start");
        return;
    }
    if (load == kCoinsAndProjectiles && level.burgers.size() != size_t(kBurgers)) {
        state.SkipWithError("no burger or missile template");
        return;
    }
    const int coinsAtStart = level.coins();
    for (auto _ : state) level.engine.step(kDt);
    if (load == kCoinsAndProjectiles && !level.allInFlight()) state.SkipWithError("a projectile came down");
    // The racers take coins as they go: the load falls from the first count
    // to the last.
    state.counters["coins_first"] = double(coinsAtStart);
    state.counters["coins_last"] = double(level.coins());
    // Then, untimed, the heap allocations of frames in which nothing was
    // created, destroyed, collected or put away.
    // The race may end on coins meanwhile; its end and results are frames
    // of their own, not steady ones.
    long steadyFrames = 0, steadyAllocations = 0;
    for (int i = 0; i < kFrames / 2 && !level.raceOver(); ++i) {
        const size_t objects = level.engine.objectCount();
        const int taken = level.takenCoins(), standing = level.standingCoins();
        const bench::AllocationWatch watch;
        level.engine.step(kDt);
        const long made = long(watch.count());
        if (level.engine.objectCount() == objects && level.takenCoins() == taken &&
            level.standingCoins() == standing && !level.raceOver()) {
            ++steadyFrames;
            steadyAllocations += made;
        }
    }
    state.counters["steady_frames"] = double(steadyFrames);
    state.counters["steady_allocs"] = double(steadyAllocations);
    state.counters["projectiles"] = double(level.burgers.size() + level.missiles.size());
}
BENCHMARK(BM_FootHillsRacingFrame)
    ->Arg(kNothing)
    ->Arg(kCoinsOnly)
    ->Arg(kCoinsAndProjectiles)
    ->ArgName("load")
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

// The projectiles' own work in a frame: coins have no frame hook (they act
// only when touched), so this is the ten burgers' and two missiles'.
void BM_ProjectileFrameHooks(benchmark::State& state) {
    RacingFootHills level(kCoinsAndProjectiles);
    if (level.burgers.size() != size_t(kBurgers)) {
        state.SkipWithError("no burger template or the race did not start");
        return;
    }
    std::vector<Component*> hooks;
    for (auto& b : level.burgers) hooks.push_back(b.get());
    for (auto& m : level.missiles) hooks.push_back(m.get());
    long frames = 0, allocations = 0;
    for (auto _ : state) {
        const bench::AllocationWatch watch;
        for (Component* c : hooks) c->onFrame();
        allocations += long(watch.count());
        ++frames;
        // Physics between the frames, as the game has it; not timed.
        state.PauseTiming();
        level.engine.step(kDt);
        state.ResumeTiming();
    }
    if (!level.allInFlight()) state.SkipWithError("a projectile came down");
    state.counters["allocs"] = double(allocations);
}
BENCHMARK(BM_ProjectileFrameHooks)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

#pragma once
// A level scene played end to end as the game plays it: the platform
// installed as the program installs it (headless), the real scene documents,
// and the game's bots on the scripted controller, stepped at a fixed frame
// time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/Platform.h"
#include "bots/EveryBot.h"
#include "bots/Hands.h"
#include "game/LevelCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/vr/VrRuntime.h"
#include "racer/Kitten.h"
#include "track/Yarn.h"

namespace yr::test {

struct LevelRun {
    static constexpr float kDt = 1.0f / 72.0f;

    Engine engine;
    ScriptedController* controller = nullptr;
    std::unique_ptr<bots::Autopilot> pilot;
    // Its bots of a level and of the shooting practice.
    bots::LevelBot* autopilot = nullptr;
    bots::PracticeBot* practice = nullptr;
    std::vector<std::string> messages;  // what the bots said

    // With a data folder the game keeps its preference file there, as the
    // program does; without one the store lives in memory. `seed` seeds the
    // engine's random source, as --seed does.
    explicit LevelRun(bool draw = false, const std::string& dataDir = {}, uint64_t seed = 1)
        : engine(EngineConfig{seed, dataDir}) {
        app::PlatformOptions options;
        options.headless = true;
        options.draw = draw;
        installed = app::installPlatform(engine, options);
        auto backend = std::make_unique<ScriptedController>();
        controller = backend.get();
        VrRuntime::of(engine).setBackend(std::move(backend));
        pilot = std::make_unique<bots::Autopilot>(*controller);
        autopilot = &pilot->bots.level;
        practice = &pilot->bots.practice;
        pilot->director.onMessage = [this](const std::string& m) { messages.push_back(m); };
    }

    // The test's own hands from here: the bots go, and the controller lets
    // go of everything they held.
    void takeOver() {
        pilot.reset();
        autopilot = nullptr;
        practice = nullptr;
        bots::letGo(*controller);
    }

    bool installed = false;

    // Loads the scene and runs its first frame; false when it would not load.
    bool load(const std::string& scene) {
        Log::clear();
        if (!engine.scenes().loadScene(scene)) return false;
        step();
        return true;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.step(kDt);
    }
    // Steps until `done` holds or `seconds` of level time have passed;
    // whether it held.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        while (!done()) {
            if (levelTime() > seconds) return false;
            step();
        }
        return true;
    }
    float levelTime() const { return engine.time().timeSinceLevelLoad(); }
    // Takes every coin out of the level once the racers have counted them,
    // so a race that is not about coins runs until its clock says so: the
    // racers take all of FOOT HILLS's in about one loop.
    void takeTheCoinsAway() {
        for (GameObject* c : engine.findObjectsWithTag("Coin")) c->setActive(false);
    }

    // Confirmed results leave for the menu; a test that reads the level
    // after its race ended keeps the level by taking the menu away.
    void keepTheLevel() {
        std::vector<std::string> order = engine.scenes().buildOrder();
        std::erase(order, LevelCatalogue::game().menuScene());
        engine.scenes().setBuildOrder(order);
    }

    GameObject* find(const char* name) const { return engine.find(name); }
    Yarn* yarn() const {
        GameObject* y = engine.find("Yarn");
        return y ? y->getComponent<Yarn>() : nullptr;
    }
    Kitten* player() const {
        GameObject* p = engine.findWithTag("Player");
        return p ? p->getComponent<Kitten>() : nullptr;
    }
};

// The share of the main camera's view (0 to 1) that a ball of `radius`
// around `centre` covers, from rays through a grid of the view's pixels.
inline float viewShareOf(const Engine& engine, Vector3 centre, float radius) {
    const Camera* cam = Camera::main(engine);
    if (!cam) return 0;
    constexpr int kW = 64, kH = 36;
    int covered = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Vector3 origin, dir;
            cam->screenPointToRay({float(x) + 0.5f, float(y) + 0.5f}, kW, kH, origin, dir);
            const Vector3 to = centre - origin;
            const float along = Vector3::dot(to, dir);
            if (along > 0 && (to - dir * along).magnitude() < radius) ++covered;
        }
    return float(covered) / float(kW * kH);
}

}  // namespace yr::test

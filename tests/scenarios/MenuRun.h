#pragma once
// The intro and the main menu played as a player plays them: the platform
// installed as the program installs it (headless), the real scene documents,
// and a scripted controller whose right hand points at a control and clicks
// it, stepped at a fixed frame time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Platform.h"
#include "flow/menuSelect.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Text3D.h"
#include "platform/vr/ScriptedController.h"
#include "platform/vr/VrRuntime.h"

namespace yr::test {

struct MenuRun {
    static constexpr float kDt = 1.0f / 72.0f;

    Engine engine;
    ScriptedController* controller = nullptr;
    bool installed = false;

    // With a data folder the menu finds the kept tracks there; without one
    // the store lives in memory.
    explicit MenuRun(bool draw = false, bool controllerConnected = true, const std::string& dataDir = {})
        : engine(EngineConfig{1, dataDir}) {
        app::PlatformOptions options;
        options.headless = true;
        options.draw = draw;
        installed = app::installPlatform(engine, options);
        auto backend = std::make_unique<ScriptedController>();
        controller = backend.get();
        VrRuntime::of(engine).setBackend(std::move(backend));
        controller->hand(Hand::Right).connected = controllerConnected;
    }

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
    float levelTime() const { return engine.time().timeSinceLevelLoad(); }
    const std::string& scene() { return engine.scenes().activeScene().name; }

    menuSelect& menu() const {
        GameObject* o = engine.find("MenuLogic");
        EXPECT_NE(o, nullptr) << "the menu scene has its logic object";
        return *o->getComponent<menuSelect>();
    }
    // Whether an author-set object of the menu shows.
    static bool shown(const Ref<GameObject>& o) { return o.get() && o->activeSelf(); }
    static std::string text(const Ref<Text3D>& t) { return t.get() ? t->text : std::string("<none>"); }

    // Where a shown control's collider is, in the world; false when no
    // active object has the name.
    bool controlPoint(const std::string& name, Vector3& at) const {
        GameObject* c = engine.find(name);
        if (!c) return false;
        auto* box = c->getComponent<BoxCollider>();
        at = box ? c->transform().transformPoint(box->center) : c->transform().position();
        return true;
    }

    // Points the right hand at the control and clicks its primary button
    // (down one frame, up the next), as a player does. False when no shown
    // control has the name.
    bool click(const std::string& name) {
        Vector3 at;
        if (!controlPoint(name, at)) return false;
        ScriptedController::LiveHand& h = controller->hand(Hand::Right);
        h.aimAt = at;
        step();  // the ray finds it
        h.primary = true;
        step();
        h.primary = false;
        step();
        return true;
    }
    // The Escape key (the headset's back button) let go this frame.
    void back() {
        controller->tap(Key::Escape);
        step();
    }
};

}  // namespace yr::test

#pragma once
// An engine with the input systems and a camera rig as the levels have it:
// the rig, the head camera and the two hand anchors under the rig.
#include <SDL.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/vr/VrRuntime.h"

namespace yr::test {

// The overlay empties itself at the end of every frame; this keeps what the
// frame queued.
struct OverlaySeen : EngineSystem {
    std::vector<OverlayLine> lines;
    int order() const override { return 99; }
    void endFrame(Engine& e) override { lines = e.system<ScreenOverlay>()->lines(); }
    bool has(std::string_view text) const {
        for (const OverlayLine& l : lines)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
};

struct VrFixture {
    static constexpr float kDt = 1.0f / 72.0f;

    Engine engine;
    SdlEvents& events = engine.addSystem<SdlEvents>();
    Input& input = engine.addSystem<Input>();
    ScreenOverlay& overlay = engine.addSystem<ScreenOverlay>();
    OverlaySeen& overlaySeen = engine.addSystem<OverlaySeen>();
    VrRuntime& vr;
    GameObject& rig = engine.createObject(kCameraRigName);
    GameObject& head = engine.createObject("Head", &rig.transform());
    Camera& camera = head.addComponent<Camera>();
    GameObject& right = engine.createObject(kRightHandAnchorName, &rig.transform());
    GameObject& left = engine.createObject(kLeftHandAnchorName, &rig.transform());

    explicit VrFixture(std::unique_ptr<ControllerBackend> backend, bool headless = true)
        : vr(engine.addSystem<VrRuntime>(headless)) {
        vr.setBackend(std::move(backend));
        // Somewhere off the origin, turned, and rolled the way the chase
        // camera rolls it, so local and world values differ.
        rig.transform().setPosition({3, 1, -2});
        rig.transform().setEulerAngles({0, 30, 10});
        head.transform().setLocalPosition({0, 1.6f, 0});
        head.transform().setLocalEulerAngles({20, 0, 0});
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.step(kDt);
    }
    void send(const SDL_Event& e) { events.inject(e); }

    // The roll as gameplay reads it: the local z angle, above 180 less 360.
    static float roll(const GameObject& anchor) {
        float z = anchor.transform().localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }

    static SDL_Event key(SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        return e;
    }
    static SDL_Event button(Uint8 b, bool down, int x = 0, int y = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = b;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event motion(int x, int y, int dx = 0, int dy = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        return e;
    }
};

}  // namespace yr::test

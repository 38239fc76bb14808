#pragma once
// One line for every scene that starts ("scene: NewMenu"), so a whole game
// can be read from the program's output.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace yr::app {

struct SceneLines : EngineSystem {
    void sceneLoaded(Engine& engine) override { Log::info("scene: " + engine.scenes().activeScene().name); }
};

}  // namespace yr::app

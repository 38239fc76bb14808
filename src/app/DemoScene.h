#pragma once
#include "platform/core/Engine.h"

namespace yr::app {

// A small built-in scene that exercises the loop: spinning objects, a routine
// that spawns and retires markers, and a delayed call.
void registerDemoScene(Engine& engine);
inline constexpr const char* kDemoSceneName = "Demo";

}  // namespace yr::app

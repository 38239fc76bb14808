#pragma once
// Puts the platform's systems into an engine: what the program and the
// scenario tests share. Each platform module adds its part here.
#include "platform/core/Engine.h"

namespace yr::app {

struct PlatformOptions {
    bool headless = true;
};

void installPlatform(Engine& engine, const PlatformOptions& options);

}  // namespace yr::app

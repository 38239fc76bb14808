#pragma once
// Puts the platform's systems into an engine: what the program and the
// scenario tests share. Each platform module adds its part here.
#include <optional>

#include "platform/core/Engine.h"
#include "platform/vr/Controls.h"

namespace yr::app {

struct PlatformOptions {
    bool headless = true;
    // Where the controls come from; the default depends on `headless`.
    ControllerChoice controller;
    // The input script of a Script choice, read and checked by the caller.
    std::optional<ControllerScript> script;
};

void installPlatform(Engine& engine, const PlatformOptions& options);

}  // namespace yr::app

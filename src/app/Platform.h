#pragma once
// Puts the platform's systems into an engine: what the program and the
// scenario tests share. Each platform module adds its part here.
#include "platform/core/Engine.h"

namespace yr::app {

struct PlatformOptions {
    bool headless = true;
    // Draw with OpenGL: in a window unless headless, offscreen otherwise
    // (headless runs draw only the frames a screenshot asks for).
    bool draw = false;
};

// False (with the reason logged) when a part could not start, such as the
// window without a display.
bool installPlatform(Engine& engine, const PlatformOptions& options);

}  // namespace yr::app

#pragma once
// Puts the platform's systems into an engine: what the program and the
// scenario tests share. Each platform module adds its part here.
#include <optional>
#include <string>

#include "platform/content/ContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/vr/Controls.h"

namespace yr::app {

struct PlatformOptions {
    bool headless = true;
    // Where the controls come from; the default depends on `headless`.
    ControllerChoice controller;
    // The input script of a Script choice, read and checked by the caller.
    std::optional<ControllerScript> script;
    // Scenes without a code builder are built from the documents in this
    // folder, in its build order, with the materials and pictures in it.
    // Empty: contentDir().
    std::string contentDir;
    // Off for the content checker, which reads the documents itself.
    bool sceneDocuments = true;
    // Draw with OpenGL: in a window unless headless, offscreen otherwise
    // (headless runs draw only the frames a screenshot asks for).
    bool draw = false;
};

// False (with the reason logged) when a part could not start, such as the
// window without a display.
bool installPlatform(Engine& engine, const PlatformOptions& options);

// Checks every picture, material, scene and prefab document in `contentDir`
// (and nothing from another folder) against the component types and assets
// of a platform installed as the game has it.
ContentCheckReport checkContentFolder(const std::string& contentDir);

}  // namespace yr::app

#pragma once
// The yarnrace command line.
#include <optional>
#include <string>
#include <vector>

#include "platform/vr/Controls.h"

namespace yr::app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    float dt = 1.0f / 72.0f;
    uint64_t seed = 1;
    std::optional<std::string> dataDir;
    std::optional<std::string> scene;
    ControllerChoice controller;
    // --check-content: the folder to check; empty for the game's own.
    std::optional<std::string> checkContent;
    // Write a PNG of the frame at `screenshotAt` seconds of game time.
    std::optional<std::string> screenshot;
    std::optional<double> screenshotAt;
    // The drawing autopilot plays the level (headless when there is no
    // display).
    bool autoplay = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was understood
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

}  // namespace yr::app

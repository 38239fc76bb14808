#pragma once
// The yarnrace command line.
#include <optional>
#include <string>
#include <vector>

#include "bots/MenuPlan.h"
#include "game/StoredKeys.h"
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
    // --pref KEY=VALUE: stored keys written before the first scene loads,
    // in the order given, each already checked against its key's type.
    struct Pref {
        std::string key;
        keys::KeyType type = keys::KeyType::Int;
        int intValue = 0;
        float floatValue = 0;
        std::string text;  // the value as given
    };
    std::vector<Pref> prefs;
    // Write the run to a replay file as it goes.
    std::optional<std::string> record;
    // Play a replay file back and check it frame by frame.
    std::optional<std::string> replay;
    // The game's own trace lines on the terminal too, not only in the log.
    bool verbose = false;
    // What the autopilot starts from the menu (--mode, --level, --difficulty)
    // and the controls it presses there instead (--menu-clicks).
    std::optional<std::string> mode, level, difficulty, figure;
    std::vector<std::string> menuClicks;
    // --track FILE: race a kept or shared track on its level, no drawing.
    std::optional<std::string> track;
    // --export-track FILE: write a kept track (--track's, else the last one
    // drawn) and its best run as one file for another player.
    std::optional<std::string> exportTrack;
};

// Where a headless autoplay puts its picture of the results panel, under the
// data folder, unless --screenshot says otherwise.
inline constexpr const char* kResultsPicture = "screenshots/race-results.png";

// Checks "KEY=VALUE" against the key's declared type; an error text names
// what does not fit, empty when it is understood.
std::string parsePref(const std::string& arg, Options::Pref& out);

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was understood
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
// The menu bot's plan the options ask for.
bots::MenuPlan menuPlanOf(const Options& options);
std::string usageText();

}  // namespace yr::app

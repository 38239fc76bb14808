#pragma once
// What a run of the program will do, worked out from the command line before
// anything starts: headless or in a window, whether it draws, which picture
// it takes and when, and when it stops. A pure function of the options and of
// whether there is a display, so its rules are tested as a table.
#include <optional>
#include <string>

#include "app/CommandLine.h"

namespace yr::app {

struct RunPlan {
    bool headless = false;
    // --autoplay asked for a window where there is no display: it plays
    // headless, and says so.
    bool noDisplayForAutoplay = false;
    bool autoplay = false;
    // Draws with OpenGL: in the window, or offscreen for a picture.
    bool draw = false;

    // The picture: at `picture`, or (pictureInDataFolder) at the data
    // folder's kResultsPicture.
    std::optional<std::string> picture;
    bool pictureInDataFolder = false;
    // Taken when the bots' scene shows its outcome (the results panel, the
    // practice's end menu) rather than at `pictureAt` seconds of game time.
    bool pictureAtOutcome = false;
    double pictureAt = 0;
    bool wantsPicture() const { return picture || pictureInDataFolder; }

    // When it stops: after `frameLimit` frames, after `timeLimit` seconds of
    // game time in a window (-1: no limit), once the picture is taken, once
    // the bots' game is over and the menu is back (Director::runOver), or
    // when the window closes.
    std::optional<long> frameLimit;
    double timeLimit = -1;
    bool stopAtPicture = false;
    bool stopAtOutcome = false;

    // Frame time of headless frames (windowed frames take the real time).
    float dt = 1.0f / 72.0f;
    // The picture's path is the whole of the run's standard output; the
    // load time and the run's summary go to stderr.
    bool quietStdout() const { return picture && !pictureAtOutcome; }
};

// Headless frames are counted: without --frames, --seconds, a picture to stop
// at or the bots' end, a headless run plays 720 frames (ten seconds).
inline constexpr long kDefaultHeadlessFrames = 720;

RunPlan planRun(const Options& options, bool hasDisplay);

// Whether a display is there to open a window on (DISPLAY or WAYLAND_DISPLAY).
bool hasDisplay();

}  // namespace yr::app

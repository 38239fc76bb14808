#pragma once
// `yarnrace --replay FILE`: plays a recorded run back in a fresh engine and
// data folder, checks the state after every frame and says how it went.
#include "app/CommandLine.h"

namespace yr::app {

// The program's exit code: 0 identical, 1 a difference or no platform, 2 a
// file that is no replay of this game.
int playReplay(const Options& options);

}  // namespace yr::app

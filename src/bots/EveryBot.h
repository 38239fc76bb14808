#pragma once
// Every bot the game has, each on the kind of scene it plays. The program's
// autopilot and the scenario tests start from here, so a run meets the same
// bots whichever way it goes.
//
// A new kind of scene gets its bot in three steps: a class deriving from
// Bot (Bot.h) in this folder, one line in addEveryBot, and a member here for
// whoever wants to ask it how its scene went.
#include "bots/CupEndBot.h"
#include "bots/Director.h"
#include "bots/IntroBot.h"
#include "bots/HandOverBot.h"
#include "bots/HotSeatEndBot.h"
#include "bots/LevelBot.h"
#include "bots/MenuBot.h"
#include "bots/PracticeBot.h"
#include "bots/StandingsBot.h"

namespace yr::bots {

struct EveryBot {
    LevelBot& level;
    PracticeBot& practice;
    IntroBot& intro;
    MenuBot& menu;
    HandOverBot& handOver;
    HotSeatEndBot& hotSeatEnd;
    StandingsBot& standings;
    CupEndBot& cupEnd;
};

// Adds every bot to the director and returns them.
EveryBot addEveryBot(Director& director);

// A director with every bot on one controller: what --autoplay installs, and
// what the scenario tests and benchmarks play with.
struct Autopilot {
    explicit Autopilot(ScriptedController& controller) : director(controller), bots(addEveryBot(director)) {}
    Director director;
    EveryBot bots;
};

}  // namespace yr::bots

#pragma once
// The bot of the intro: it holds the controller, as a person picking it up,
// and after a moment presses the primary button to go on to the menu.
#include "bots/Bot.h"

namespace yr::bots {

class IntroBot : public Bot {
public:
    void begin(Engine& engine) override;
    void drive(Engine& engine, ScriptedController& controller) override;

    static constexpr float kLookSeconds = 1.0f;  // of the intro before the press
};

}  // namespace yr::bots

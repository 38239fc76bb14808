#include "bots/IntroBot.h"

#include "bots/Hands.h"

namespace yr::bots {

void IntroBot::begin(Engine&) {}

void IntroBot::drive(Engine& engine, ScriptedController& controller) {
    holdController(controller);
    letGo(controller);
    // Held down until the menu has replaced the intro; the release then
    // comes in the menu, which takes no release whose press it did not see.
    controller.hand(Hand::Right).primary = engine.time().timeSinceLevelLoad() > kLookSeconds;
}

}  // namespace yr::bots

#pragma once
// The bot of the cup's standings: it reads the board once the scene has
// written it and says it in board order, the player's character marked
// ("cup after FOOT HILLS: SCRAM 8, LUDO (you) 5, ..."), then waits out the
// countdown with the controller held still, as a player would, until the
// scene takes the cup on. The run's picture stays the race results'.
#include <string>

#include "bots/Bot.h"

namespace yr {
class cupstandingsLogic;
}

namespace yr::bots {

// The board of a standings scene in place order, as the line says it; ""
// when the scene has no board.
std::string standingsLine(const cupstandingsLogic& standings);

class StandingsBot : public Bot {
public:
    // Level time past the countdown before the bot gives up on the scene.
    static constexpr float kGraceSeconds = 5.0f;

    void begin(Engine& engine) override;
    void drive(Engine& engine, ScriptedController& controller) override;
    // The countdown has run out and the scene has asked for the next.
    bool done() const override;
    // The cup cannot go on (its next scene is missing), or the countdown led
    // nowhere.
    std::string failure(const Engine& engine) const override;

    // The line said for the latest standings.
    const std::string& line() const { return line_; }

private:
    Ref<cupstandingsLogic> scene_;
    int framesSeen_ = 0;
    std::string line_;
};

}  // namespace yr::bots

#pragma once
// The bot of the hot seat's hand-over: it reads who is to take the headset,
// waits a moment as two people passing a headset do, then points the
// controller at "BACK" and clicks it, which takes the next player into the
// level. It says "hand-over: GIVE TO PLAYER 2" when it clicks.
#include <string>

#include "bots/Bot.h"

namespace yr {
class switchPlayersLogic;
}

namespace yr::bots {

class HandOverBot : public Bot {
public:
    static constexpr float kHandOverSeconds = 1.5f;  // level time before the click
    static constexpr float kLeaveSeconds = 5.0f;     // after the click, for the level to load

    void begin(Engine& engine) override;
    void drive(Engine& engine, ScriptedController& controller) override;
    // "BACK" has been clicked.
    bool done() const override { return clickStep_ >= 2; }
    // No "BACK" to press, or the scene stayed after the click.
    std::string failure(const Engine& engine) const override;

    // What the scene said, as the bot read it.
    const std::string& text() const { return text_; }

private:
    Ref<switchPlayersLogic> scene_;
    int clickStep_ = 0;
    float clickedAt_ = -1;
    bool noBack_ = false;
    std::string text_;
};

}  // namespace yr::bots

#pragma once
// The bot of the hot seat's result: it reads the winner and both totals,
// says them ("hot seat over: Player 2 Wins!, 9 to 14"), lets the players
// look a moment, then points at "BACK" and clicks it, back to the menu's
// hot-seat page.
#include <string>

#include "bots/Bot.h"

namespace yr {
class MP_End_Logic;
}

namespace yr::bots {

class HotSeatEndBot : public Bot {
public:
    static constexpr float kLookSeconds = 1.5f;   // level time before the click
    static constexpr float kLeaveSeconds = 5.0f;  // after the click, for the menu to load

    void begin(Engine& engine) override;
    void drive(Engine& engine, ScriptedController& controller) override;
    // The result shows from the first frame.
    bool outcomeShown() const override { return !result_.empty(); }
    bool done() const override { return clickStep_ >= 2; }
    std::string failure(const Engine& engine) const override;

    // "hot seat over: ...", once read.
    const std::string& result() const { return result_; }

private:
    Ref<MP_End_Logic> scene_;
    int clickStep_ = 0;
    float clickedAt_ = -1;
    bool noBack_ = false;
    int framesSeen_ = 0;
    std::string result_;
};

}  // namespace yr::bots

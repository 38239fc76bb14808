#pragma once
// The bot of the cup's end: it says the award and the keys the standings
// wrote for it ("cup over: GOLD, CurrentAward 1, GoldTrophy 1"), watches a
// few credit pages, then points at "BACK" and clicks it, back to the menu's
// cup page. The run's picture stays the race results'.
#include <string>

#include "bots/Bot.h"

namespace yr {
class endLogic;
}

namespace yr::bots {

// "GOLD", "SILVER", "BRONZE", "FOURTH PLACE", "FIFTH PLACE"; "NO AWARD" for
// any other "CurrentAward".
std::string awardName(int award);

class CupEndBot : public Bot {
public:
    static constexpr float kWatchSeconds = 8.0f;  // level time before the click: two credit pages
    static constexpr float kLeaveSeconds = 5.0f;  // after the click, for the menu to load

    void begin(Engine& engine) override;
    void drive(Engine& engine, ScriptedController& controller) override;
    bool done() const override { return clickStep_ >= 2; }
    std::string failure(const Engine& engine) const override;

    // "cup over: ...", once said.
    const std::string& line() const { return line_; }

private:
    Ref<endLogic> scene_;
    int framesSeen_ = 0;
    int clickStep_ = 0;
    float clickedAt_ = -1;
    bool noBack_ = false;
    std::string line_;
};

}  // namespace yr::bots

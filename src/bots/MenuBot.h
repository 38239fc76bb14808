#pragma once
// The bot of the main menu: it points the right controller at each control
// of its plan in turn and clicks it, as a person works the menu, reading the
// page's labels to know when an arrow has done enough. It plays its plan on
// its first visit; when the game it started comes back to the menu, its
// run's game is over.
//
// It says a control no shown object is called in one line and goes on with
// the next; a start the game cannot make (a mode whose scenes are not in the
// game yet) is its failure, in the menu's own words, before it presses it.
#include <string>
#include <vector>

#include "bots/Bot.h"
#include "bots/MenuPlan.h"

namespace yr {
class menuSelect;
}

namespace yr::bots {

class MenuBot : public Bot {
public:
    MenuBot() { setPlan({}); }
    void setPlan(const MenuPlan& plan);
    const MenuPlan& plan() const { return plan_; }

    void begin(Engine& engine) override;
    void drive(Engine& engine, ScriptedController& controller) override;
    // Its clicks are through and they started no game: a run of clicks alone
    // is over.
    bool done() const override { return stepsDone_ && !startedGame_ && idleFrames_ > kSettleFrames; }
    // A start the game cannot make, or an arrow that never reached its label.
    std::string failure(const Engine& engine) const override;

    // Controls of the plan that no shown object was called.
    int missedControls() const { return missed_; }

    static constexpr float kFirstClickAfter = 1.0f;  // s of menu before the first click
    static constexpr float kBetweenClicks = 0.3f;    // s from one click to the next
    static constexpr int kArrowLimit = 12;           // presses of one arrow before giving up
    static constexpr int kSettleFrames = 30;         // frames after the last click

private:
    bool startRefused(Engine& engine, const std::string& control);
    std::string labelText(Engine& engine, MenuStep::Label label) const;

    MenuPlan plan_;
    std::vector<MenuStep> steps_;
    size_t next_ = 0;
    int clickStep_ = 2;  // pointAndClick's frames; 2: no click under way
    int arrowPresses_ = 0;
    float nextClickAt_ = 0;
    bool played_ = false;  // the run's game has been played: nothing more to start
    bool stepsDone_ = false, startedGame_ = false;
    int idleFrames_ = 0;
    int missed_ = 0;
    std::string failure_;
    Ref<GameObject> menu_;
};

}  // namespace yr::bots

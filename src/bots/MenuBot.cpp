/*
 * Works the menu from a list of steps, one small action a frame. begin() resets the progress and
 * finds the menu object; drive() then releases a click, waits, reads a label or presses a control.
 * A step without a label is passed after one press, while an arrow step stays current until its
 * label matches. Once the steps end or failure_ is set, drive() only counts idle frames and
 * watches for a game loading.
 */
#include "bots/MenuBot.h"

#include "bots/Director.h"
#include "bots/Hands.h"
#include "flow/menuSelect.h"

namespace yr::bots {

void MenuBot::setPlan(const MenuPlan& plan) {
    plan_ = plan;
    steps_ = menuSteps(plan);
}

void MenuBot::begin(Engine& engine) {
    // Back after the run's game (or a level played straight away): the
    // plan is not played again.
    if (next_ > 0 || (director && director->backInMenu())) played_ = true;
    // Reset only after the test above, which needs the old next_ to recognise a return to the
    // menu.
    next_ = 0;
    clickStep_ = 2;
    arrowPresses_ = 0;
    idleFrames_ = 0;
    stepsDone_ = played_;
    nextClickAt_ = kFirstClickAfter;
    menu_ = {};
    if (auto* m = engine.findObjectOfType<menuSelect>()) menu_ = m->gameObject().ref();
}

std::string MenuBot::failure(const Engine&) const { return failure_; }

std::string MenuBot::labelText(Engine&, MenuStep::Label label) const {
    GameObject* o = menu_.get();
    auto* m = o ? o->getComponent<menuSelect>() : nullptr;
    if (!m) return {};
    // Every label but Level and Figure falls through to the difficulty text, so drive() rules out
    // None before asking.
    const Ref<Text3D>& t = label == MenuStep::Label::Level        ? m->levelName
                           : label == MenuStep::Label::Figure ? m->levelName_C
                                                              : m->difficultyLevel;
    return t.get() ? t->text : std::string();
}

bool MenuBot::startRefused(Engine&, const std::string& control) {
    GameObject* o = menu_.get();
    auto* m = o ? o->getComponent<menuSelect>() : nullptr;
    const MenuControl c = menuControl(control);
    if (!m || !isStart(c)) return false;
    failure_ = m->whyCannotStart(c);
    return !failure_.empty();
}

void MenuBot::drive(Engine& engine, ScriptedController& controller) {
    holdController(controller);
    if (clickStep_ < 2) {  // the release of the click under way
        ScriptedController::LiveHand& hand = controller.hand(Hand::Right);
        hand.primary = false;
        ++clickStep_;
        return;
    }
    letGo(controller);
    if (stepsDone_ || !failure_.empty()) {
        GameObject* o = menu_.get();
        auto* m = o ? o->getComponent<menuSelect>() : nullptr;
        // Stays true once set, so done() stays false even when the menu object is no longer found.
        startedGame_ = startedGame_ || (m && m->loading);
        ++idleFrames_;
        return;
    }
    const float now = engine.time().timeSinceLevelLoad();
    if (now < nextClickAt_) return;
    if (next_ >= steps_.size()) {
        stepsDone_ = true;
        return;
    }
    const MenuStep& step = steps_[next_];
    // Read before pressing, so a label that is already right costs no click.
    if (step.label != MenuStep::Label::None && labelText(engine, step.label) == step.wanted) {
        ++next_;  // the label reads what is wanted: on to the next step
        arrowPresses_ = 0;
        return;
    }
    // Tested after the label, so the twelfth press still has its result read.
    if (step.label != MenuStep::Label::None && arrowPresses_ >= kArrowLimit) {
        failure_ = "the menu's " + step.control + " never made the label read " + step.wanted;
        return;
    }
    if (startRefused(engine, step.control)) return;
    int click = 0;
    if (!pressControl(engine, controller, step.control, click)) {
        say("menu bot: no shown control is called " + step.control);
        ++missed_;
        // nextClickAt_ is unchanged, so the following step is tried on the next frame.
        ++next_;
        return;
    }
    clickStep_ = click;  // 1: pressed this frame, let go the next
    nextClickAt_ = now + kBetweenClicks;
    if (step.label == MenuStep::Label::None)
        ++next_;
    else
        ++arrowPresses_;
}

}  // namespace yr::bots

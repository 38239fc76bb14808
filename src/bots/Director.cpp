/*
 * Passes the controller's call at the start of a frame to one bot, chosen again when the engine's
 * load count has changed. Bots sit in an array indexed by scene kind, which owns them; `playing_`
 * merely points into it.
 */
#include "bots/Director.h"

#include "bots/Hands.h"

namespace yr::bots {

Director::Director(ScriptedController& controller) : controller_(controller) {
    controller_.setDriver([this](Engine& engine, ScriptedController& c) { drive(engine, c); });
}

Director::~Director() { controller_.setDriver(nullptr); }

void Director::put(SceneKind kind, std::unique_ptr<Bot> bot) {
    bot->onMessage = [this](const std::string& line) { say(line); };
    bot->director = this;
    // The assignment below destroys the old bot, so a pointer to it must go first. The hands then
    // rest until the next scene starts.
    if (playing_ == bots_[size_t(kind)].get()) playing_ = nullptr;
    bots_[size_t(kind)] = std::move(bot);
}

void Director::say(const std::string& line) const {
    if (onMessage) onMessage(line);
}

void Director::drive(Engine& engine, ScriptedController& controller) {
    // Counting loads rather than comparing names also catches the same scene loaded again.
    if (engine.scenes().loadCount() != loadsSeen_) sceneStarted(engine);
    if (playing_) {
        playing_->drive(engine, controller);
        return;
    }
    holdController(controller);
    controller.hand(Hand::Right).primary = false;
}

void Director::sceneStarted(Engine& engine) {
    if (playing_) playing_->end(engine);
    // `kind_` still describes the scene being left here, so this must come before it is updated. A
    // count of -1 means no scene was seen yet, and the initial Other is not taken for a game.
    if (loadsSeen_ >= 0 && kind_ != SceneKind::Intro && kind_ != SceneKind::Menu) gamePlayed_ = true;
    loadsSeen_ = engine.scenes().loadCount();
    kind_ = kindOf ? kindOf(engine) : SceneKind::Other;
    playing_ = bots_[size_t(kind_)].get();
    if (playing_)
        playing_->begin(engine);
    else
        say("bots: no bot plays scene " + engine.scenes().activeScene().name + " (kind: " + kindName(kind_) + ")");
}

std::vector<std::string> Director::report() const {
    std::vector<std::string> out;
    for (const auto& b : bots_)
        if (b)
            for (std::string& line : b->report()) out.push_back(std::move(line));
    return out;
}

}  // namespace yr::bots

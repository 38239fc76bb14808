/*
 * Waits a moment on the hand-over scene, reads its text, then clicks BACK over two frames and says
 * the text once the click is over.
 */
#include "bots/HandOverBot.h"

#include "bots/Hands.h"
#include "flow/switchPlayersLogic.h"

namespace yr::bots {

void HandOverBot::begin(Engine& engine) {
    scene_ = engine.findObjectOfType<switchPlayersLogic>();
    clickStep_ = 0;
    clickedAt_ = -1;
    noBack_ = false;
    text_.clear();
}

void HandOverBot::drive(Engine& engine, ScriptedController& controller) {
    holdController(controller);
    letGo(controller);
    const float now = engine.time().timeSinceLevelLoad();
    if (done() || now < kHandOverSeconds) return;
    // Read before the button goes down and kept for the line said after the release. With no logic
    // or text object, `text_` stays empty and "(no text)" is said.
    if (clickStep_ == 0)
        if (const switchPlayersLogic* logic = scene_.get())
            if (const Text3D* t = logic->playerText.get()) text_ = t->text;
    if (!pressControl(engine, controller, "BACK", clickStep_)) {
        noBack_ = true;
        return;
    }
    if (done()) {
        clickedAt_ = now;
        say("hand-over: " + (text_.empty() ? std::string("(no text)") : text_));
    }
}

std::string HandOverBot::failure(const Engine& engine) const {
    if (noBack_) return "the hand-over shows no BACK to press";
    // `clickedAt_` is -1 until the click is over, so a bot still waiting is not blamed for the
    // scene staying.
    if (clickedAt_ >= 0 && engine.time().timeSinceLevelLoad() > clickedAt_ + kLeaveSeconds)
        return "BACK did not take the next player into the level";
    return {};
}

}  // namespace yr::bots

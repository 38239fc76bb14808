/*
 * Reads the hot seat's result into one line, says it once, and after a short look clicks BACK over
 * two frames. Reading and clicking go on independently: a title that is still empty does not hold
 * up the click. The stored line also tells `outcomeShown` that there is something to picture.
 */
#include "bots/HotSeatEndBot.h"

#include "bots/Hands.h"
#include "flow/MP_End_Logic.h"

namespace yr::bots {

namespace {
// A missing text object reads as "?", which is not empty, so the result is still said; an empty
// title makes the bot look again next frame.
std::string textOf(const Ref<Text3D>& t) { return t.get() ? t->text : std::string("?"); }
}  // namespace

void HotSeatEndBot::begin(Engine& engine) {
    scene_ = engine.findObjectOfType<MP_End_Logic>();
    clickStep_ = 0;
    clickedAt_ = -1;
    noBack_ = false;
    framesSeen_ = 0;
    result_.clear();
}

void HotSeatEndBot::drive(Engine& engine, ScriptedController& controller) {
    holdController(controller);
    letGo(controller);
    // The scene writes its texts when it starts, after this bot's first frame.
    if (result_.empty() && ++framesSeen_ > 1)
        if (const MP_End_Logic* logic = scene_.get(); logic && !textOf(logic->mainTitle).empty()) {
            result_ = "hot seat over: " + textOf(logic->mainTitle) + ", " + textOf(logic->scoreP1) + " to " +
                      textOf(logic->scoreP2);
            say(result_);
        }
    const float now = engine.time().timeSinceLevelLoad();
    if (done() || now < kLookSeconds) return;
    if (!pressControl(engine, controller, "BACK", clickStep_)) {
        noBack_ = true;
        return;
    }
    // Set on the release, the frame that brings `clickStep_` to 2; from then on `drive` returns
    // early and the time stays put.
    if (done()) clickedAt_ = now;
}

std::string HotSeatEndBot::failure(const Engine& engine) const {
    if (noBack_) return "the hot-seat result shows no BACK to press";
    if (clickedAt_ >= 0 && engine.time().timeSinceLevelLoad() > clickedAt_ + kLeaveSeconds)
        return "BACK did not go back to the menu";
    return {};
}

}  // namespace yr::bots

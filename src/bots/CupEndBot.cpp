/*
 * Reports the cup's award once, waits out the watch time, then clicks BACK over two frames and
 * notes when the click ended. The click's progress lives in `clickStep_` from frame to frame, and
 * `failure` judges by what `drive` has recorded. `begin` resets all of it, since the same bot
 * serves a later cup in the same run.
 */
#include "bots/CupEndBot.h"

#include "bots/Hands.h"
#include "flow/endLogic.h"
#include "game/StoredKeys.h"

namespace yr::bots {

std::string awardName(int award) {
    switch (award) {
        case keys::kGold: return "GOLD";
        case keys::kSilver: return "SILVER";
        case keys::kBronze: return "BRONZE";
        case keys::kFourthPlace: return "FOURTH PLACE";
        case keys::kFifthPlace: return "FIFTH PLACE";
        default: return "NO AWARD";
    }
}

void CupEndBot::begin(Engine& engine) {
    scene_ = engine.findObjectOfType<endLogic>();
    framesSeen_ = 0;
    clickStep_ = 0;
    clickedAt_ = -1;
    noBack_ = false;
    line_.clear();
}

void CupEndBot::drive(Engine& engine, ScriptedController& controller) {
    holdController(controller);
    letGo(controller);
    // The scene reads its award when it starts, after this bot's first frame.
    if (line_.empty() && ++framesSeen_ > 1)
        if (const endLogic* end = scene_.get()) {
            const PreferenceStore& store = engine.prefs();
            line_ = "cup over: " + awardName(end->whichAward) + ", " + keys::CurrentAward.name + " " +
                    std::to_string(keys::CurrentAward.read(store));
            // An award with no trophy key gives null, and the line then ends after the
            // CurrentAward value.
            if (const keys::IntKey* trophy = keys::trophyFor(end->whichAward))
                line_ += ", " + trophy->name + " " + std::to_string(trophy->read(store));
            say(line_);
        }
    const float now = engine.time().timeSinceLevelLoad();
    if (done() || now < kWatchSeconds) return;
    if (!pressControl(engine, controller, "BACK", clickStep_)) {
        noBack_ = true;
        return;
    }
    // The press leaves `clickStep_` at 1 and the release makes it 2, so the time is taken on the
    // release. A release at 8.1 s makes `failure` speak once level time passes 13.1 s.
    if (done()) clickedAt_ = now;
}

std::string CupEndBot::failure(const Engine& engine) const {
    if (noBack_) return "the cup's end shows no BACK to press";
    if (clickedAt_ >= 0 && engine.time().timeSinceLevelLoad() > clickedAt_ + kLeaveSeconds)
        return "BACK did not go back to the menu";
    return {};
}

}  // namespace yr::bots

/*
 * Creates a bot for each scene kind but Other and returns references to them; the director owns
 * the bots.
 */
#include "bots/EveryBot.h"

namespace yr::bots {

EveryBot addEveryBot(Director& director) {
    // The references fill EveryBot by position, so this order must follow its members.
    return {
        director.add<LevelBot>(SceneKind::Level),
        director.add<PracticeBot>(SceneKind::Practice),
        director.add<IntroBot>(SceneKind::Intro),
        director.add<MenuBot>(SceneKind::Menu),
        director.add<HandOverBot>(SceneKind::HandOver),
        director.add<HotSeatEndBot>(SceneKind::HotSeatEnd),
        director.add<StandingsBot>(SceneKind::Standings),
        director.add<CupEndBot>(SceneKind::CupEnd),
    };
}

}  // namespace yr::bots

#include "bots/EveryBot.h"

namespace yr::bots {

EveryBot addEveryBot(Director& director) {
    return {
        director.add<LevelBot>(SceneKind::Level),
        director.add<PracticeBot>(SceneKind::Practice),
        director.add<IntroBot>(SceneKind::Intro),
        director.add<MenuBot>(SceneKind::Menu),
    };
}

}  // namespace yr::bots

#include "bots/EveryBot.h"

namespace yr::bots {

EveryBot addEveryBot(Director& director) {
    return {
        director.add<LevelBot>(SceneKind::Level),
        director.add<PracticeBot>(SceneKind::Practice),
    };
}

}  // namespace yr::bots

#pragma once
// Who a track object acts on. The yarn is told apart by its object name and
// the racers by their tags, so a level's scenery and effects pass through
// ramps and teleports untouched.
#include "platform/core/GameObject.h"

namespace yr::visitors {

inline bool isYarn(const GameObject& o) { return o.name() == "Yarn"; }
inline bool isRacer(const GameObject& o) { return o.compareTag("Player") || o.compareTag("Competitor"); }

}  // namespace yr::visitors

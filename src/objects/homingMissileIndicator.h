#pragma once
// The homing-lock display over the player's racer (the object named
// "CrosshairShooter"): the lock text and the three rings that appear one
// after another while a lock builds up. The racer's lock drives it; it has no
// behaviour of its own.
#include "platform/core/Engine.h"

namespace yr {

class homingMissileIndicator : public Component {
    YR_COMPONENT(homingMissileIndicator)
public:
    Ref<GameObject> homingText;          // carries the 3D text of the lock state
    Ref<GameObject> ring2, ring3, ring4;

    static void reflect(Fields<homingMissileIndicator>& f) {
        f.add("homingText", &homingMissileIndicator::homingText)  // author
            .add("ring2", &homingMissileIndicator::ring2)  // author
            .add("ring3", &homingMissileIndicator::ring3)  // author
            .add("ring4", &homingMissileIndicator::ring4);  // author
    }
};

}  // namespace yr

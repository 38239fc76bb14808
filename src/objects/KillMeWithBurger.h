#pragma once
// A practice target of the shooting lessons (an object named "Pupcake"): a
// burger that touches it destroys it with an explosion.
#include "platform/core/Engine.h"

namespace yr {

class KillMeWithBurger : public Component {
    YR_COMPONENT(KillMeWithBurger)
public:
    Ref<GameObject> explosion;  // author: template of the effect

    static void reflect(Fields<KillMeWithBurger>& f) {
        f.add("explosion", &KillMeWithBurger::explosion);  // author
    }

    // The effect where the target stands; the target goes.
    void killMeWDaBurger();
};

}  // namespace yr

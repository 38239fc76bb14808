#pragma once
// What the level's objects and projectiles do to a racer they touch. The
// racer implements it, so the objects below it in the folders never reach
// into its fields: a burger hits, a slick spins, a kill zone puts it back on
// the path, a teleport lifts it off the ground.
#include "platform/core/Engine.h"

namespace yr {

class RacerContact {
public:
    virtual ~RacerContact() = default;

    // A burger thrown by `thrower` (empty: nobody's) hit the racer.
    virtual void hitByBurgerFrom(const Ref<GameObject>& thrower) = 0;
    // A slick turns it round; `monocat` is the slick's strength.
    virtual void spin(int monocat) = 0;
    // Back on the path: 5 units above its next point, between two zaps.
    virtual void pathReset() = 0;
    // Off the ground, as a teleport takes it.
    virtual void leaveGround() = 0;

    // The racer an object touched, or null for anything else.
    static RacerContact* of(const GameObject& o) { return o.getComponent<RacerContact>(); }
};

}  // namespace yr

#pragma once
// Whatever drives a competitor racer (its AI), as the racer sees it. The
// drivers sit above the racers in the folders: the racer switches its
// driver on and off and hands it the character's temper through this alone.
#include "platform/core/Engine.h"

namespace yr {

class RacerDriver {
public:
    virtual ~RacerDriver() = default;

    // Off while the racer waits for the count-down and once the race ends.
    virtual void setDriving(bool on) = 0;
    // The character's temper, from the racer's tuning table, at set-up.
    virtual void takeTemper(float agro, float carefulness, float greed) = 0;

    static RacerDriver* of(const GameObject& o) { return o.getComponent<RacerDriver>(); }
};

}  // namespace yr

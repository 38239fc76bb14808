#pragma once
// What the player's racer asks of the aiming component on the main camera,
// which sits above the racers in the folders.
#include "platform/core/Engine.h"

namespace yr {

class PlayerAim {
public:
    virtual ~PlayerAim() = default;

    // The pointer follows a hand controller, not the head.
    virtual bool aimsWithController() const = 0;
    // The homing lock completed: throw a burger at the locked racer.
    virtual void autoshoot() = 0;

    static PlayerAim* of(Component* c) { return dynamic_cast<PlayerAim*>(c); }
};

}  // namespace yr

#pragma once
// Floats its object up and down: its height is its starting height plus a
// triangle wave of `amountOfBob`, at `speedOfBob` on the game clock (which
// stands still while paused). x and z are left to others.
#include "platform/core/Engine.h"

namespace yr {

class catgod_bob : public Component {
    YR_COMPONENT(catgod_bob)
public:
    float speedOfBob = 0, amountOfBob = 0;  // author; units a second and units
    Vector3 originalPosition;

    static void reflect(Fields<catgod_bob>& f) {
        f.add("speedOfBob", &catgod_bob::speedOfBob).add("amountOfBob", &catgod_bob::amountOfBob);
    }
    void onStart() override { originalPosition = transform().position(); }
    void onFrame() override;
};

}  // namespace yr

#pragma once
// Starts its object's animation from the top when the scene starts, with the
// clock running: scenes reached from the pause menu come in at time scale 0.
#include "platform/core/Engine.h"

namespace yr {

class PlayTheAnimation : public Component {
    YR_COMPONENT(PlayTheAnimation)
public:
    void onStart() override;
};

}  // namespace yr

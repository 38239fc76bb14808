#pragma once
// Breathes: the uniform local scale swings between 0.2 and 0.4 and back every
// 0.4 seconds of level time (a triangle wave, so it never rests).
#include "platform/core/Engine.h"

namespace yr {

class PulsateMe : public Component {
    YR_COMPONENT(PulsateMe)
public:
    static constexpr float kSmallest = 0.2f;  // scale
    static constexpr float kSwing = 0.2f;     // scale added at the top; also the half period in seconds

    void onFrame() override;
};

}  // namespace yr

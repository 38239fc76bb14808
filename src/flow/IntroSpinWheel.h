#pragma once
// The intro's spinning wheel: 50 degrees a frame backwards about its own x
// axis. The step is per frame, not per second, as the intro was made.
#include "platform/core/Engine.h"

namespace yr {

class IntroSpinWheel : public Component {
    YR_COMPONENT(IntroSpinWheel)
public:
    void onFrame() override { transform().rotate(Vector3(-kDegreesAFrame, 0, 0), Space::Self); }

    static constexpr float kDegreesAFrame = 50;
};

}  // namespace yr

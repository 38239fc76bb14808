#pragma once
// The performance settings of a scene that is not a level (a showcase, a
// scene between races): a sharp image at a low GPU level.
#include "platform/core/Engine.h"

namespace yr {

class throttlingForLevels : public Component {
    YR_COMPONENT(throttlingForLevels)
public:
    void onStart() override;

    static constexpr float kRenderScale = 1.5f;
    static constexpr int kAntiAliasing = 2;
    static constexpr int kGpuLevel = 1;
    static constexpr int kCpuLevel = 2;
};

}  // namespace yr

#pragma once
// The first thing the game runs, on the intro scene: the start-up
// performance settings and, on a first run, the graphics preset that fits
// what draws (`basic` on a graphics card, `retro` on a software renderer).
// Then it hands over to the intro's `introjump` on the same object.
#include "platform/core/Engine.h"

namespace yr {

class LoadSettings : public Component {
    YR_COMPONENT(LoadSettings)
public:
    void onStart() override;
    // Enables the intro's introjump.
    void initGame();

    static constexpr float kRenderScale = 1.5f;
    static constexpr int kGpuLevel = 2;
    static constexpr int kCpuLevel = 2;
};

}  // namespace yr

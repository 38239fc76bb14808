#pragma once
// The ears of the scene, normally on the main camera. The game hears through
// the first enabled listener of an active object; with none (a disabled
// listener, as the pause menu leaves it) everything is silent, though sources
// keep their playing state.
#include "platform/core/Component.h"

namespace yr {

class AudioListener : public Component {
    YR_COMPONENT(AudioListener)
public:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace yr

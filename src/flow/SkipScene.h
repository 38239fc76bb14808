#pragma once
// A showcase scene that the player may skip: the back key or a click moves
// on to the next scene of the build order at once.
#include "platform/core/Engine.h"

namespace yr {

class SkipScene : public Component {
    YR_COMPONENT(SkipScene)
public:
    void onFrame() override;
};

}  // namespace yr

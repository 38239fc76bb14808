#pragma once
// Base of every component that draws. Its enabled flag shows and hides it;
// an inactive object draws nothing.
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"

namespace yr {

class Renderer : public Component {
public:
    // Adds this frame's draws. Called only for active, enabled renderers.
    virtual void collect(DrawList& out) = 0;
};

}  // namespace yr

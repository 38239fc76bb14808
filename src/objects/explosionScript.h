#pragma once
// On an explosion: whatever it touches that is named "Destroyable" is
// destroyed. The name counts, not the tag.
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"

namespace yr {

class explosionScript : public Component {
    YR_COMPONENT(explosionScript)
public:
    void onCollisionBegin(const Collision& collision) override;
};

}  // namespace yr

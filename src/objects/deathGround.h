#pragma once
// The floor of a drop. A racer falling in is put back on the track above its
// next path point; the yarn falling in restarts the level, since the track
// it was drawing cannot be finished from down there; a wandering obstacle
// goes back where it started, or is removed when its wandering is off.
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace yr {

class deathGround : public Component {
    YR_COMPONENT(deathGround)
public:
    Ref<GameObject> overlord;  // "OverLord", found at start

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace yr

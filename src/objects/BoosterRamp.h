#pragma once
// A ramp that flings the yarn or a racer that runs into it towards its aim
// point, but only upwards: arriving from above the aim point does nothing, so
// a racer dropping onto the ramp from a jump is not thrown back.
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"

namespace yr {

class BoosterRamp : public Component {
    YR_COMPONENT(BoosterRamp)
public:
    Ref<GameObject> aimHere;  // author: the point the ramp flings towards

    static void reflect(Fields<BoosterRamp>& f);
    void onCollisionBegin(const Collision& collision) override;

    // Forces along the visitor's new forward axis, applied for one physics
    // step: the yarn is heavier than a racer and rolls with drag.
    static constexpr float kYarnPush = 200.0f;
    static constexpr float kRacerPush = 50.0f;
};

}  // namespace yr

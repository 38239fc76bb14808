#pragma once
// Spins a ball's visible model by the ground it covers, so a ball whose body
// is turned to face where it goes (the yarn) still looks as if it rolls.
#include "platform/core/Engine.h"

namespace yr {

class RollingBall : public Component {
    YR_COMPONENT(RollingBall)
public:
    float radius = 0.5f;  // world units

    static void reflect(Fields<RollingBall>& f) { f.add("radius", &RollingBall::radius); }

    void onStart() override;
    void onFrame() override;

private:
    Vector3 lastPosition_;
    float angle_ = 0;  // degrees about the parent's right axis
};

}  // namespace yr

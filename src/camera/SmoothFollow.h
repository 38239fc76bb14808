#pragma once
// The chase follower on the camera rig (with the other followers here, it
// sits below every folder that moves the view: the yarn, the racers, the
// track objects and the flow). It trails its target at a set height
// and distance and turns smoothly with the target's heading. The yarn is the
// exception: it is followed at a fixed offset along world z, without turning,
// so the view stays steady while the player draws.
#include "platform/core/Engine.h"

namespace yr {

class SmoothFollow : public Component {
    YR_COMPONENT(SmoothFollow)
public:
    Ref<GameObject> target;
    float distance = 10;          // horizontal distance to the target
    float height = 5;             // height above the target
    float heightDamping = 2;      // how fast the height follows, per second
    float rotationDamping = 3;    // how fast the heading follows, per second
    float zTwist = 0;             // current roll, degrees

    static void reflect(Fields<SmoothFollow>& f);

    void onFrame() override;

    // Switches the follower on to chase `who` from behind, as during a race.
    void chase(const Ref<GameObject>& who);
    static constexpr float kChaseHeight = 4;    // units above the racer
    static constexpr float kChaseDistance = 5;  // units behind it
};

}  // namespace yr

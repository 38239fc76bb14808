#pragma once
// Spins scenery about world axes through its own position, a fixed angle a
// frame (frame time is not applied, so it spins faster at higher frame rates,
// as the levels were tuned).
#include "platform/core/Engine.h"

namespace yr {

class rotateThis : public Component {
    YR_COMPONENT(rotateThis)
public:
    bool XAxis = false, YAxis = false, ZAxis = false;  // author
    float Xspeed = 0, Yspeed = 0, Zspeed = 0;          // author; degrees a frame

    static void reflect(Fields<rotateThis>& f);
    void onFrame() override;
};

}  // namespace yr

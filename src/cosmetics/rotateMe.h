#pragma once
// A wobbling spin: every frame the object turns about its own axes by
// (x, y + speed, z) degrees, where x, y, z are the vector part of its current
// local rotation. The feedback through the rotation itself gives the tumble
// the decorations are known for.
#include "platform/core/Engine.h"

namespace yr {

class rotateMe : public Component {
    YR_COMPONENT(rotateMe)
public:
    float speed = 0;  // author; degrees a frame about the local up axis

    static void reflect(Fields<rotateMe>& f) { f.add("speed", &rotateMe::speed); }
    void onFrame() override;
};

}  // namespace yr

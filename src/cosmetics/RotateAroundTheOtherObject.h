#pragma once
// Circles another object: 1 degree a frame about the other's position, round
// a tilted axis so the orbit is not flat.
#include "platform/core/Engine.h"

namespace yr {

class RotateAroundTheOtherObject : public Component {
    YR_COMPONENT(RotateAroundTheOtherObject)
public:
    Ref<GameObject> rotateAroundMe;  // author

    static constexpr float kDegreesPerFrame = 1.0f;
    static constexpr Vector3 kAxis{1.0f, 0.5f, 0.75f};

    static void reflect(Fields<RotateAroundTheOtherObject>& f) {
        f.add("rotateAroundMe", &RotateAroundTheOtherObject::rotateAroundMe);
    }
    void onFrame() override;
};

}  // namespace yr

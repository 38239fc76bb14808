#pragma once
// Desktop look-around: the mouse turns the object from the rotation it had
// at start, about world up (mouse x) and/or world right (mouse y), each angle
// kept within its limits. An object with a rigid body has its rotation
// frozen so physics does not fight the mouse.
#include "platform/core/Engine.h"

namespace yr {

enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

class MouseLook : public Component {
    YR_COMPONENT(MouseLook)
public:
    int axes = int(RotationAxes::MouseXAndY);  // author; a RotationAxes
    float sensitivityX = 15, sensitivityY = 15;  // author; degrees per mouse axis unit
    float minimumX = -360, maximumX = 360;       // author; degrees
    float minimumY = -60, maximumY = 60;         // author; degrees
    float rotationX = 0, rotationY = 0;          // degrees turned so far
    Quaternion originalRotation;                 // local rotation at start

    static void reflect(Fields<MouseLook>& f);

    // Brings one wrap within (-360, 360), then clamps to [min, max].
    static float ClampAngle(float angle, float min, float max);

    void onStart() override;
    void onFrame() override;
};

}  // namespace yr

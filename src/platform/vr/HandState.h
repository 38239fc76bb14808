#pragma once
// What one hand-held controller reports in one frame.
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"

namespace yr {

enum class Hand { Left = 0, Right = 1 };

inline constexpr const char* kRightHandAnchorName = "RightHandAnchor";
inline constexpr const char* kLeftHandAnchorName = "LeftHandAnchor";
// The object that carries the head camera and the hand anchors; the game
// moves it, the runtime moves what is inside it.
inline constexpr const char* kCameraRigName = "CameraRig";

inline const char* handAnchorName(Hand h) { return h == Hand::Right ? kRightHandAnchorName : kLeftHandAnchorName; }

// A button with this frame's edges, kept by whoever samples it.
struct ButtonState : ButtonEdges {
    // Starts a frame whose held state is `now`; edges follow from the change.
    void set(bool now) {
        pressed = now && !held;
        released = !now && held;
        held = now;
    }
    // Went down and up again within the frame.
    void click() {
        if (!held) pressed = true;
        released = true;
        held = false;
    }
    // A frame with held state `now` and, where the device reported them, the
    // edges seen between the two samples.
    void setWithEdges(bool now, bool wentDown, bool wentUp) {
        set(now);
        if (wentDown && wentUp) pressed = released = true;
    }
};

struct HandState {
    bool connected = false;
    float trigger = 0;          // 0 (let go) to 1 (pulled all the way)
    ButtonState triggerButton;  // the trigger past its click point
    ButtonState primary;
    ButtonState back;
    ButtonState touch;          // a finger on the touchpad
    Vector2 touchPosition;      // -1..1 each way, x right, y up; zero without touch
    // m/s² in the controller's own axes (x right, y up, z forward), gravity
    // taken out.
    Vector3 linearAcceleration;
    // Relative to the hand anchor's parent (the camera rig, or in a headset
    // its level tracking space): forward (z) is where the controller points
    // and the z angle is its roll, positive when rolled to the left.
    Quaternion orientation;
    Vector3 position;
};

}  // namespace yr

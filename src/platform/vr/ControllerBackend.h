#pragma once
// Where the controller state comes from: the desktop's keyboard and mouse, a
// gamepad, or a script. The runtime asks its backend once per frame.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/vr/EyeField.h"
#include "platform/vr/HandState.h"

namespace yr {

class Camera;

struct SampleContext {
    Engine& engine;
    Input& input;
    float dt = 0;  // unscaled frame time: the controls work while paused
    // Parent of each hand's anchor (indexed by Hand), when the scene has one.
    Transform* handSpace[2] = {nullptr, nullptr};
    // The main camera, when there is one.
    const Camera* camera = nullptr;
    const Transform* cameraTransform = nullptr;
    // The camera's own local pose in the rig, under any head movement: a
    // tracked headset's poses are taken from here.
    Vector3 cameraBasePosition = Vector3{};
    Quaternion cameraBaseRotation = Quaternion::identity();
    // The scene aims by the gaze alone (the shooting practice): a backend
    // that stands in for the head with the mouse turns the head with it.
    bool gazeOnly = false;
};

struct ControllerFrame {
    HandState hands[2];  // indexed by Hand
    // Head turn on top of the camera's own pose, when the backend moves the
    // head (looking around with the mouse).
    std::optional<Quaternion> head;
    // Head movement on top of the camera's own position, in the camera's own
    // axes, when the backend tracks the head (a headset).
    std::optional<Vector3> headPosition;
    // The poses are a headset's, in its level tracking space: the head and
    // the hands go under a level "TrackingSpace" on the rig (TrackingSpace.h),
    // where the head is the camera's whole local pose and the hands' poses
    // are taken as they are.
    bool levelled = false;

    HandState& hand(Hand h) { return hands[int(h)]; }
};

// Which of the game's own instruction texts fits the controls in hand.
enum class ControlsFamily { Headset, Desktop, Gamepad, Gaze };

class ControllerBackend {
public:
    virtual ~ControllerBackend() = default;
    // What drives the controls, for the log and the help.
    virtual std::string describe() const = 0;
    virtual void sample(const SampleContext& ctx, ControllerFrame& out) = 0;
    // A level was loaded: the moment a newly plugged device is taken up.
    virtual void sceneLoaded(Engine&) {}
    // Lines of the control help (F1).
    virtual std::vector<std::string> helpLines() const = 0;
    // Whether a mark should show the middle of the view while no hand is
    // connected (the gaze is the pointer).
    virtual bool marksGaze() const { return false; }
    // The controls the game's instructions should name. A script stands in
    // for the headset's controller, so the default is the headset.
    virtual ControlsFamily family() const { return ControlsFamily::Headset; }
    // The eyes of the headset it plays, once the headset has reported them;
    // nothing known for every other backend.
    virtual HeadsetEyes eyes() const { return {}; }
};

// --- Helpers the backends share ---------------------------------------------

// The rotation, in `space` (world when null), whose forward is `worldDir` and
// whose local z angle is `rollDeg`.
Quaternion aimRotation(const Transform* space, Vector3 worldDir, float rollDeg);
// A world point in `space` (world when null).
Vector3 pointIn(const Transform* space, Vector3 worldPoint);
// The world direction of the camera ray through a pixel of the screen.
Vector3 rayThroughPixel(const Camera& camera, const Transform& cameraTransform, Vector2 pixel, const Screen& screen);
// Moves `value` towards `target` by an eased step: fast when far, settling
// exactly on the target.
float easeTowards(float value, float target, float dt);

}  // namespace yr

#pragma once
// A gamepad as the right-hand controller.
//
// Right trigger: trigger. South face button: primary button. East face
// button: back. The pad's touchpad, where it has one, is the touchpad;
// otherwise the right stick stands in for it (a finger is down while the
// stick is pushed). Pointing comes from the gyro where the pad has one
// (turned and tilted as one holds a pointer, recentred with the north face
// button); otherwise the left stick turns the aim and the shoulder buttons
// roll. Acceleration comes from the accelerometer, less gravity.
//
// A pad plugged in during a level is taken up when the next level loads,
// since the game picks its pointer when a level starts; a pad pulled out
// disconnects at once.
#include <cstdint>
#include <string>

#include "platform/vr/ControllerBackend.h"

struct _SDL_GameController;

namespace yr {

enum class PadButton : uint8_t {
    South, East, West, North,
    Back, Guide, Start,
    LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};

// What a pad reported for one frame, in its own terms.
struct GamepadState {
    bool present = false;
    std::string name;
    Vector2 leftStick, rightStick;  // -1..1, x right, y down
    float leftTrigger = 0, rightTrigger = 0;  // 0..1
    uint32_t held = 0;      // PadButton bits
    uint32_t wentDown = 0;  // seen going down since the last frame
    uint32_t wentUp = 0;
    bool hasTouchpad = false;
    bool touching = false;
    Vector2 touch;  // 0..1 from the pad's top-left
    // The pad's axes: x right, y up, z towards the player.
    bool hasGyro = false;
    Vector3 gyro;  // rad/s, counter-clockwise positive
    bool hasAccelerometer = false;
    Vector3 acceleration;  // m/s², gravity included

    static uint32_t bit(PadButton b) { return 1u << unsigned(b); }
    bool isHeld(PadButton b) const { return (held & bit(b)) != 0; }
    void press(PadButton b) { held |= bit(b), wentDown |= bit(b); }
    void release(PadButton b) { held &= ~bit(b), wentUp |= bit(b); }
};

// Turns pad state into hand state, frame by frame. Knows nothing of SDL, so
// the mapping can be checked without a device.
class GamepadMapper {
public:
    static constexpr float kStickDeadZone = 0.15f;
    static constexpr float kTouchStickThreshold = 0.25f;  // right stick push that counts as a touch
    static constexpr float kAimYawSpeed = 120.0f;    // degrees per second at full stick
    static constexpr float kAimPitchSpeed = 90.0f;
    static constexpr float kAimYawLimit = 150.0f;
    static constexpr float kAimPitchLimit = 85.0f;
    static constexpr float kRollLimit = 45.0f;
    static constexpr float kTriggerOn = 0.55f, kTriggerOff = 0.45f;
    static constexpr float kGravityFilterSeconds = 0.25f;

    void map(const GamepadState& pad, float dt, HandState& out);
    void recentre();

private:
    ButtonState primary_, back_, trigger_, touch_;
    Quaternion gyroPose_;
    float yaw_ = 0, pitch_ = 0, roll_ = 0;
    Vector3 gravity_;
    bool gravityKnown_ = false;
};

class GamepadController : public ControllerBackend {
public:
    // `sayWhenNone`: while no pad is plugged in, a line at the bottom of the
    // screen says so (not when another backend stands in, as the default
    // controls' keyboard and mouse do).
    explicit GamepadController(bool sayWhenNone = true);
    static constexpr const char* kNoPadText =
        "No gamepad is plugged in: plug one in (it takes over when the next level loads), or play with "
        "--controller desktop";
    ~GamepadController() override;
    GamepadController(const GamepadController&) = delete;
    GamepadController& operator=(const GamepadController&) = delete;

    // Whether any pad is plugged in now.
    static bool anyPadConnected();

    bool hasPad() const { return pad_ != nullptr; }
    std::string describe() const override;
    void sample(const SampleContext& ctx, ControllerFrame& out) override;
    void sceneLoaded(Engine& engine) override;
    std::vector<std::string> helpLines() const override;
    ControlsFamily family() const override { return ControlsFamily::Gamepad; }

private:
    void openFirstPad();
    void closePad();
    void readPad(Engine& engine);

    bool subsystem_ = false;
    bool sayWhenNone_ = true;
    _SDL_GameController* pad_ = nullptr;
    int32_t padId_ = -1;
    GamepadState state_;
    GamepadMapper mapper_;
};

}  // namespace yr

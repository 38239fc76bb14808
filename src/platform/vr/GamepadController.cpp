/*
 * Turns one SDL game controller into the right hand's state, once per frame. Each sample first
 * reads the device into a plain GamepadState, which the mapper then turns into buttons, touch,
 * orientation and acceleration; the hand's position is worked out last, from the camera. The
 * mapper keeps the aim, roll, button and gravity state between frames, so it has to be fed every
 * frame, also with no pad, to let held buttons go. Pads are opened on construction or at a level
 * load, while an unplugged one is closed in the middle of a frame's read.
 */
#include "platform/vr/GamepadController.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/sdl/SdlEvents.h"

namespace yr {

namespace {

// Rescales what is left outside the dead zone so the output starts from 0 at its edge instead of
// jumping. With dz 0.15, an input of 0.575 gives 0.425 / 0.85 = 0.5, and the sign of the input is
// kept.
float deadZone(float v, float dz) {
    float a = std::fabs(v);
    if (a < dz) return 0.0f;
    return std::copysign(std::min((a - dz) / (1.0f - dz), 1.0f), v);
}

// Clamps each axis by itself, so a corner such as (1, 1) stays a corner and is not pulled onto a
// circle.
Vector2 clampUnit(Vector2 v) { return {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)}; }

// Where the pad sits relative to the eyes: held a little low and to the
// right, so the pointer line can be seen leaving it.
constexpr Vector3 kHandOffset{0.15f, -0.25f, 0.3f};

}  // namespace

// --- Mapping ----------------------------------------------------------------

void GamepadMapper::recentre() {
    // roll_ is left alone: it follows the shoulder buttons and eases back to level without help.
    // The gyro pose holds its roll too, so there the tilt is cleared as well.
    gyroPose_ = Quaternion::identity();
    yaw_ = pitch_ = 0;
}

void GamepadMapper::map(const GamepadState& pad, float dt, HandState& out) {
    if (!pad.present) {
        // Buttons held when the pad went away read as let go once.
        for (ButtonState* b : {&primary_, &back_, &trigger_, &touch_}) b->set(false);
        // The reset wipes the buttons with everything else, so they are copied back after it;
        // otherwise the release just made above would never reach the hand.
        out = HandState{};
        out.primary = primary_, out.back = back_, out.triggerButton = trigger_, out.touch = touch_;
        // The next pad then starts from its own first reading, not from the gravity of the one
        // that left.
        gravityKnown_ = false;
        return;
    }
    out.connected = true;

    // Edges come from the pad's events, not from comparing held states, so a press and release
    // that both fall between two frames are still passed on although held is false.
    auto button = [&](ButtonState& b, PadButton pb) {
        uint32_t bit = GamepadState::bit(pb);
        b.setWithEdges(pad.isHeld(pb), (pad.wentDown & bit) != 0, (pad.wentUp & bit) != 0);
    };
    button(primary_, PadButton::South);
    button(back_, PadButton::East);
    out.primary = primary_;
    out.back = back_;

    // The trigger clicks with a little slack so a resting finger does not
    // chatter around the click point.
    float rt = std::clamp(pad.rightTrigger, 0.0f, 1.0f);
    // On at 0.55, off at 0.45 or below: a trigger resting at 0.5 keeps whichever state it had.
    trigger_.set(trigger_.held ? rt > kTriggerOff : rt >= kTriggerOn);
    out.trigger = rt;
    out.triggerButton = trigger_;

    // Done before the orientation is worked out below, so the aim is straight again in this same
    // frame.
    if (pad.wentDown & GamepadState::bit(PadButton::North)) recentre();

    bool touching;
    Vector2 where;
    if (pad.hasTouchpad) {
        // Pad coordinates run 0..1 from the top left, the hand's -1..1 with y up: (0.75, 0.25)
        // becomes (0.5, 0.5). The stick's y also points down and is flipped for the same reason.
        touching = pad.touching;
        where = clampUnit({pad.touch.x * 2.0f - 1.0f, 1.0f - pad.touch.y * 2.0f});
    } else {
        touching = pad.rightStick.magnitude() >= kTouchStickThreshold;
        where = clampUnit({pad.rightStick.x, -pad.rightStick.y});
    }
    touch_.set(touching);
    out.touch = touch_;
    out.touchPosition = touching ? where : Vector2{};

    if (pad.hasGyro) {
        // The pad's axes turn the other way round from the world's: x and y
        // flip, and z (towards the player) is our back.
        Vector3 w{-pad.gyro.x, -pad.gyro.y, pad.gyro.z};
        float rate = w.magnitude();
        // The angular velocity's length is the speed and its direction the axis, so a rate of 0
        // must be skipped or the division fails. Multiplying on the right turns about the pad's
        // own current axes, and normalizing stops rounding errors from building up over many
        // frames.
        if (rate > 0.0f && dt > 0.0f)
            gyroPose_ = (gyroPose_ * Quaternion::angleAxis(rate * dt * kRad2Deg, w / rate)).normalized();
        out.orientation = gyroPose_;
    } else {
        // The stick sets a turning speed, not an angle, so the aim stays put when it is let go.
        // Full stick for 0.02 s adds 120 * 0.02 = 2.4 degrees of yaw.
        yaw_ = std::clamp(yaw_ + deadZone(pad.leftStick.x, kStickDeadZone) * kAimYawSpeed * dt, -kAimYawLimit,
                          kAimYawLimit);
        pitch_ = std::clamp(pitch_ + deadZone(pad.leftStick.y, kStickDeadZone) * kAimPitchSpeed * dt,
                            -kAimPitchLimit, kAimPitchLimit);
        bool left = pad.isHeld(PadButton::LeftShoulder), right = pad.isHeld(PadButton::RightShoulder);
        // Both shoulder buttons together cancel out and level the roll. From level with one held,
        // a 0.02 s frame moves 45 * 10 * 0.02 = 9 degrees.
        roll_ = easeTowards(roll_, left == right ? 0.0f : (left ? kRollLimit : -kRollLimit), dt);
        out.orientation = Quaternion::euler(pitch_, yaw_, roll_);
    }

    if (pad.hasAccelerometer) {
        // Gravity is what stays: a slow average of the readings. What the
        // hand adds on top of it passes through.
        if (!gravityKnown_) {
            // Seeding with the first reading makes the first linear value zero; starting from no
            // gravity would look like a hard jerk.
            gravity_ = pad.acceleration;
            gravityKnown_ = true;
        }
        Vector3 linear = pad.acceleration - gravity_;
        // The cap keeps a frame longer than 0.25 s from overshooting the reading. At 0.05 s, k is
        // 0.2; the difference above is taken before this update, so a jerk shows at full size in
        // its first frame.
        float k = std::min(1.0f, dt / kGravityFilterSeconds);
        gravity_ += (pad.acceleration - gravity_) * k;
        out.linearAcceleration = {linear.x, linear.y, -linear.z};
    } else {
        out.linearAcceleration = {};
    }
}

// --- The device -------------------------------------------------------------

namespace {

// Indexed by PadButton, so the order here must match that enum entry for entry.
constexpr SDL_GameControllerButton kSdlButtons[int(PadButton::Count)] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

// The reverse lookup of the table; -1 means a button with no PadButton, which the caller ignores.
int padButtonOf(Uint8 sdlButton) {
    for (int i = 0; i < int(PadButton::Count); ++i)
        if (kSdlButtons[i] == sdlButton) return i;
    return -1;
}

// SDL's axes reach -32768, which divides to just below -1; hence the clamp.
float axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
    return std::clamp(float(SDL_GameControllerGetAxis(pad, a)) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

GamepadController::GamepadController(bool sayWhenNone) : sayWhenNone_(sayWhenNone) {
    // On failure the object still works as a backend without a pad: opening does nothing, and the
    // destructor skips the matching quit.
    subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!subsystem_) Log::warning(std::string("gamepads unavailable: ") + SDL_GetError());
    openFirstPad();
}

GamepadController::~GamepadController() {
    // The pad has to be closed while the subsystem is still running.
    closePad();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamepadController::anyPadConnected() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) return true;
    return false;
}

void GamepadController::openFirstPad() {
    if (!subsystem_ || pad_) return;
    // A pad that fails to open leaves pad_ null, so the loop goes on to the next one.
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        pad_ = SDL_GameControllerOpen(i);
    }
    if (!pad_) return;
    // Button and removal events name the pad by instance id, not by the index it was opened with.
    padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
    state_ = GamepadState{};
    state_.present = true;
    const char* name = SDL_GameControllerName(pad_);
    state_.name = name ? name : "gamepad";
    for (SDL_SensorType s : {SDL_SENSOR_GYRO, SDL_SENSOR_ACCEL})
        if (SDL_GameControllerHasSensor(pad_, s)) SDL_GameControllerSetSensorEnabled(pad_, s, SDL_TRUE);
    // Asks what is really enabled, so a sensor that could not be switched on counts as absent and
    // the mapper uses the stick instead.
    state_.hasGyro = SDL_GameControllerIsSensorEnabled(pad_, SDL_SENSOR_GYRO);
    state_.hasAccelerometer = SDL_GameControllerIsSensorEnabled(pad_, SDL_SENSOR_ACCEL);
    state_.hasTouchpad = SDL_GameControllerGetNumTouchpads(pad_) > 0;
    mapper_.recentre();
    Log::info("gamepad: " + state_.name);
}

void GamepadController::closePad() {
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    padId_ = -1;
    // Clears present too, which is how the mapper learns that the pad is gone.
    state_ = GamepadState{};
}

void GamepadController::sceneLoaded(Engine& engine) {
    // Remembered so that the notice appears only when this load took up a pad, not at every level.
    const bool had = pad_ != nullptr;
    openFirstPad();
    if (pad_ && !had) ScreenOverlay::notice(engine, "Gamepad " + state_.name + " took over");
    mapper_.recentre();
}

void GamepadController::readPad(Engine& engine) {
    // The event loop only adds bits, so last frame's edges must be cleared first.
    state_.wentDown = state_.wentUp = 0;
    if (const SdlEvents* pump = engine.system<SdlEvents>()) {
        for (const SDL_Event& e : pump->events()) {
            switch (e.type) {
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    if (pad_ && e.cbutton.which == padId_)
                        if (int b = padButtonOf(e.cbutton.button); b >= 0) {
                            uint32_t bit = GamepadState::bit(PadButton(b));
                            (e.type == SDL_CONTROLLERBUTTONDOWN ? state_.wentDown : state_.wentUp) |= bit;
                        }
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (pad_ && e.cdevice.which == padId_) {
                        // Both messages need the name, which closePad wipes.
                        Log::info("gamepad disconnected: " + state_.name);
                        ScreenOverlay::notice(engine, "Gamepad " + state_.name + " unplugged");
                        closePad();
                    }
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    // Only announces the pad; opening it waits for sceneLoaded.
                    if (!pad_) {
                        Log::info("gamepad plugged in: it takes over when the next level loads");
                        ScreenOverlay::notice(engine, "Gamepad plugged in: it takes over when the next level loads");
                    }
                    break;
                default: break;
            }
        }
    }
    if (!pad_) return;

    state_.leftStick = {axis(pad_, SDL_CONTROLLER_AXIS_LEFTX), axis(pad_, SDL_CONTROLLER_AXIS_LEFTY)};
    state_.rightStick = {axis(pad_, SDL_CONTROLLER_AXIS_RIGHTX), axis(pad_, SDL_CONTROLLER_AXIS_RIGHTY)};
    state_.leftTrigger = std::max(0.0f, axis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    state_.rightTrigger = std::max(0.0f, axis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    // Rebuilt from the current device state each frame, separately from the event edges.
    state_.held = 0;
    for (int i = 0; i < int(PadButton::Count); ++i)
        if (SDL_GameControllerGetButton(pad_, kSdlButtons[i])) state_.held |= GamepadState::bit(PadButton(i));
    if (state_.hasTouchpad) {
        Uint8 down = 0;
        float x = 0.5f, y = 0.5f, pressure = 0;
        SDL_GameControllerGetTouchpadFinger(pad_, 0, 0, &down, &x, &y, &pressure);
        state_.touching = down != 0;
        state_.touch = {x, y};
    }
    // A failed sensor read leaves the previous reading in state_.
    float v[3] = {0, 0, 0};
    if (state_.hasGyro && SDL_GameControllerGetSensorData(pad_, SDL_SENSOR_GYRO, v, 3) == 0)
        state_.gyro = {v[0], v[1], v[2]};
    if (state_.hasAccelerometer && SDL_GameControllerGetSensorData(pad_, SDL_SENSOR_ACCEL, v, 3) == 0)
        state_.acceleration = {v[0], v[1], v[2]};
}

void GamepadController::sample(const SampleContext& ctx, ControllerFrame& out) {
    readPad(ctx.engine);
    // Asked for a pad and given none: say so for as long as it lasts, or the
    // player sees a pointer that moves for nothing they do.
    if (!pad_ && sayWhenNone_)
        if (auto* overlay = ctx.engine.system<ScreenOverlay>()) overlay->status(kNoPadText);
    HandState& hand = out.hand(Hand::Right);
    // Runs without a pad as well, so that the hand disconnects and its buttons are released.
    mapper_.map(state_, ctx.dt, hand);
    if (hand.connected && ctx.cameraTransform) {
        // The offset is turned with the eye, so the hand keeps its place in the view as the head
        // moves.
        const Transform& eye = *ctx.cameraTransform;
        hand.position = pointIn(ctx.handSpace[int(Hand::Right)], eye.position() + eye.rotation() * kHandOffset);
    }
}

std::string GamepadController::describe() const {
    return pad_ ? "gamepad (" + state_.name + ")" : "gamepad (none connected)";
}

std::vector<std::string> GamepadController::helpLines() const {
    std::vector<std::string> lines;
    if (!pad_) lines.push_back("No gamepad yet: plug one in; it takes over when the next level loads");
    lines.push_back("Right trigger: trigger (drive)");
    lines.push_back("South button (A / cross): primary button (draw, choose)");
    lines.push_back("East button (B / circle): back (pause)");
    // With no pad the state is blank, so the stick and shoulder lines are the ones shown.
    if (state_.hasGyro) {
        lines.push_back("Turn and tilt the pad: point and roll (steer)");
    } else {
        lines.push_back("Left stick: point");
        lines.push_back("Shoulder buttons: roll left / right (steer)");
    }
    lines.push_back("North button (Y / triangle): point straight ahead again");
    if (state_.hasTouchpad)
        lines.push_back("Touchpad: swipe, or tap twice quickly to fire");
    else
        lines.push_back("Right stick: flick sideways to swipe, twice quickly to fire");
    if (state_.hasAccelerometer) lines.push_back("Jerk the pad sideways: flick");
    return lines;
}

}  // namespace yr

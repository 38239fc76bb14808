#include "platform/vr/DesktopController.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/sdl/SdlEvents.h"

namespace yr {

namespace {

// One controller button worked by either of two keys or mouse buttons.
void either(ButtonState& b, ButtonEdges x, ButtonEdges y) {
    b.setWithEdges(x.held || y.held, x.pressed || y.pressed, x.released || y.released);
}

constexpr InputSource kDevice = InputSource::Device;

}  // namespace

std::string DesktopController::describe() const {
    return mode_ == Mode::Controller ? "desktop keyboard and mouse" : "no controller (head gaze and mouse look)";
}

std::vector<std::string> DesktopController::helpLines() const {
    if (looking())
        return {
            "No controller: where you look is the pointer",
            "Mouse: look around",
            "Left button: click",
            "Escape: back (pause)",
        };
    return {
        "Mouse: point the controller",
        "Left button: primary button (draw, choose)",
        "Space or right button: trigger (drive)",
        "A / D or Q / E: roll left / right (steer)",
        "Z / X: flick left / right",
        "Left / right arrow: swipe the touchpad",
        "F: tap the touchpad (twice quickly: fire)",
        "Escape or Backspace: back (pause)",
    };
}

void DesktopController::sample(const SampleContext& ctx, ControllerFrame& out) {
    if (mode_ == Mode::Controller && ctx.gazeOnly != gazeOnly_) {
        // Into the gaze from where the view was authored; out of it, the
        // mouse goes back to pointing with a cursor.
        gazeOnly_ = ctx.gazeOnly;
        yaw_ = pitch_ = 0;
        if (!gazeOnly_ && mouseCaptured_) SDL_SetRelativeMouseMode(SDL_FALSE);
        mouseCaptured_ = triedCapture_ = false;
        if (!gazeOnly_) out.head = Quaternion::identity();  // the view as authored again
    }
    if (looking())
        sampleHead(ctx, out);
    else
        sampleController(ctx, out.hand(Hand::Right));
}

void DesktopController::sampleController(const SampleContext& ctx, HandState& hand) {
    const Input& in = ctx.input;
    hand.connected = true;

    primary_.setWithEdges(in.pointerFrom(0, kDevice).held, in.pointerFrom(0, kDevice).pressed,
                          in.pointerFrom(0, kDevice).released);
    either(trigger_, in.keyFrom(Key::Space, kDevice), in.pointerFrom(1, kDevice));
    either(back_, in.keyFrom(Key::Escape, kDevice), in.keyFrom(Key::Backspace, kDevice));
    hand.primary = primary_;
    hand.triggerButton = trigger_;
    hand.trigger = trigger_.held ? 1.0f : 0.0f;
    hand.back = back_;

    // Roll: held keys pick the side; both sides cancel out.
    bool left = in.keyFrom(Key::A, kDevice).held || in.keyFrom(Key::Q, kDevice).held;
    bool right = in.keyFrom(Key::D, kDevice).held || in.keyFrom(Key::E, kDevice).held;
    float target = left == right ? 0.0f : (left ? kRollLimit : -kRollLimit);
    roll_ = easeTowards(roll_, target, ctx.dt);

    // A flick is one frame of sideways acceleration.
    float flick = 0;
    if (in.keyFrom(Key::Z, kDevice).pressed) flick -= kFlickAcceleration;
    if (in.keyFrom(Key::X, kDevice).pressed) flick += kFlickAcceleration;
    hand.linearAcceleration = {flick, 0, 0};

    // A swipe is two frames of touch moving across the pad, then the finger
    // lifts; a tap is a touch in the middle for as long as F is down (at
    // least one frame).
    bool swipeLeft = in.keyFrom(Key::Left, kDevice).pressed, swipeRight = in.keyFrom(Key::Right, kDevice).pressed;
    if (swipeLeft != swipeRight) {
        swipeDir_ = swipeRight ? 1.0f : -1.0f;
        swipeStep_ = 1;
    } else if (swipeStep_ > 0) {
        swipeStep_ = swipeStep_ >= 2 ? 0 : swipeStep_ + 1;
    }
    ButtonEdges tap = in.keyFrom(Key::F, kDevice);
    bool touching = swipeStep_ > 0 || tap.held || tap.pressed;
    touch_.set(touching);
    hand.touch = touch_;
    if (swipeStep_ == 1)
        hand.touchPosition = {-swipeDir_ * kSwipeHalfWidth, 0};
    else if (swipeStep_ == 2)
        hand.touchPosition = {swipeDir_ * kSwipeHalfWidth, 0};
    else
        hand.touchPosition = {};

    // Pointing: from the eye, through the cursor.
    Transform* space = ctx.handSpace[int(Hand::Right)];
    if (ctx.camera && ctx.cameraTransform) {
        Vector3 dir = rayThroughPixel(*ctx.camera, *ctx.cameraTransform, in.pointerPosition(), ctx.engine.screen());
        hand.orientation = aimRotation(space, dir, roll_);
        hand.position = pointIn(space, ctx.cameraTransform->position());
    } else {
        hand.orientation = Quaternion::euler(0, 0, roll_);
        hand.position = {};
    }
}

void DesktopController::sampleHead(const SampleContext& ctx, ControllerFrame& out) {
    captureMouse(ctx);
    Vector2 m = ctx.input.mouseMotion();
    yaw_ = std::fmod(yaw_ + m.x * kLookDegreesPerPixel, 360.0f);
    pitch_ = std::clamp(pitch_ + m.y * kLookDegreesPerPixel, -kLookPitchLimit, kLookPitchLimit);
    out.head = Quaternion::euler(pitch_, yaw_, 0);
}

void DesktopController::captureMouse(const SampleContext& ctx) {
    // Looking around wants the mouse caught in the window, moving without a
    // cursor. Offscreen windows cannot do that; then motion still turns the
    // head while the cursor is over the window.
    if (mouseCaptured_ || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    bool attempt = !triedCapture_;
    if (const SdlEvents* pump = ctx.engine.system<SdlEvents>())
        for (const SDL_Event& e : pump->events())
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_SHOWN))
                attempt = true;
    if (!attempt) return;
    triedCapture_ = true;
    mouseCaptured_ = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
}

}  // namespace yr

#include "platform/vr/Comfort.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace yr {

Quaternion levelled(Quaternion q) {
    Vector3 along = q * Vector3::forward();
    // Straight up or down the forward has no heading; the top of the view
    // (or its bottom, when looking up) points where it faces.
    if (along.x * along.x + along.z * along.z < 1e-8f) along = along.y < 0 ? q * Vector3::up() : q * Vector3::down();
    const float heading = std::atan2(along.x, along.z) * kRad2Deg;
    return Quaternion::euler(0, heading, 0);
}

VignetteSetting vignetteSetting(int stored) {
    switch (stored) {
        case int(VignetteSetting::Off): return VignetteSetting::Off;
        case int(VignetteSetting::Light): return VignetteSetting::Light;
        case int(VignetteSetting::Strong): return VignetteSetting::Strong;
        default: return VignetteSetting::Default;
    }
}

VignetteSetting vignetteInForce(VignetteSetting setting, bool headset) {
    if (setting != VignetteSetting::Default) return setting;
    return headset ? VignetteSetting::Light : VignetteSetting::Off;
}

const char* vignetteName(VignetteSetting setting) {
    switch (setting) {
        case VignetteSetting::Off: return "off";
        case VignetteSetting::Light: return "light";
        case VignetteSetting::Strong: return "strong";
        case VignetteSetting::Default: break;
    }
    return "default";
}

VignetteSetting nextVignette(VignetteSetting inForce) {
    switch (inForce) {
        case VignetteSetting::Off: return VignetteSetting::Light;
        case VignetteSetting::Light: return VignetteSetting::Strong;
        default: return VignetteSetting::Off;
    }
}

VignetteSetting previousVignette(VignetteSetting inForce) {
    switch (inForce) {
        case VignetteSetting::Strong: return VignetteSetting::Light;
        case VignetteSetting::Light: return VignetteSetting::Off;
        default: return VignetteSetting::Strong;
    }
}

float vignetteReach(VignetteSetting inForce) {
    switch (inForce) {
        case VignetteSetting::Light: return 0.6f;
        case VignetteSetting::Strong: return 1.0f;
        default: return 0.0f;
    }
}

namespace {

// How far a first-order filter moves towards its input in `dt`.
float follow(float dt) { return 1.0f - std::exp(-dt / ComfortView::kSmoothing); }

float ramp(float value, float steady, float full) { return std::clamp((value - steady) / (full - steady), 0.0f, 1.0f); }

}  // namespace

float ComfortView::motion() const {
    return std::min(1.0f, ramp(turn_, kSteadyTurn, kFullTurn) +
                              ramp(acceleration_, kSteadyAcceleration, kFullAcceleration));
}

void ComfortView::reset() {
    havePose_ = haveVelocity_ = false;
    turn_ = acceleration_ = 0;
    accelerationVector_ = Vector3{};
    veil_ = ViewVeil{};
}

ViewVeil ComfortView::update(Vector3 position, Quaternion rotation, float dt, float reach, bool fades) {
    if (!(dt > 0)) return veil_;
    if (!havePose_) {
        havePose_ = true;
        position_ = position;
        rotation_ = rotation;
        return veil_;
    }
    const float moved = Vector3::distance(position, position_);
    const float turned = Quaternion::angle(rotation_, rotation);
    const bool cut = (moved > kCutDistance && moved > kCutSpeed * dt) || turned > kCutTurn;
    if (cut) {
        // Nothing to measure across a cut: the motion goes on as before it.
        if (fades) veil_.fade = 1;
    } else {
        veil_.fade = std::max(0.0f, veil_.fade - dt / kFadeSeconds);
        const float k = follow(dt);
        turn_ += (turned / dt - turn_) * k;
        // The velocity through two filters, the acceleration through one,
        // each as a vector: the rig moves in physics steps, so from frame to
        // frame its speed jumps to and fro, and those jumps must cancel out
        // rather than add up.
        const Vector3 velocity = (position - position_) / dt;
        if (haveVelocity_) {
            const Vector3 before = velocity_;
            roughVelocity_ += (velocity - roughVelocity_) * k;
            velocity_ += (roughVelocity_ - velocity_) * k;
            accelerationVector_ += ((velocity_ - before) / dt - accelerationVector_) * k;
            acceleration_ = accelerationVector_.magnitude();
        } else {
            roughVelocity_ = velocity_ = velocity;
            haveVelocity_ = true;
        }
    }
    position_ = position;
    rotation_ = rotation;

    // Darkens at once, clears steadily: a vignette that flickers with every
    // bump would be worse than none.
    const float wanted = std::clamp(reach, 0.0f, 1.0f) * motion();
    veil_.vignette = std::max(wanted, veil_.vignette - dt / kClearing);
    if (veil_.vignette < 0) veil_.vignette = 0;
    return veil_;
}

}  // namespace yr

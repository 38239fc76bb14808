#pragma once
// Comfort in a headset: what keeps a player's stomach calm while the game
// moves the view without the head.
//
// - A level view: the rig's pitch and roll never reach the head
//   (TrackingSpace.h), and a recentred head keeps only its place and
//   heading (OpenXrSession).
// - The comfort vignette: while the view turns or changes speed on its own
//   (the chase camera following its racer), its edges darken in proportion
//   to the turn rate and the acceleration, and clear once it is steady.
// - The fade: a cut (a teleport, a respawn, anything that puts the view
//   somewhere else from one frame to the next) shows black and fades back
//   in, instead of jumping.
//
// ComfortView measures the pose the head sits on (the view without the
// head) frame by frame and gives the veil the renderer draws. It knows
// nothing of scenes; the runtime (VrRuntime) feeds it.
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/render/ViewVeil.h"

namespace yr {

// A rotation's heading alone: the turn about the vertical that points its
// forward the same way along the ground. Looking straight up or down, its
// up (or down) decides. What keeps a headset's view level.
Quaternion levelled(Quaternion q);

// The comfort vignette setting, by the values the preference store keeps.
// 0, an absent key, is the default for what plays: light in a headset, off
// on a desktop.
enum class VignetteSetting : int { Default = 0, Off = 1, Light = 2, Strong = 3 };

// The setting a stored value means; a value outside the list is the default.
VignetteSetting vignetteSetting(int stored);
// The setting in force: the default made definite.
VignetteSetting vignetteInForce(VignetteSetting setting, bool headset);
// "off", "light" or "strong" ("default" for the default).
const char* vignetteName(VignetteSetting setting);
// The next one in force after `inForce`: off, light, strong, off... and
// the one before it, the other way round.
VignetteSetting nextVignette(VignetteSetting inForce);
VignetteSetting previousVignette(VignetteSetting inForce);
// The vignette's strength at the most motion, 0 to 1: off 0, light 0.6,
// strong 1.
float vignetteReach(VignetteSetting inForce);

class ComfortView {
public:
    // Turning slower than this, or changing speed less than this, counts as
    // steady; the vignette is at its strongest from the upper figures on.
    static constexpr float kSteadyTurn = 6;            // degrees/s
    static constexpr float kFullTurn = 90;             // degrees/s
    static constexpr float kSteadyAcceleration = 4;    // units/s²
    static constexpr float kFullAcceleration = 30;     // units/s²
    // How quickly the measured turn rate and acceleration follow the view:
    // the rig moves in physics steps, not every frame, and a view that
    // moves on evenly must read as steady.
    static constexpr float kSmoothing = 0.1f;          // s, the filters' time constant
    // From the strongest to clear once the view is steady again.
    static constexpr float kClearing = 0.5f;           // s
    // A move this far within one frame and faster than anything drives, or
    // a turn this large, is a cut: the view fades in from black.
    static constexpr float kCutDistance = 3;           // units
    static constexpr float kCutSpeed = 60;             // units/s
    static constexpr float kCutTurn = 45;              // degrees
    static constexpr float kFadeSeconds = 0.3f;        // from black to clear

    // One shown frame: the view's base (where the head sits, without the
    // head) and the real time since the last frame. `reach` is the
    // vignette's strength at the most motion (vignetteReach); `fades`: cuts
    // fade (in a headset).
    ViewVeil update(Vector3 position, Quaternion rotation, float dt, float reach, bool fades);
    // Forgets the last pose: the next frame starts the measures afresh.
    void reset();

    // The smoothed measures behind the veil.
    float turnRate() const { return turn_; }                // degrees/s
    float acceleration() const { return acceleration_; }    // units/s²
    // 0 (steady) to 1 (turning or changing speed at the full figures).
    float motion() const;
    const ViewVeil& veil() const { return veil_; }

private:
    bool havePose_ = false, haveVelocity_ = false;
    Vector3 position_, roughVelocity_, velocity_, accelerationVector_;
    Quaternion rotation_;
    float turn_ = 0, acceleration_ = 0;
    ViewVeil veil_;
};

}  // namespace yr

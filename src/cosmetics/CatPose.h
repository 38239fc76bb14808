#pragma once
// Poses a cat model from its animator, so the racer's state shows: waiting,
// the cat sits up and swishes its tail; driving, it leans forward and bobs
// with the speed; braking, it crouches low with its head pulled in; in a
// curve its head tilts into the turn. The racer sets the animator's layer
// weights (4 waiting, 2 driving, 7 braking), the float "RaceSpeed" and the
// flags "CurveL" and "CurveR"; this only reads them.
//
// It moves the model's parts ("Body", "Head", "Tail") relative to where the
// author put them; the model root itself belongs to the racer's lean.
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"

namespace yr {

class CatPose : public Component {
    YR_COMPONENT(CatPose)
public:
    float blendSpeed = 8;      // author: how fast a pose takes over, per second
    float crouchDepth = 0.14f;  // author: units the body sinks when braking
    float headTilt = 14;        // author: degrees the head tilts into a curve

    static void reflect(Fields<CatPose>& f) {
        f.add("blendSpeed", &CatPose::blendSpeed)       // author
            .add("crouchDepth", &CatPose::crouchDepth)  // author
            .add("headTilt", &CatPose::headTilt);       // author
    }

    void onCreate() override;
    void onFrame() override;

    // How far each pose has taken over, 0..1, after the last frame.
    float driving() const { return driving_; }
    float braking() const { return braking_; }
    float curve() const { return curve_; }

private:
    struct Part {
        Ref<GameObject> object;
        Vector3 position;
        Quaternion rotation;
    };
    Part part(const char* name) const;

    Ref<Animator> animator_;
    Part body_, head_, tail_;
    float driving_ = 0, braking_ = 0, curve_ = 0;  // smoothed
    float phase_ = 0;                               // bob and swish, radians
};

}  // namespace yr

#pragma once
// The burger, the game's main weapon. A plain burger is lobbed up and
// forward and falls; it arms after kArmSeconds, and once armed anything it
// touches sets it to explode when it is kExplodeAge old. A homing burger
// flies without gravity and steers itself at its target every rendered
// frame, arming when it comes within kHomingArmDistance. Touching a racer
// knocks it up and hits it at once, armed or not; a practice target
// ("Pupcake") is destroyed instead.
//
// The thrower creates a copy of the burger template with its own rotation,
// so the burger's forward is the thrower's facing, and sets homingTarget
// right after creating it; the launch happens when the copy starts.
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace yr {

class burgerScript : public Component {
    YR_COMPONENT(burgerScript)
public:
    Ref<GameObject> playerCam;         // author; the burger does not use it
    Ref<GameObject> poof;              // author: template of the explosion
    Ref<GameObject> homingTarget;      // the racer to home in on; none for a plain burger
    Ref<GameObject> thrower;           // the racer that threw it, told to the racer it hits
    Ref<GameObject> missileVisuals, explosionVisuals;  // author; not used by the burger
    float amountOfJilt = 0;            // author; not used
    bool notLookedYet = true;          // from launch until it arms by age
    bool armed = false;                // may explode on contact
    bool explode = false;              // touched something while armed
    float orientSpeed = 3;             // set at launch; not used by the burger
    float timeStampForLaunch = 0;      // level time of the launch, s

    static void reflect(Fields<burgerScript>& f) {
        f.add("playerCam", &burgerScript::playerCam)  // author
            .add("poof", &burgerScript::poof)  // author
            .add("homingTarget", &burgerScript::homingTarget)
            .add("missileVisuals", &burgerScript::missileVisuals)  // author
            .add("explosionVisuals", &burgerScript::explosionVisuals)  // author
            .add("amountOfJilt", &burgerScript::amountOfJilt);  // author
    }

    void onCreate() override;
    // The launch.
    void onStart() override;
    void onFrame() override;
    void onCollisionBegin(const Collision& collision) override;

    // The explosion effect where the burger is, facing the camera; the burger goes.
    void explodeMe();

    static constexpr float kSettleSeconds = 0.1f;       // nothing happens before this age
    static constexpr float kArmSeconds = 0.75f;         // a plain burger arms after this age
    static constexpr float kExplodeAge = 6.0f;          // an armed burger that touched something explodes at this age
    static constexpr float kHomingArmDistance = 2.0f;   // units from its target
    static constexpr float kKnockUp = 3.0f;             // upward force on a racer it hits

private:
    float age() const;
    Ref<Rigidbody> body_;
};

}  // namespace yr

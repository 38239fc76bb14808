#pragma once
// The old homing missile, kept for levels that still carry one; nothing in
// the game launches it. It shoots forward, corkscrews, and with a target
// turns its flight towards it at orientSpeed radians a second, keeping its
// speed. Armed after kArmSeconds, the first contact sets it to explode and it
// switches itself off the frame after.
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace yr {

class missileScript : public Component {
    YR_COMPONENT(missileScript)
public:
    Ref<GameObject> homingTarget;                       // what to steer at, or none
    Ref<GameObject> missileVisuals, explosionVisuals;   // author; not used
    float amountOfJilt = 0;                             // author; not used
    bool notLookedYet = true;
    bool armed = false;
    bool explode = false;
    float orientSpeed = 3;          // radians a second
    float timeStampForLaunch = 0;   // level time of the launch, s

    static void reflect(Fields<missileScript>& f) {
        f.add("homingTarget", &missileScript::homingTarget)
            .add("missileVisuals", &missileScript::missileVisuals)  // author
            .add("explosionVisuals", &missileScript::explosionVisuals)  // author
            .add("amountOfJilt", &missileScript::amountOfJilt);  // author
    }

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onCollisionBegin(const Collision& collision) override;

    static constexpr float kIgniteSeconds = 0.5f;  // it coasts until this age
    static constexpr float kArmSeconds = 0.75f;

private:
    void armWhenOldEnough(float age);
    void turnTowardsTarget(const GameObject& target);
    Ref<Rigidbody> body_;
};

}  // namespace yr

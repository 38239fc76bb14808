// The racer on the move: the frame routine, the drive and the brake of each
// physics step, the sideways lean, following the path, and the player's
// controls. The player never steers the heading; the racer turns itself
// towards its next path point, and the player works the speed and pushes it
// sideways.
#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vr/VrRuntime.h"
#include "racer/Kitten.h"

namespace yr {

namespace {

constexpr float kCompetitorFallLimit = 15;  // units above or below the next point, grounded
constexpr float kAnyFallLimit = 100;        // units, even in the air
constexpr float kBrakeKeep = 0.97f;         // velocity kept per physics step of braking
constexpr float kLeanKeep = 0.87f;          // lean and sideways shift kept per braking step
constexpr float kProbeMinSpeed = 3;         // units/s; slower, the probe stays where it was
constexpr float kSwipeWindow = 0.5f;        // s: a release this soon after the press can swipe
constexpr float kFlickAcceleration = 20;    // m/s² sideways before a flick counts
constexpr float kFlickRecoil = 1.5f;        // s between flicks

// The roll of a controller anchor in degrees, -180..180, positive to the left.
float rollOf(const Ref<GameObject>& anchor) {
    // An anchor that is gone reads as level, so the racer runs straight.
    GameObject* a = anchor.get();
    if (!a) return 0;
    float z = a->transform().localEulerAngles().z;
    // Euler angles come as 0..360: 350 becomes -10, while 180 stays as it is.
    if (z > 180) z -= 360;
    return z;
}

void setLocalZAngle(Transform& t, float z) {
    // The whole set of angles is read and written back, so that x and y keep their values.
    Vector3 e = t.localEulerAngles();
    e.z = z;
    t.setLocalEulerAngles(e);
}

}  // namespace

// --- The frame ---------------------------------------------------------------------

void Kitten::onFrame() {
    // 1. Fallen far off the path: back onto it.
    if (!sleeping && hasPath()) {
        // The cast also catches a negative index, which turns into a huge number and restarts at
        // the first point.
        if (size_t(nextPos) >= savedPositions->size()) nextPos = 0;
        const float dy = std::fabs(pathPoint(nextPos).y - transform().position().y);
        // A competitor may leave the height of its next point by more than 15 while it is in the
        // air, as in a jump; on the ground that sends it back. Beyond 100 it is reset either way.
        // The player's own limit of 15 is tested at the end of checkForPoints().
        if ((competitor && dy > kCompetitorFallLimit && grounded) || dy > kAnyFallLimit) pathReset();
    }
    // 2. Runs while the racer sleeps too, so "SNAP!" goes away in the count-down.
    if (!competitor) hideFeedbackWhenDue();
    // 3.
    if (sleeping) {
        // raceClock() switches the timer on again with its first run after the sleep.
        if (!competitor)
            if (GameObject* t = timerGO.get(); t && t->activeSelf()) t->setActive(false);
        return;
    }
    // 4. The homing lock.
    if (!competitor && collectedElement.name == "BURGER") homingBurgerSystem();
    // 5. Engine pitch follows the forward speed.
    if (Rigidbody* body = rigidbody.get())
        zWheelSpeed = transform().inverseTransformDirection(body->velocity()).z;
    // Standing still gives a pitch of 0.7, and 5 units/s gives 1.7. Without a body the last known
    // speed goes on counting.
    if (AudioSource* purr = engineSound_.get()) purr->setPitch(zWheelSpeed / 5 + 0.7f);
    // 6. The player leans by rolling the controller.
    if (!competitor) {
        VrRuntime& vr = VrRuntime::of(engine());
        float roll = 0;
        // The left hand counts only when the right one is not connected. With neither, the roll
        // stays 0 and fineControls() puts the racer back in the middle.
        if (vr.connected(Hand::Right)) roll = rollOf(rightHand);
        else if (vr.connected(Hand::Left)) roll = rollOf(leftHand);
        fineControls(roll);
    }
    // 7.
    recoverFromBurgerWhenDue();
    // 8.
    expirePowerUps();
    // 9. A competitor's driver does the rest in its own hooks.
    if (competitor) {
        // The path comes first, so the sideways push of the tilt acts along the heading just
        // turned to.
        checkForPoints();
        forceTilt();
        return;
    }
    // 10.
    if (!stopTime) raceClock();
    if (sleeping) return;  // the clock may just have ended the race
    // 11.
    GetMouseDown();
    // Runs after GetMouseDown(), so a press and a release that arrive in the same frame leave
    // mouseIsDown false rather than stuck on.
    GetMouseUp();
    CheckForControllerRotationAndAcceleration();
    CheckForTouchPosOnController();
    checkForPoints();
}

// --- Each physics step ------------------------------------------------------------------

void Kitten::brakeAndUnbrakeLogic() {
    if (sleeping) return;
    // A competitor drives on every step. The player's racer drives only while the trigger or
    // pointer is held, and brakes the rest of the time.
    if (competitor || mouseIsDown) unbrake();
    else brake();
}

void Kitten::unbrake() {
    // The flag remembers which rate was set last, so the emitter is touched only on a change
    // between driving and braking. brake() and endRace() clear it.
    if (!emissionModuleBool) {
        if (ParticleEmitter* e = emissionModule.get()) e->setEmissionRate(kSpeedCloudRate);
        emissionModuleBool = true;
    }
    speedBasedAnimation();
    Rigidbody* body = rigidbody.get();
    // The push goes along the racer's own forward axis, so checkForPoints() steers the drive
    // merely by turning the racer.
    if (body) body->addRelativeForce(Vector3(0, 0, speed));
    if (isTank()) {
        // The offset sums up the forward speed, one addition per step, and starts over once it has
        // reached 30 in either direction. At speed 8 it runs 8, 16, 24, 32, 0.
        if (std::fabs(trackOffsetter) < 30) trackOffsetter += zWheelSpeed;
        else trackOffsetter = 0;
    }
    if (!wheels.empty()) {
        if (!isTank()) {
            // Wheels turn by ten degrees per step for each unit of forward speed, and backwards
            // when the speed is negative.
            for (const Ref<GameObject>& w : wheels)
                if (GameObject* wheel = w.get()) wheel->transform().rotate(Vector3(10 * zWheelSpeed, 0, 0), Space::Self);
        } else if (GameObject* first = wheels.front().get()) {
            // A tank's wheels do not turn; the texture on the first entry of the list slides
            // instead.
            if (auto* r = first->getComponent<MeshRenderer>(); r && r->sharedMaterial)
                r->sharedMaterial->mainTextureOffset = Vector2(0, trackOffsetter);
        }
    }
    // Held in place while driving for too long: back onto the path.
    const float now = time().timeSinceLevelLoad();
    const Vector3 here = transform().position();
    // The clock restarts whenever the racer gets more than kStuckDistance away from the last noted
    // place. Creeping about inside that radius therefore still counts as stuck.
    if (Vector3::distance(here, stuckPos) > kStuckDistance) {
        stuckTimeStamp = now;
        stuckPos = here;
    } else if (now - stuckTimeStamp > kStuckSeconds && hasPath()) {
        // One effect stays at the place left behind, the second appears where the racer arrives,
        // so this one has to be made before the move.
        if (GameObject* z = zapPrefab.get()) zap = instantiate(*z, here, transform().rotation()).ref();
        transform().setPosition(pathPoint(nextPos) + Vector3(0, kResetLift, 0));
        if (GameObject* z = zapPrefab.get())
            zap2 = instantiate(*z, transform().position(), transform().rotation()).ref();
    }
}

void Kitten::brake() {
    // Layer 7 at full weight means the braking pose is already set, so the weights are written on
    // the first braking step only. speedBasedAnimation() takes the layer down again.
    if (Animator* a = anim.get(); a && a->getLayerWeight(7) < 1) {
        a->setLayerWeight(7, 1);
        for (int layer : {2, 3, 1, 4, 5}) a->setLayerWeight(layer, 0);
    }
    // The loss is a share of the speed, not a fixed amount: 10 units/s becomes 9.7, then 9.41, and
    // after 50 steps about 2.2. The vertical part shrinks along with the rest.
    if (Rigidbody* body = rigidbody.get()) body->setVelocity(body->velocity() * kBrakeKeep);
    displaceAmount *= kLeanKeep;
    if (GameObject* model = catControls.get()) {
        if (leans()) setLocalZAngle(model->transform(), displaceAmount * 100);
        Vector3 p = model->transform().localPosition();
        p.x *= kLeanKeep;
        model->transform().setLocalPosition(p);
        if (BoxCollider* box = box_.get()) box->center.x = p.x * kLeanKeep;
    }
    // A braking racer is never stuck.
    stuckTimeStamp = time().timeSinceLevelLoad();
    // The cloud is shut off once; unbrake() turns it on again when driving resumes.
    if (emissionModuleBool) {
        if (ParticleEmitter* e = emissionModule.get()) e->setEmissionRate(0);
        emissionModuleBool = false;
    }
}

void Kitten::speedBasedAnimation() {
    Animator* a = anim.get();
    if (!a) return;
    // The counterpart of the test in brake(): layer 2 below full weight means the racer was not in
    // its driving pose, so the layers are swapped once and then left alone.
    if (a->getLayerWeight(2) < 1) {
        a->setLayerWeight(7, 0);
        a->setLayerWeight(2, 1);
        a->setLayerWeight(1, 0);
        a->setLayerWeight(4, 0);
    }
    // The speed is the one onFrame() measured last, so several physics steps within one frame pass
    // the same value.
    a->setFloat("RaceSpeed", zWheelSpeed);
}

// A roll of `angle` degrees: ±360 at most, giving a displacement of ±0.3.
void Kitten::fineControls(float angle) {
    // rollOf() gives at most 180 either way, so a player's controller reaches ±0.15; only a forced
    // tilt can use the full range.
    angle = std::clamp(angle, -360.0f, 360.0f);
    displaceAmount = angle / 360 * -0.3f;
    if (Animator* a = anim.get()) {
        // The threshold of 0.05 matches a roll of 60 degrees. A roll of 90 to the left gives
        // -0.075, which sets CurveL, pushes with -0.3 and shifts the model by -0.75.
        a->setBool("CurveL", displaceAmount < -0.05f);
        a->setBool("CurveR", displaceAmount > 0.05f);
    }
    GameObject* model = catControls.get();
    if (model && leans()) setLocalZAngle(model->transform(), displaceAmount * (competitor ? 100.0f : -100.0f));
    if (Rigidbody* body = rigidbody.get()) body->addRelativeForce(Vector3(displaceAmount * 4, 0, 0));
    if (model) {
        Vector3 p = model->transform().localPosition();
        p.x = displaceAmount * 10;
        model->transform().setLocalPosition(p);
    }
    // The box follows the shifted model, so contacts happen where the racer is seen. The racer's
    // own transform stays on its line.
    if (BoxCollider* box = box_.get()) box->center.x = displaceAmount * 10;
}

void Kitten::forceTilt() {
    // With no tilt forced, the lean is left as it is and not brought back to the middle.
    if (forceTiltBool) fineControls(forceTiltAmount);
}

void Kitten::smallBoost() {
    if (Rigidbody* body = rigidbody.get()) body->addRelativeForce(Vector3(0, 0, 2));
}

void Kitten::spin(int monocat) {
    if (ghost) return;
    Rigidbody* body = rigidbody.get();
    if (!body) return;
    // Mode 1 throws the racer about as well as turning it; every other value gives just the weaker
    // turn.
    if (monocat == 1) {
        Random& r = random();
        // The three draws stand in separate statements because C++ does not fix the order in which
        // arguments are evaluated; this way x, y and z take their random numbers in a known order.
        const float x = r.range(-2.0f, 2.0f);
        const float y = r.range(0.1f, 1.0f);
        const float z = r.range(-2.0f, 2.0f);
        body->addRelativeForce(Vector3(x, y, z));
        body->addRelativeTorque(Vector3(0, 5, 0));
    } else {
        body->addRelativeTorque(Vector3(0, 3, 0));
    }
}

// --- The path ---------------------------------------------------------------------------

void Kitten::advanceNextPos() {
    // The path is a loop: with five points, 3 leads to 4 and 4 leads to 0. savedPositions is used
    // without a test, so hasPath() has to be checked before the call.
    nextPos = (size_t(nextPos) + 1 >= savedPositions->size()) ? 0 : nextPos + 1;
}

void Kitten::checkForPoints() {
    if (sleeping || !hasPath()) return;
    if (size_t(nextPos) >= savedPositions->size()) nextPos = 0;
    Transform& me = transform();
    Rigidbody* body = rigidbody.get();
    const float velocity = body ? body->velocity().magnitude() : 0;
    GameObject* probe = velocityProbe.get();
    // The probe sits as many units ahead as the racer's speed, 8 units at 8 units/s, so a fast
    // racer looks further along the path and cuts to later points sooner.
    if (probe && velocity > kProbeMinSpeed) probe->transform().setLocalPosition(Vector3(0, 0, velocity));

    const float y = me.position().y;
    const size_t following = size_t(nextPos) + 1 >= savedPositions->size() ? 0 : size_t(nextPos) + 1;
    Vector3 target = pathPoint(nextPos);
    // Both points are brought to the racer's height, so that a slope between them does not affect
    // which one is nearer to the probe.
    nextPosVec3_1 = Vector3(target.x, y, target.z);
    const Vector3 after = (*savedPositions)[following];
    nextPosVec3_2 = Vector3(after.x, y, after.z);

    const Vector3 probeAt = probe ? probe->transform().position() : me.position();
    // A point is passed once the probe is nearer to the one after it. With the probe at 12 and
    // points at 5 and 15, the distances are 7 and 3, so the index moves on; turning waits for the
    // next call.
    if (Vector3::distance(probeAt, nextPosVec3_1) > Vector3::distance(probeAt, nextPosVec3_2)) {
        advanceNextPos();
    } else {
        if (fastForward) {
            // Fast forward skips the driving: each call puts the racer on the point itself and
            // faces it towards the following one, at its own height so that it does not pitch.
            me.setPosition(standingOn(target));
            me.lookAt(Vector3(after.x, me.position().y, after.z));
        } else {
            targetDir = Vector3(target.x, y, target.z) - me.position();
            neededRotation = Quaternion::lookRotation(targetDir, Vector3::up());
            const float d = Vector3::distance(me.position(), target);
            // The share of the turn made in one call grows with the distance: a frame of 0.02 s, a
            // reaction speed of 1 and 10 units give 0.1.
            me.setRotation(Quaternion::slerp(me.rotation(), neededRotation,
                                             time().deltaTime() * directionReactionSpeed * d * 0.5f));
        }
        // Measured with the height included, unlike the probe test, so passing far above or below
        // a point does not reach it.
        if (Vector3::distance(me.position(), pathPoint(nextPos)) < kReachedDistance) advanceNextPos();
    }

    if (!competitor) {
        const Vector3 from = catControls.get() ? catControls->transform().position() : me.position();
        // Read anew, because nextPos may have moved on above; the line then already leads to the
        // new point.
        const Vector3 to = pathPoint(nextPos);
        lineArrayPositions.resize(2);
        lineArrayPositions[0] = from;
        lineArrayPositions[1] = to;
        if (LineRenderer* line = lineIndicator.get()) line->positions = lineArrayPositions;
        // The player's fall limit, measured from the leaning model if there is one. In the air
        // only the limit of 100 in onFrame() applies.
        if (std::fabs(from.y - to.y) > kCompetitorFallLimit && grounded) pathReset();
    }
}

// A path point is where the yarn's centre rolled; a racer put there stands
// with the bottom of its box on the ground under it, not sunk into it.
Vector3 Kitten::standingOn(Vector3 point) const {
    const BoxCollider* box = box_.get();
    if (!box) return point;
    RaycastHit ground;
    // The ray starts 2 units above the point, so ground slightly higher than the point is found
    // too. Without a hit on something tagged "Ground", the point is used unchanged.
    if (!physics::raycast(engine(), point + Vector3(0, 2, 0), Vector3::down(), ground, 6, layers::kPointer) ||
        !ground.gameObject.get() || !ground.gameObject->compareTag("Ground"))
        return point;
    // The distance from the racer's origin down to the bottom of its box. A height of 2 with its
    // centre at 0.25 gives 0.75, so on ground at 4 the racer is put at 4.77, with 0.02 to spare.
    const float lift = box->size.y * 0.5f - box->center.y;
    return Vector3(point.x, ground.point.y + lift + 0.02f, point.z);
}

void Kitten::pathReset() {
    if (!hasPath()) return;
    if (size_t(nextPos) >= savedPositions->size()) nextPos = 0;
    Rigidbody* body = rigidbody.get();
    // Moving the transform does not by itself take away the speed of the fall, so the body is
    // stopped explicitly, its spin included.
    auto still = [body] {
        if (!body) return;
        body->setVelocity(Vector3::zero());
        body->setAngularVelocity(Vector3::zero());
    };
    still();
    if (GameObject* z = zapPrefab.get()) zap = instantiate(*z, transform().position(), transform().rotation()).ref();
    transform().setPosition(pathPoint(nextPos) + Vector3(0, kResetLift, 0));
    if (GameObject* z = zapPrefab.get())
        zap2 = instantiate(*z, transform().position(), transform().rotation()).ref();
    still();
}

// --- Contacts ---------------------------------------------------------------------------

void Kitten::onCollisionBegin(const Collision& collision) {
    // Contact with anything grounds the racer, but only leaving something tagged "Ground" clears
    // the flag, in onCollisionEnd().
    grounded = true;
    GameObject* other = collision.gameObject.get();
    if (!other || !other->compareTag("Destroyable")) return;
    if (Rigidbody* body = collision.rigidbody.get(); body && body->isKinematic) {
        // A kinematic body ignores forces, so it is released before the push. Later contacts find
        // it released and add no further push.
        body->isKinematic = false;
        body->addForce(Vector3(0, 3, 0));
    }
}

void Kitten::onCollisionEnd(const Collision& collision) {
    if (GameObject* other = collision.gameObject.get(); other && other->compareTag("Ground")) grounded = false;
}

// --- The player's controls ------------------------------------------------------------

void Kitten::GetMouseDown() {
    VrRuntime& vr = VrRuntime::of(engine());
    Input& in = Input::of(engine());
    const bool trigger = vr.hand(Hand::Right).triggerButton.held || vr.hand(Hand::Left).triggerButton.held;
    // mouseIsDown makes this run once per hold: time and position are those of the first frame and
    // are not overwritten while the trigger stays down.
    if (trigger && !mouseIsDown) {
        mouseDownStamp = time().timeSinceLevelLoad();
        mouseIsDown = true;
        savedMousePos = in.pointerPosition();
    }
    if (in.pointerPressed(0)) mouseIsDown = true;
}

void Kitten::GetMouseUp() {
    VrRuntime& vr = VrRuntime::of(engine());
    Input& in = Input::of(engine());
    if (in.pointerReleased(0) && mouseIsDown) {
        mouseIsDown = false;
        // A short press that moved sideways by more than 1 is a swipe, and only on the ground.
        // Going from x 300 to 260 passes 40, so a move to the left gives a positive value.
        if (time().timeSinceLevelLoad() - mouseDownStamp < kSwipeWindow && grounded) {
            const float x = in.pointerPosition().x;
            if (std::fabs(x - savedMousePos.x) > 1) swipeCat(savedMousePos.x - x);
        }
    }
    // Letting go of either trigger ends the drive. If the other is still held, GetMouseDown()
    // starts a new hold in the next frame with a fresh stamp.
    const bool triggerLetGo = vr.hand(Hand::Right).triggerButton.released || vr.hand(Hand::Left).triggerButton.released;
    if (triggerLetGo && mouseIsDown) mouseIsDown = false;
}

void Kitten::CheckForControllerRotationAndAcceleration() {
    VrRuntime& vr = VrRuntime::of(engine());
    const float now = time().timeSinceLevelLoad();
    const HandState* hand = nullptr;
    // During the recoil neither branch matches, so no hand is chosen and the method ends below.
    if (vr.connected(Hand::Right) && now > remoteSwipeRecoilTimeStamp) hand = &vr.hand(Hand::Right);
    else if (vr.connected(Hand::Left) && now > remoteSwipeRecoilTimeStamp) hand = &vr.hand(Hand::Left);
    if (!hand) return;
    const float x = hand->linearAcceleration.x;
    if (std::fabs(x) <= kFlickAcceleration) return;
    if (grounded) swipeCat(x * 5);
    // The pause starts after a flick in the air as well, although that one moves nothing.
    remoteSwipeRecoilTimeStamp = now + kFlickRecoil;
}

void Kitten::CheckForTouchPosOnController() {
    if (!grounded) return;
    VrRuntime& vr = VrRuntime::of(engine());
    const HandState& right = vr.hand(Hand::Right);
    const HandState& left = vr.hand(Hand::Left);
    const HandState* touching = right.touch.held ? &right : left.touch.held ? &left : nullptr;
    if (!touching) {
        // Zero stands for "no touch noted yet", so the next touch starts from its own position
        // instead of being compared with an old one.
        touchPositionSaved = Vector2::zero();
        return;
    }
    touchPosition = touching->touchPosition;
    if (touchPositionSaved == Vector2::zero()) {
        touchPositionSaved = touchPosition;
        return;
    }
    // The saved position stays until the finger has moved by more than 0.01, so slow movement adds
    // up. From 0.10 to 0.14 passes 20, and the next frame begins a new measurement.
    if (std::fabs(touchPosition.x - touchPositionSaved.x) > 0.01f) {
        swipeCat((touchPosition.x - touchPositionSaved.x) * 500);
        touchPositionSaved = Vector2::zero();
    }
}

}  // namespace yr

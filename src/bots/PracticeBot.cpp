/*
 * Plays the shooting practice frame by frame, steering by the head angles it writes to the
 * scripted controller. drive waits for a main camera whose Shooter is in demo mode, then stores
 * that camera, its starting turn and the number of targets. After that it keeps one target in
 * view, choosing another when the held one is gone, until the Shooter's end flag is set. The
 * result line written then makes over() true, which switches drive to the way back to the menu.
 * begin clears this state for the next practice.
 */
#include "bots/PracticeBot.h"

#include <cstdio>
#include <limits>

#include "aiming/Shooter.h"
#include "bots/Hands.h"
#include "platform/render/Camera.h"

namespace yr::bots {

namespace {

constexpr const char* kTargetName = "Pupcake";
// Every target is hit well within this much level time.
constexpr float kPracticeLimit = 300.0f;

int targetsLeft(Engine& engine) {
    int n = 0;
    for (GameObject* o : engine.findObjectsWithTag("Competitor"))
        if (o->name() == kTargetName) ++n;
    return n;
}

}  // namespace

void PracticeBot::pickTarget(Engine& engine) {
    GameObject* eye = shooter_.get();
    if (!eye) return;
    const Vector3 from = eye->transform().position();
    float best = std::numeric_limits<float>::infinity();
    // Cleared first, so with no target left the reference stays empty and drive leaves the head as
    // it was.
    target_ = {};
    for (GameObject* o : engine.findObjectsWithTag("Competitor")) {
        if (o->name() != kTargetName) continue;
        const float d = Vector3::distance(from, o->transform().position());
        if (d < best) best = d, target_ = o->ref();
    }
}

// Needs a live shooter_, which drive makes sure of before calling. The camera's world turn is
// parent * cameraBase_ * head, so the inverses go on the left, the parent's first; quaternions
// don't commute, and another order gives another direction.
void PracticeBot::lookAt(Engine&, ScriptedController& controller, Vector3 point) {
    GameObject* eye = shooter_.get();
    Transform& cam = eye->transform();
    const Transform* parent = cam.parent();
    const Quaternion parentWorld = parent ? parent->rotation() : Quaternion::identity();
    const Quaternion wanted = Quaternion::lookRotation(point - cam.position());
    // The runtime turns the camera to its own turn times the head's.
    const Quaternion head = Quaternion::inverse(cameraBase_) * (Quaternion::inverse(parentWorld) * wanted);
    controller.head() = head.eulerAngles();
}

void PracticeBot::begin(Engine&) {
    target_ = {};
    shooter_ = {};
    targets_ = 0;
    result_.clear();
    overAt_ = -1;
    backStep_ = 0;
}

std::string PracticeBot::failure(const Engine& engine) const {
    // The limit counts only once targets_ is set, so a practice that never starts is not reported
    // here.
    if (started() && !over() && engine.time().timeSinceLevelLoad() > kPracticeLimit)
        return "the autopilot did not hit every practice target";
    return {};
}

void PracticeBot::drive(Engine& engine, ScriptedController& controller) {
    // The controller in hand, its button let go: the practice is played by
    // the gaze.
    holdController(controller);
    controller.hand(Hand::Right).primary = false;
    if (over()) {
        if (engine.time().unscaledTime() > overAt_ + kBackAfter && backStep_ < 2)
            pressControl(engine, controller, "BackToMenuBurgerstare", backStep_);
        return;
    }
    if (!shooter_.get()) {
        Camera* cam = Camera::main(engine);
        auto* aim = cam ? cam->getComponent<Shooter>() : nullptr;
        if (!aim || !aim->shooterDemoMode) return;
        shooter_ = cam->gameObject().ref();
        // Taken before this practice's first lookAt; read later, it would include the head turn
        // that lookAt solves for.
        cameraBase_ = cam->transform().localRotation();
        targets_ = targetsLeft(engine);
    }
    auto* aim = shooter_->getComponent<Shooter>();
    if (aim->ididthisoncealreadyBurgerStere) {
        char line[120];
        // Hits are the starting count less those still in the scene: 6 at the start and 1 left
        // prints 5 of 6.
        std::snprintf(line, sizeof line, "shooting practice over: %d of %d targets hit in %.1f s",
                      targets_ - targetsLeft(engine), targets_, engine.time().timeSinceLevelLoad());
        result_ = line;
        overAt_ = engine.time().unscaledTime();
        say(result_);
        return;
    }
    if (!target_.get()) pickTarget(engine);
    // The target's middle, where its box is.
    if (GameObject* t = target_.get()) lookAt(engine, controller, t->transform().position() + Vector3(0, 0.75f, 0));
}

}  // namespace yr::bots

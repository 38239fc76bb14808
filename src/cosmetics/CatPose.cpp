/*
 * Poses a cat in code from the state of its Animator. On creation it looks up the children Body,
 * Head and Tail and keeps their rest poses; each frame it eases its driving, braking and curve
 * amounts towards the animator's values and sets each part to its rest pose plus an offset. Since
 * offsets start from the stored rest pose, they do not add up over time.
 */
#include "cosmetics/CatPose.h"

#include <algorithm>
#include <cmath>

namespace yr {

// A child that is not found leaves the object reference empty, and onFrame then skips that part.
CatPose::Part CatPose::part(const char* name) const {
    Part p;
    if (Transform* t = transform().find(name)) {
        p.object = t->gameObject().ref();
        p.position = t->localPosition();
        p.rotation = t->localRotation();
    }
    return p;
}

void CatPose::onCreate() {
    animator_ = getComponent<Animator>();
    body_ = part("Body");
    head_ = part("Head");
    tail_ = part("Tail");
}

void CatPose::onFrame() {
    Animator* a = animator_.get();
    if (!a) return;
    const float dt = time().deltaTime();
    // The exponential makes the easing independent of the frame rate: two half-length frames close
    // the same share of the gap as one whole frame.
    const float k = 1.0f - std::exp(-blendSpeed * dt);
    // CurveL wins if both flags are set.
    const float wantCurve = a->getBool("CurveL") ? -1.0f : a->getBool("CurveR") ? 1.0f : 0.0f;
    driving_ += (a->getLayerWeight(2) - driving_) * k;
    braking_ += (a->getLayerWeight(7) - braking_) * k;
    curve_ += (wantCurve - curve_) * k;
    const float speed = std::fabs(a->getFloat("RaceSpeed"));
    const float waiting = a->getLayerWeight(4);
    // Bob faster the faster it goes; a waiting cat breathes slowly.
    phase_ = std::fmod(phase_ + dt * (2.0f + std::min(speed, 12.0f) * 1.2f), 6.2831853f);
    // Standing still the bob reaches 0.02; fully driving at speed 6 or more, 0.05.
    const float bob = std::sin(phase_) * (0.02f + 0.03f * driving_ * std::min(speed / 6.0f, 1.0f));

    if (GameObject* b = body_.object.get()) {
        Transform& t = b->transform();
        t.setLocalPosition(body_.position + Vector3(0, bob - crouchDepth * braking_, 0));
        t.setLocalRotation(body_.rotation * Quaternion::euler(8 * driving_ - 6 * braking_, 0, 0));
    }
    if (GameObject* h = head_.object.get()) {
        Transform& t = h->transform();
        t.setLocalPosition(head_.position + Vector3(0, bob * 0.6f - crouchDepth * 1.4f * braking_,
                                                    0.08f * driving_ - 0.12f * braking_));
        t.setLocalRotation(head_.rotation * Quaternion::euler(0, 0, -headTilt * curve_));
    }
    if (GameObject* tl = tail_.object.get()) {
        // Swishes while it waits; streams back while it drives.
        const float swish = std::sin(phase_ * 1.5f) * 25 * waiting;
        tl->transform().setLocalRotation(tail_.rotation * Quaternion::euler(-30 * driving_, swish, 0));
    }
}

}  // namespace yr

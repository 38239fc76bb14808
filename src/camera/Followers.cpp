/*
 * Each frame these components read the transform of a referenced object, or of the main camera,
 * and write the result to their own object's transform. When that source is missing they leave the
 * object as it was. FollowGUI can also hand a target to the SmoothFollow beside it.
 */
#include "camera/Followers.h"

#include "camera/SmoothFollow.h"
#include "platform/render/Camera.h"

namespace yr {

void cameraDistancer::reflect(Fields<cameraDistancer>& f) {
    f.add("cameraObject", &cameraDistancer::cameraObject).add("distance", &cameraDistancer::distance);
}

void cameraDistancer::onFrame() {
    GameObject* c = cameraObject.get();
    if (!c) return;
    Vector3 p = transform().position();
    p.y = c->transform().position().y + distance;
    transform().setPosition(p);
}

void LookAtThatThing::reflect(Fields<LookAtThatThing>& f) { f.add("lookatthis", &LookAtThatThing::lookatthis); }

void LookAtThatThing::onFrame() {
    GameObject* o = lookatthis.get();
    if (!o) return;
    Transform& t = transform();
    const Vector3 here = t.position();
    const Vector3 there = o->transform().position();
    // At the object's own height, so it turns only about the vertical axis.
    const Vector3 dir(there.x - here.x, 0, there.z - here.z);
    // Directly above or below there is no heading to face, so the old rotation stays.
    if (dir.sqrMagnitude() < 1e-10f) return;
    // Covers a share of the turn that is left, 4% at 0.02 s a frame, so it slows as it closes in.
    t.setRotation(Quaternion::slerp(t.rotation(), Quaternion::lookRotation(dir), 2 * time().deltaTime()));
}

void LookAtCamera::onFrame() {
    if (Camera* cam = Camera::main(engine())) transform().setRotation(cam->transform().rotation());
}

void FollowGUI::reflect(Fields<FollowGUI>& f) {
    f.add("followObject", &FollowGUI::followObject).add("manual", &FollowGUI::manual);
}

void FollowGUI::onFrame() {
    GameObject* o = followObject.get();
    if (!o) return;
    transform().lookAt(o->transform().position());
    if (!manual) return;
    auto* mine = getComponent<SmoothFollow>();
    auto* theirs = o->getComponent<SmoothFollow>();
    // Copied every frame, so a later change of the other follower's target carries over.
    if (mine && theirs) mine->target = theirs->target;
}

void BeThere::reflect(Fields<BeThere>& f) {
    f.add("where", &BeThere::where)
        .add("stopBeingThere", &BeThere::stopBeingThere)
        .add("cancelStop", &BeThere::cancelStop);
}

void BeThere::onFrame() {
    if (stopBeingThere) return;
    GameObject* w = where.get();
    if (!w) return;
    transform().setPositionAndRotation(w->transform().position(), w->transform().rotation());
    // Reached only once a pose has been copied, so an empty `where` does not use up the single
    // placement.
    if (!cancelStop) stopBeingThere = true;
}

}  // namespace yr

/*
 * Keeps a level object between the camera's parent and the camera and hand anchors, and undoes
 * that on request. Each levelled frame VrRuntime asks holds() whether the hierarchy is intact,
 * then calls follow() or, if not, attach(), which repairs it. The base pose given to attach() is
 * shared state: follow() places the space by it and detach() hands it back to the camera.
 */
#include "platform/vr/TrackingSpace.h"

namespace yr {

void TrackingSpace::attach(Engine& engine, GameObject& camera, GameObject* const anchors[2], Vector3 basePosition,
                           Quaternion baseRotation) {
    GameObject* space = space_.get();
    if (!space || space->isDestroyed()) {
        Transform* rig = camera.transform().parent();
        space = &engine.createObject(kName, rig);
        space_ = space;
    }
    camera_ = &camera;
    basePosition_ = basePosition;
    baseRotation_ = baseRotation;
    follow();
    Transform& t = space->transform();
    if (camera.transform().parent() != &t) camera.transform().setParent(&t, false);
    // Anchors may be null, and those already inside are left alone, so a repeated call moves only
    // strays.
    for (int h = 0; h < 2; ++h)
        if (anchors[h] && anchors[h]->transform().parent() != &t) anchors[h]->transform().setParent(&t, false);
}

void TrackingSpace::detach(Engine& engine) {
    GameObject* space = space_.get();
    if (!space) return;
    Transform* rig = space->transform().parent();
    // A copy: moving children out changes the list.
    const std::vector<Transform*> inside = space->transform().children();
    for (Transform* child : inside) child->setParent(rig, false);
    // The camera's local pose held the head's while inside, so the stored one must be written
    // back.
    if (GameObject* camera = camera_.get()) {
        camera->transform().setLocalPosition(basePosition_);
        camera->transform().setLocalRotation(baseRotation_);
    }
    engine.destroy(*space);
    // Makes attached() false at once, so a later attach() builds a new space.
    space_.reset();
}

bool TrackingSpace::holds(const GameObject& camera, GameObject* const anchors[2]) const {
    GameObject* space = space_.get();
    if (!space || space->isDestroyed()) return false;
    const Transform* t = &space->transform();
    if (camera.transform().parent() != t) return false;
    for (int h = 0; h < 2; ++h)
        if (anchors[h] && anchors[h]->transform().parent() != t) return false;
    return true;
}

bool TrackingSpace::contains(const Transform& t) const {
    GameObject* space = space_.get();
    return space && t.parent() == &space->transform();
}

void TrackingSpace::follow() {
    GameObject* space = space_.get();
    if (!space) return;
    Transform& t = space->transform();
    const Transform* rig = t.parent();
    const Quaternion rigRotation = rig ? rig->rotation() : Quaternion::identity();
    // World setters cancel the rig's tilt: rig heading 90 and pitch 30 with base heading 10 gives
    // heading 100, pitch 0.
    t.setPosition(rig ? rig->transformPoint(basePosition_) : basePosition_);
    // Each heading alone: the rig's roll must not swing the camera's own
    // pitch sideways into the heading.
    t.setRotation(levelled(rigRotation) * levelled(baseRotation_));
}

// Without a space this is the base position in the rig, not a world position; setVeil() replaces
// it then.
Vector3 TrackingSpace::position() const {
    GameObject* space = space_.get();
    return space ? space->transform().position() : basePosition_;
}

Quaternion TrackingSpace::rotation() const {
    GameObject* space = space_.get();
    return space ? space->transform().rotation() : levelled(baseRotation_);
}

}  // namespace yr

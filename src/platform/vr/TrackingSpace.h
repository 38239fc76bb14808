#pragma once
// The headset's tracking space in the scene: a level object the runtime puts
// between the camera rig and what a headset tracks (the head camera and the
// hand anchors), so the rig's pitch and roll never reach the player's view.
//
// The game moves the rig: the chase camera looks down at its racer and rolls
// with its sideways speed, the drawing rig looks down at the ground. On a
// screen that is a camera angle; in a headset the same tilt under the head
// tilts the whole world, and players get sick. The tracking space follows
// the rig's place and heading only, so the horizon stays level and the head
// alone looks down. The camera's own pose in the rig, as the level author
// placed it, is the head's origin: its place and its heading.
//
// Under the space, the camera's local pose is the head's and each anchor's
// local pose its hand's, as the headset reports them, so the roll still
// reads as the anchor's local z angle.
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/vr/Comfort.h"

namespace yr {

class TrackingSpace {
public:
    static constexpr const char* kName = "TrackingSpace";

    // Makes the space (once per scene) under the camera's parent and moves
    // the camera and the anchors into it. `basePosition` and `baseRotation`
    // are the camera's own local pose in that parent.
    void attach(Engine& engine, GameObject& camera, GameObject* const anchors[2], Vector3 basePosition,
                Quaternion baseRotation);
    // Back as it was: the camera at its own pose in the rig, the anchors in
    // the rig, and no space. Nothing when there is none.
    void detach(Engine& engine);
    // Whether the camera (and every anchor given) sits in a live space.
    bool holds(const GameObject& camera, GameObject* const anchors[2]) const;
    bool attached() const { return space_.get() != nullptr; }
    // Whether `t` sits directly in the space.
    bool contains(const Transform& t) const;

    // Follows the rig: its place and heading as they are now.
    void follow();
    // The space's pose in the world: where the head's origin is.
    Vector3 position() const;
    Quaternion rotation() const;

private:
    Ref<GameObject> space_;
    Ref<GameObject> camera_;
    Vector3 basePosition_;
    Quaternion baseRotation_;
};

}  // namespace yr

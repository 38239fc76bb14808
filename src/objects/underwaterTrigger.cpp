/*
 * Sets the camera follower's height to cameraHeightWanted when the yarn enters the trigger;
 * without a holder, or a follower on it, nothing changes.
 */
#include "objects/underwaterTrigger.h"

#include "camera/SmoothFollow.h"
#include "objects/Visitors.h"

namespace yr {

void underwaterTrigger::reflect(Fields<underwaterTrigger>& f) {
    f.add("cameraHolder", &underwaterTrigger::cameraHolder)
        .add("cameraHeightWanted", &underwaterTrigger::cameraHeightWanted)
        .add("cameraHere", &underwaterTrigger::cameraHere)
        .add("setToScreenOverlay", &underwaterTrigger::setToScreenOverlay)
        .add("iamvalidscreenoperator", &underwaterTrigger::iamvalidscreenoperator);
}

void underwaterTrigger::onStart() {
    if (GameObject* holder = cameraHolder.get())
        if (auto* follow = holder->getComponent<SmoothFollow>()) cameraHeightOriginal = follow->height;
}

void underwaterTrigger::onTriggerEnter(Collider& other) {
    if (!visitors::isYarn(other.gameObject())) return;
    // The height stays set after the yarn leaves. A TeleportCylinder with the same holder,
    // cameraChangeBool on and goingDown off puts back the height it read at start.
    if (GameObject* holder = cameraHolder.get())
        if (auto* follow = holder->getComponent<SmoothFollow>()) follow->height = cameraHeightWanted;
}

}  // namespace yr

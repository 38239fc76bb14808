/*
 * Pushes the object along its own forward axis every frame and now and then swaps its heading for
 * a random yaw, so the same push drives it a new way.
 */
#include "objects/mushroomSwarm.h"

#include "platform/physics/Rigidbody.h"

namespace yr {

void mushroomSwarm::onStart() {
    originalPoint = transform().position();
    // Compared with level time, not time since start: a swarm that starts at 10 s turns in its
    // first frame.
    timeStampDirection = 0;
}

void mushroomSwarm::onFrame() {
    if (Rigidbody* body = getComponent<Rigidbody>()) body->addRelativeForce(Vector3(0, 0, kCreep));
    const float now = time().timeSinceLevelLoad();
    if (now > timeStampDirection + kHeadingSeconds) {
        timeStampDirection = now;
        rotateMushroom();
    }
}

void mushroomSwarm::rotateMushroom() {
    decidedRotation = Vector3(0, float(random().range(0, 360)), 0);
    transform().setLocalEulerAngles(decidedRotation);
}

void mushroomSwarm::resetPosition() { transform().setPosition(originalPoint); }

}  // namespace yr

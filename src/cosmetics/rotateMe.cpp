/*
 * Turns by an amount read from the current rotation; with no x or z part in it, the object spins
 * about its up axis alone.
 */
#include "cosmetics/rotateMe.h"

namespace yr {

void rotateMe::onFrame() {
    const Quaternion q = transform().localRotation();
    transform().rotate(Vector3(q.x, q.y + speed, q.z), Space::Self);
}

}  // namespace yr

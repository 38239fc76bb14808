/*
 * Follows the centre's current position each frame and stays put when there is no centre.
 */
#include "cosmetics/RotateAroundTheOtherObject.h"

namespace yr {

void RotateAroundTheOtherObject::onFrame() {
    if (GameObject* centre = rotateAroundMe.get())
        transform().rotateAround(centre->transform().position(), kAxis, kDegreesPerFrame);
}

}  // namespace yr

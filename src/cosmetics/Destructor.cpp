/*
 * Ages its object on the level clock from the moment it starts, turning it with the camera until
 * the limit is passed.
 */
#include "cosmetics/Destructor.h"

namespace yr {

void Destructor::onStart() {
    timeStamp = time().timeSinceLevelLoad();
    if (!particle) camera_ = Camera::main(engine());
}

void Destructor::onFrame() {
    if (!particle)
        if (Camera* cam = camera_.get()) transform().setRotation(cam->transform().rotation());
    if (time().timeSinceLevelLoad() - timeStamp > timeSet) destroy(gameObject());
}

}  // namespace yr

/*
 * Height is computed afresh from the clock each frame, so no drift builds up.
 */
#include "narrator/catgod_bob.h"

#include "platform/math/Mathf.h"

namespace yr {

void catgod_bob::onFrame() {
    Vector3 p = transform().position();
    p.y = originalPosition.y + mathf::pingPong(time().time() * speedOfBob, amountOfBob);
    transform().setPosition(p);
}

}  // namespace yr

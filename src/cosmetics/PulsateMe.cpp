/*
 * Computes the scale from level time alone and keeps no state: at 0.3 seconds it is 0.2 + 0.1 =
 * 0.3.
 */
#include "cosmetics/PulsateMe.h"

#include "platform/math/Mathf.h"

namespace yr {

void PulsateMe::onFrame() {
    const float s = kSmallest + mathf::pingPong(time().timeSinceLevelLoad(), kSwing);
    transform().setLocalScale(Vector3(s, s, s));
}

}  // namespace yr

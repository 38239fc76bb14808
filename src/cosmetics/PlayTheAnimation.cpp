/*
 * Sets the shared time scale back to 1, then restarts the animator if there is one.
 */
#include "cosmetics/PlayTheAnimation.h"

#include "platform/render/Animator.h"

namespace yr {

void PlayTheAnimation::onStart() {
    time().setTimeScale(1);
    if (auto* animator = getComponent<Animator>()) animator->play(0, -1, 0);
}

}  // namespace yr

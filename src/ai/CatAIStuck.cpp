// Standing still: a racer that has not moved for maxStuckTime seconds (while
// not attacking) gets a sideways push to a random side, which frees it from
// a wall or a rival long before the racer's own put-back on the path.
#include "ai/CatAI.h"
#include "racer/Kitten.h"

namespace yr {

namespace {
bool asleep(const Ref<Kitten>& k) {
    const Kitten* racer = k.get();
    return !racer || racer->sleeping;
}
}  // namespace

void CatAI::StuckCheck() {
    if (asleep(kitten)) return;
    if (IsAttacking() || rigidbodyVelocity >= kStuckSpeed) {
        stuck = false;
        stuckTime = 0;
    } else {
        stuck = true;
    }
}

void CatAI::StuckTimer() {
    if (asleep(kitten)) return;
    if (stuck) stuckTime += time().deltaTime();
}

void CatAI::MoveIfStuck() {
    if (asleep(kitten)) return;
    // Measured after the check, so the check always judges the last frame.
    if (Rigidbody* body = rigidbody.get()) rigidbodyVelocity = body->velocity().magnitude();
    if (!stuck || stuckTime < maxStuckTime) return;
    const float side = random().range(0, 2) == 0 ? -kStuckPush : kStuckPush;
    Kitten* k = kitten.get();
    if (k->grounded) {
        k->swipeCat(side);
        ++stuckPushes_;
    }
    // In the air there is nothing to push against; the wait starts again.
    stuck = false;
    stuckTime = 0;
}

}  // namespace yr

#include "objects/monocatCattail.h"

#include "objects/RacerContact.h"

namespace yr {

void monocatCattail::onStart() {
    timeHit = time().timeSinceLevelLoad();
    triggered = false;
}

void monocatCattail::onFrame() {
    // Reached rather than passed, so a patch with no time left shrinks in the
    // frame it starts.
    if (time().timeSinceLevelLoad() < timeHit + timer) return;
    triggered = true;
    scaleDown();
}

void monocatCattail::scaleDown() {
    Transform& t = transform();
    t.setLocalScale(t.localScale() * kShrink);
    if (t.localScale().x < kGoneBelow) destroy(gameObject());
}

void monocatCattail::onCollisionBegin(const Collision& collision) {
    GameObject* other = collision.gameObject.get();
    if (!other || !(other->compareTag("Competitor") || other->compareTag("Player"))) return;
    if (RacerContact* racer = RacerContact::of(*other)) racer->spin(1);
}

}  // namespace yr

/*
 * Carries its object round a closed circuit: it starts on the first point, then each frame either
 * steps towards the current target or, once there, picks the next one.
 */
#include "track/StarStuffRenderer.h"

namespace yr {

void StarStuffRenderer::reflect(Fields<StarStuffRenderer>& f) {
    f.add("objectPositions", &StarStuffRenderer::objectPositions);
}

void StarStuffRenderer::onStart() {
    currentIndex = 0;
    if (!objectPositions.empty())
        if (GameObject* first = objectPositions[0].get()) transform().setPosition(first->transform().position());
}

void StarStuffRenderer::onFrame() {
    const int n = int(objectPositions.size());
    if (n == 0) return;
    if (currentIndex < 0 || currentIndex >= n) currentIndex = 0;
    GameObject* target = objectPositions[size_t(currentIndex)].get();
    Transform& t = transform();
    // A point that is gone counts as reached, so the circuit goes on.
    if (!target || Vector3::distance(t.position(), target->transform().position()) < kArrived) {
        // From the last point the index returns to the first: with 4 points, 3 becomes 0.
        // Switching targets takes a frame without movement.
        currentIndex = (currentIndex + 1) % n;
        return;
    }
    t.setPosition(Vector3::moveTowards(t.position(), target->transform().position(), kStep));
}

}  // namespace yr

#include "track/TraverseCalculator.h"

#include <algorithm>
#include <span>

#include "track/PathUtil.h"

namespace yr {

void TraverseCalculator::onCreate() { kitten = dynamic_cast<Component*>(getComponent<RaceEvents>()); }

void TraverseCalculator::UpdateLastTraversedPoints() {
    Component* racer = kitten.get();
    const RaceEvents* k = racer ? dynamic_cast<const RaceEvents*>(racer) : nullptr;
    if (!k) return;
    const int nextPos = k->headingForPoint();
    std::span<const Vector3> path;
    if (const PathList& list = k->racePath()) path = *list;

    // Far from every point this is the zero vector, an ordinary position: a
    // path point at the origin still matches it.
    Vector3 p;
    if (const PathList& list = k->racePath(); list && !list->empty()) {
        if (!index_.covers(*list)) index_.build(*list);
        const int nearest = index_.closestIndex(racer->transform().position(), *list);
        if (nearest >= 0) p = (*list)[size_t(nearest)];
    }
    myPreviousLastTraversedIndex = lastTraversedIndex;

    // Near the start, and in the frame after wrapping round, the first match
    // counts; elsewhere the index only moves forward, never past the point
    // the racer heads for. Scanning just that window finds the same index.
    const bool anyMatch = nextPos < lastNextPos || nextPos < 20;
    const int n = int(path.size());
    int from = 0, to = n - 1;
    if (!anyMatch) {
        from = std::max(0, lastTraversedIndex + 1);
        to = std::min(to, nextPos);
    }
    for (int i = from; i <= to; ++i) {
        if (path[size_t(i)] == p) {  // squared distance below 1e-10
            lastTraversedPoint = p;
            lastTraversedIndex = i;
            break;
        }
    }
    lastNextPos = nextPos;
}

}  // namespace yr

/*
 * Keeps the object's recent world positions with their times in a queue, oldest first, and
 * rebuilds the LineRenderer's points from it every frame. A frame adds a point, drops old ones,
 * applies the cap and then publishes. Clearing publishes too, so the drawn line empties at once.
 */
#include "track/TrailLine.h"

#include "platform/render/LineRenderer.h"

namespace yr {

void TrailLine::reflect(Fields<TrailLine>& f) {
    f.add("lifetime", &TrailLine::lifetime)
        .add("minVertexDistance", &TrailLine::minVertexDistance)
        .add("maxPoints", &TrailLine::maxPoints);
}

void TrailLine::onStart() {
    if (auto* line = getComponent<LineRenderer>()) line->useWorldSpace = true;
    clear();
}

void TrailLine::onDisable() { clear(); }

void TrailLine::clear() {
    points_.clear();
    publish();
}

// A maxPoints of 1 or less switches the cap off. An object at rest loses its points to age, and
// the empty queue then takes a new one.
void TrailLine::onFrame() {
    const float now = time().time();
    const Vector3 here = transform().position();
    if (points_.empty() || Vector3::distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
    while (!points_.empty() && now - points_.front().time > lifetime) points_.pop_front();
    while (maxPoints > 1 && int(points_.size()) > maxPoints) points_.pop_front();
    publish();
}

void TrailLine::publish() {
    auto* line = getComponent<LineRenderer>();
    if (!line) return;
    line->positions.clear();
    for (const Point& p : points_) line->positions.push_back(p.position);
    // The head sits on the object itself, between recorded points too.
    if (!points_.empty()) line->positions.push_back(transform().position());
}

}  // namespace yr

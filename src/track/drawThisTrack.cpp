/*
 * Turns a stored path into a line with star copies along it. At start a routine waits for the file
 * request, replaces the path only when the file yields one, and draws in either case, so the
 * authored path is the fallback. Drawing measures the bounds first, because every point placed
 * afterwards depends on them.
 */
#include "track/drawThisTrack.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/storage/FileLoader.h"
#include "track/SavedTrack.h"

namespace yr {

void drawThisTrack::reflect(Fields<drawThisTrack>& f) {
    f.add("savedPositions", &drawThisTrack::savedPositions)
        .add("lineRendererMat", &drawThisTrack::lineRendererMat)
        .add("sceneName", &drawThisTrack::sceneName)
        .add("stars", &drawThisTrack::stars)
        .add("fitInto", &drawThisTrack::fitInto)
        .add("lineWidth", &drawThisTrack::lineWidth)
        .add("notDrawnYet", &drawThisTrack::notDrawnYet);
}

void drawThisTrack::onStart() {
    starPosCounter = 0;
    startRoutine(loadTrackFromFile());
}

Routine drawThisTrack::loadTrackFromFile() {
    const std::string fileName = trackfiles::constellationFileName(sceneName);
    auto request = engine().files().load(trackfiles::url(engine(), fileName));
    co_await waitFor(request);
    // A missing file is the usual case (that figure was never drawn); a file
    // that is not a track keeps the figure as it was, and says why.
    if (auto path = trackfiles::pathFromRequest(engine(), *request, fileName, "the figure is left as it was"))
        savedPositions = *path;
    visualizeTrack();
}

void drawThisTrack::visualizeTrack() {
    // Leaving here keeps `notDrawnYet` as it is, and front() below needs at least one point.
    if (!savedPositions || savedPositions->empty()) return;
    show(notDrawnYet, false);
    const std::vector<Vector3>& path = *savedPositions;
    // Framed: the figure's middle on the object, its larger side `fitInto`
    // long, its lowest point on the object's plane.
    Vector3 lo = path.front(), hi = path.front();
    for (const Vector3& p : path) lo = Vector3::min(lo, p), hi = Vector3::max(hi, p);
    const float side = std::max(hi.x - lo.x, hi.z - lo.z);
    const bool framed = fitInto > 0;
    // With x from 10 to 30, z from 0 to 10 and `fitInto` 5, the scale is 0.25 and x = 30 lands at
    // 2.5. A side of 0 would divide by zero, so it keeps scale 1.
    const float scale = framed && side > 0 ? fitInto / side : 1;
    const Vector3 middle{(lo.x + hi.x) / 2, lo.y, (lo.z + hi.z) / 2};
    auto place = [&](Vector3 p) { return framed ? (p - middle) * scale : p; };

    auto* line = getComponent<LineRenderer>();
    if (!line) line = &gameObject().addComponent<LineRenderer>();
    line->material = lineRendererMat;
    line->widthMultiplier = lineWidth;
    // Framed points are relative to the object, so the line must read them in its local space.
    if (framed) line->useWorldSpace = false;
    // The extra slot repeats the first point and closes the line.
    line->setPositionCount(int(path.size()) + 1);
    GameObject* star = stars.get();
    for (size_t i = 0; i < path.size(); ++i) {
        line->setPosition(int(i), place(path[i]));
        // Counting before comparing puts stars at indices 149, 299 and so on.
        if (++starPosCounter == kPointsPerStar) {
            starPosCounter = 0;
            if (star) {
                GameObject& copy = instantiate(*star, transform());
                copy.transform().setPosition(transform().transformPoint(place(path[i])));
            }
        }
    }
    line->setPosition(int(path.size()), place(path.front()));
}

}  // namespace yr

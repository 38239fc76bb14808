/*
 * A start-up routine loads the constellation file chosen by `sceneName`, waits for the request and
 * then draws. A path from the file replaces `savedPositions`; without one, the points already
 * there are drawn. A null or empty path draws nothing and adds no renderer.
 */
#include "track/drawThisTrack.h"

#include "platform/core/Log.h"
#include "platform/storage/FileLoader.h"
#include "track/SavedTrack.h"

namespace yr {

void drawThisTrack::reflect(Fields<drawThisTrack>& f) {
    f.add("savedPositions", &drawThisTrack::savedPositions)
        .add("lineRendererMat", &drawThisTrack::lineRendererMat)
        .add("sceneName", &drawThisTrack::sceneName)
        .add("stars", &drawThisTrack::stars);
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
    if (!savedPositions || savedPositions->empty()) return;
    const std::vector<Vector3>& path = *savedPositions;
    auto* line = getComponent<LineRenderer>();
    if (!line) line = &gameObject().addComponent<LineRenderer>();
    line->material = lineRendererMat;
    line->widthMultiplier = kLineWidth;
    // One position more than the path has points: 300 points need 301, the last repeating point 0
    // to close the figure.
    line->setPositionCount(int(path.size()) + 1);
    GameObject* star = stars.get();
    for (size_t i = 0; i < path.size(); ++i) {
        line->setPosition(int(i), path[i]);
        // The count is raised before the test, so the first star falls on index 149 and the next
        // on 299.
        if (++starPosCounter == kPointsPerStar) {
            starPosCounter = 0;
            if (star) {
                GameObject& copy = instantiate(*star, transform());
                // Path points are taken as local to this object, so the star's world position has
                // to be converted from them.
                copy.transform().setPosition(transform().transformPoint(path[i]));
            }
        }
    }
    line->setPosition(int(path.size()), path.front());
}

}  // namespace yr

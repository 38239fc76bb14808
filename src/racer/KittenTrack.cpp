// The racer taking its path: from the shared track file, and drawing it.
#include "camera/SmoothFollow.h"
#include "platform/core/Log.h"
#include "platform/storage/FileLoader.h"
#include "platform/vr/HandState.h"
#include "racer/Kitten.h"
#include "racer/RacerDriver.h"
#include "track/SavedTrack.h"

namespace yr {

// --- The race's start as the yarn tells it ---------------------------------------

void Kitten::trackDrawn(const PathList& path) {
    savedPositions = path;
    announceSomething("SNAP!");
}

void Kitten::trackFromFile(const std::shared_ptr<Material>* look) {
    // A null look keeps the present material. It is set before loading starts, because
    // visualizeTrack reads it once the path is in.
    if (look) lineRendererMat = *look;
    loadTrackFromFileBool = true;
    loadTrackFromFileSetup();
}

void Kitten::trackKept(const PathList& path, const std::shared_ptr<Material>* look) {
    if (look) lineRendererMat = *look;
    keptTrack_ = true;
    // This racer has its path at once; the competitors receive it a frame later from
    // shareKeptTrack.
    savedPositions = path;
    startRoutine(shareKeptTrack());
}

Routine Kitten::shareKeptTrack() {
    co_await nextFrame();
    // allPlayers is read after the wait, not at the call: onStart fills that list, and before then
    // it could still be empty.
    for (const Ref<Kitten>& r : allPlayers)
        if (Kitten* other = r.get(); other && other->competitor) other->savedPositions = savedPositions;
    if (!competitor) {
        visualizeTrack();
        setCameraToFollowMe();
    }
}

void Kitten::countDownReleases(float now) {
    if (competitor) {
        // Undoes the switch-off from onStart. A competitor's sleeping flag and start time are left
        // alone.
        if (RacerDriver* driver = RacerDriver::of(gameObject())) driver->setDriving(true);
        return;
    }
    sleeping = false;
    // A stamp of zero or more marks the race as running; RaceGhost starts recording on it.
    raceStartTimeStamp = now;
}

void Kitten::raceStarts(float now, const PathList* drawnPath) {
    // Null means the racer keeps the path it already has.
    if (drawnPath) savedPositions = *drawnPath;
    sleeping = false;
    raceStartTimeStamp = now;
}

// --- Taking the path ------------------------------------------------------------------

void Kitten::loadTrackFromFileSetup() {
    if (loadTrackFromFileBool) startRoutine(loadTrackFromFile());
}

Routine Kitten::loadTrackFromFile() {
    auto request = engine().files().load(trackfiles::url(engine(), trackfiles::kSharedTrack));
    // The routine rests here until the request is done. The hand-out below runs after a failure
    // too, so the competitors then share whatever path this racer held.
    co_await waitFor(request);
    // A missing or broken file keeps the path the racers had; the race then
    // runs on that.
    if (auto path = trackfiles::pathFromRequest(engine(), *request, trackfiles::kSharedTrack,
                                                "the racers keep the path they had"))
        savedPositions = *path;
    for (const Ref<Kitten>& r : allPlayers)
        if (Kitten* other = r.get(); other && other->competitor) other->savedPositions = savedPositions;
    if (!competitor) {
        visualizeTrack();
        setCameraToFollowMe();
    }
}

void Kitten::visualizeTrack() {
    LineRenderer* line = getComponent<LineRenderer>();
    // An existing line is reused, so calling this again redraws the track and adds no second line.
    if (!line) line = &gameObject().addComponent<LineRenderer>();
    lineRenderer = line;
    line->material = lineRendererMat;
    line->widthMultiplier = kPathLineWidth;
    // Cleared before the empty check, so a racer without a path shows no old line.
    line->positions.clear();
    if (!savedPositions || savedPositions->empty()) return;
    line->positions = *savedPositions;
    // A path of 4 points is drawn with 5; savedPositions itself does not grow.
    line->positions.push_back(savedPositions->front());  // closes the loop
}

void Kitten::setCameraToFollowMe() {
    GameObject* rig = findObject(kCameraRigName);
    auto* follow = rig ? rig->getComponent<SmoothFollow>() : nullptr;
    if (follow) follow->chase(gameObject().ref());
}

}  // namespace yr

#pragma once
// The race's start, between the yarn and the racers. The yarn runs the
// drawing phase and the count-down and tells each racer what happened; the
// racer owns its state (asleep or driving, its path, the race's start time)
// and changes it itself. The racers sit above the track in the folders, so
// the yarn knows them only through this; a racer asks the yarn through the
// yarn's own operations (`Yarn::skipDrawing`).
//
// The track's progress counter (`TraverseCalculator`) reads a racer's place
// on its path through the same interface.
#include <memory>

#include "platform/core/Engine.h"
#include "track/Path.h"

namespace yr {

class Material;

class RaceEvents {
public:
    virtual ~RaceEvents() = default;

    // --- What the yarn tells a racer, in the order it happens ------------------
    // The loop closed: the race runs on the path the yarn drew, the very list
    // object every racer will share. Told to the player's racer.
    virtual void trackDrawn(const PathList& path) = 0;
    // A hot-seat drive on the other player's track: the path comes from the
    // shared track file, drawn in `look` (the yarn trail's line material;
    // null when the yarn has no trail line). Told to the player's racer when
    // its level starts.
    virtual void trackFromFile(const std::shared_ptr<Material>* look) = 0;
    // A race on a kept or shared track: the yarn has read the file and
    // checked the path, which every racer will share, drawn in `look` as a
    // loaded path is. Told to the player's racer when its level starts.
    virtual void trackKept(const PathList& path, const std::shared_ptr<Material>* look) = 0;
    // The count-down lets the racer go at level time `now`: the player's racer
    // on every step of the count-down's last half second, each competitor
    // (whose driver switches on) on the same steps.
    virtual void countDownReleases(float now) = 0;
    // The race starts for a competitor at level time `now`. `drawnPath` is the
    // path the yarn drew, or null when the race runs on a path the racers
    // found themselves (predrawn, or from the track file).
    virtual void raceStarts(float now, const PathList* drawnPath) = 0;
    // The racer's path came with the level or from a track file, not from
    // the yarn's drawing.
    virtual bool racesOnOwnPath() const = 0;

    // --- What the progress counter reads -----------------------------------------
    // The index of the path point the racer heads for.
    virtual int headingForPoint() const = 0;
    // The racer's path; may be null or empty before the race.
    virtual const PathList& racePath() const = 0;

    // The racer on `o`, or null.
    static RaceEvents* of(const GameObject* o) { return o ? o->getComponent<RaceEvents>() : nullptr; }
};

}  // namespace yr

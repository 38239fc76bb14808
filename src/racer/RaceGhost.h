#pragma once
// The ghost of the best run on a kept track. On the player's racer, it
// records the racer's pose at every physics step of the race; when a race
// on a kept track is won faster than the track's ghost (or the track has
// none yet), that run becomes the track's ghost in its file. A race on a
// kept track that has a ghost shows it: a see-through copy of the cat that
// ran it, waiting at its start during the count-down and then taking the
// recorded pose at every step from the release, as the racer did.
//
// The ghost is only a picture: no body, no collider, on the layer rays
// ignore, no racer, so it bumps nobody, takes no coin, stands in no place
// and no burger or driver ever sees it. The settings page's switch
// ("GhostHidden") leaves it out; the best run is still kept.
//
// Recording and playing allocate nothing in the race: the tape is reserved
// for the level's clock at the start, and the poses are read in place.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "track/GhostPoses.h"
#include "track/KeptTrack.h"

namespace yr {

class Kitten;
class Yarn;

class RaceGhost : public Component {
    YR_COMPONENT(RaceGhost)
public:
    Ref<GameObject> ghostPrefab;            // author: the ghost's holder (its label); the cat is copied into "Model"
    std::shared_ptr<Material> ghostLook;    // author: the see-through look every part of the copied cat takes

    static void reflect(Fields<RaceGhost>& f);

    void onStart() override;
    void onFixedStep() override;
    void onFrame() override;

    // --- What happened, for the bots and the tests ---------------------------------
    // The ghost shown in this race, or null (none, switched off, or refused).
    GameObject* ghost() const { return ghost_.get(); }
    // The run being played, and how far.
    const GhostRun* ghostRun() const { return playing_ ? &run_ : nullptr; }
    // Steps of the race the ghost has taken a recorded pose in: pose
    // number ghostStepsShown() - 1 is the one it shows (before the release,
    // it waits at the first).
    size_t ghostStepsShown() const { return shown_; }
    // The run recorded so far.
    const GhostTape& tape() const { return tape_; }
    // What the end of the race did with the run.
    // NotWon: a race on a kept track that was lost; only a won run is kept.
    enum class Outcome { Pending, NotKept, NotWon, Kept, NotFaster, Failed };
    Outcome outcome() const { return outcome_; }
    float previousBest() const { return previousBest_; }  // the ghost's time it beat or did not; 0 for none

    // A ghost may run this much longer than the race's clock, for the frame
    // in which the clock ran out.
    static constexpr float kSlackSeconds = 1.0f;
    // The label over the ghost goes while the ghost is this near the view:
    // a word that close would cover the road ahead.
    static constexpr float kLabelNear = 4.5f;

private:
    Ref<Kitten> kitten_;
    Ref<Yarn> yarn_;
    GhostTape tape_;
    bool setUp_ = false;
    bool ended_ = false;

    GhostRun run_;
    GhostPlayback playback_;
    GhostPose next_;
    bool playing_ = false;
    bool hasNext_ = false;
    size_t shown_ = 0;
    Ref<GameObject> ghost_;
    Ref<GameObject> label_;

    Outcome outcome_ = Outcome::Pending;
    float previousBest_ = 0;

    // Once every part of the level has started: the ghost to race, if any.
    void setUpPlayback();
    GameObject* buildGhost(const std::string& character);
    void showNextPose();
    // The end of the race: keeps the run if it is the best won one.
    void keepIfBest();
};

}  // namespace yr

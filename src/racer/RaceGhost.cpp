/*
 * Records the pose of the player's racer at each fixed step between release and finish and, on a
 * kept track that holds a ghost, replays that stored run beside it. The first fixed step builds
 * the ghost; each later step of the race appends one pose to the tape and moves the ghost one pose
 * on, so both runs stay in step without comparing clocks. Once the race has stopped, the frame
 * update offers the tape to the track's file a single time, and only a won race gets that far.
 * Kitten's start stamp and stopTime bound all of this, and Yarn tells which kept track is raced.
 */
#include "racer/RaceGhost.h"

#include <cstdio>

#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Tags.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/PreferenceStore.h"
#include "racer/Kitten.h"
#include "track/KeptTracks.h"
#include "track/Yarn.h"

namespace yr {

void RaceGhost::reflect(Fields<RaceGhost>& f) {
    f.add("ghostPrefab", &RaceGhost::ghostPrefab)  // author
        .add("ghostLook", &RaceGhost::ghostLook);  // author
}

namespace {

// Seconds of race the tape is reserved for beyond the clock: the frames
// after the clock runs out, and a little room.
constexpr float kReserveSlackSeconds = 30;

// Sets the object itself and its descendants at every depth.
void setLayerBelow(GameObject& o, int layer) {
    o.setLayer(layer);
    for (Transform* child : o.transform().children()) setLayerBelow(child->gameObject(), layer);
}

}  // namespace

void RaceGhost::onStart() {
    Kitten* k = getComponent<Kitten>();
    kitten_ = k;
    if (GameObject* y = findObject("Yarn")) yarn_ = y->getComponent<Yarn>();
    // Room is taken up front so that the tape need not grow during the race. With a clock of 120 s
    // and a step of 0.02 s this is 150 / 0.02 = 7500 poses.
    const float seconds = (k ? k->levelTimeComplete : 0) + kReserveSlackSeconds;
    tape_.reserve(size_t(seconds / Time::kFixedDeltaTime));
}

void RaceGhost::onFixedStep() {
    // At the first step every part of the level has started and the yarn
    // knows which track it races.
    if (!setUp_) {
        // Raised before the attempt, so a set-up that finds no ghost is not tried again at each
        // step.
        setUp_ = true;
        setUpPlayback();
    }
    Kitten* k = kitten_.get();
    if (!k || k->competitor) return;
    // From the release to the end; no step comes while the game is paused.
    if (k->raceStartTimeStamp < 0 || k->stopTime) return;
    const Transform& t = k->transform();
    tape_.append(t.position(), t.rotation());
    if (playing_) showNextPose();
}

void RaceGhost::onFrame() {
    if (GameObject* label = label_.get()) {
        const Camera* cam = Camera::main(engine());
        const bool near = cam && Vector3::distance(cam->transform().position(), label->transform().position()) < kLabelNear;
        // The two being equal means the label is in the wrong state, shown while near or hidden
        // while far, so setActive is called only on a change.
        if (label->activeSelf() == near) label->setActive(!near);
    }
    Kitten* k = kitten_.get();
    // ended_ lets the run be offered only once, and the stamp test leaves out a racer stopped
    // before its race began.
    if (ended_ || !k || !k->stopTime || k->raceStartTimeStamp < 0) return;
    ended_ = true;
    keepIfBest();
}

// --- Playing -------------------------------------------------------------------------

void RaceGhost::setUpPlayback() {
    const Yarn* yarn = yarn_.get();
    Kitten* k = kitten_.get();
    const KeptTrack* track = yarn ? yarn->keptTrackRaced() : nullptr;
    // A track that is not a kept one, or has no run stored yet, is an ordinary case and passes
    // without a log line.
    if (!k || !track || !track->ghost) return;
    if (keys::GhostHidden.read(prefs()) == 1) {
        Log::diagnostic("the ghost is switched off on the settings page");
        return;
    }
    const GhostRun& run = *track->ghost;
    // The run may exceed the race's clock by kSlackSeconds before it is refused; the warning names
    // the clock without that allowance.
    const float limit = k->levelTimeComplete + kSlackSeconds;
    if (run.seconds() > limit) {
        char text[160];
        std::snprintf(text, sizeof text, ": /ghost/steps: its run lasts %.1f s, longer than this race's %.0f s",
                      double(run.seconds()), double(k->levelTimeComplete));
        Log::warning(kepttracks::pathOf(engine(), yarn->keptTrackFile()) + text + "; the race goes on without the ghost");
        return;
    }
    GameObject* ghost = buildGhost(run.character);
    if (!ghost) return;
    // The run is copied into the member first and playback is built from the copy, so it does not
    // lean on the yarn's track staying as it is.
    run_ = run;
    playback_ = GhostPlayback(run_.poses, run_.steps);
    // Playback stays one pose ahead: next_ is the pose to show next, and hasNext_ tells whether it
    // holds one. A run with no poses leaves the ghost inactive.
    hasNext_ = playback_.next(next_);
    playing_ = hasNext_;
    ghost_ = ghost;
    // It waits where its run began.
    ghost->transform().setPositionAndRotation(next_.position, next_.rotation);
    ghost->setActive(playing_);
}

GameObject* RaceGhost::buildGhost(const std::string& character) {
    // Needs a Kitten on this object; setUpPlayback has returned already if there is none.
    Kitten* k = kitten_.get();
    GameObject* tmpl = ghostPrefab.get();
    const GameObject* model = nullptr;
    for (const Ref<GameObject>& m : k->differentCats)
        if (m.get() && m->name() == character) model = m.get();
    if (!tmpl || !model) {
        Log::warning(gameObject().name() + ": no ghost to show: " +
                     (!tmpl ? std::string("no ghostPrefab") : "no model of " + character + " among differentCats"));
        return nullptr;
    }
    GameObject& ghost = instantiate(*tmpl);
    ghost.setName("RaceGhost");
    Transform* holder = ghost.transform().find("Model");
    if (Transform* label = ghost.transform().find("Label")) label_ = &label->gameObject();
    GameObject& cat = instantiate(*model, holder ? *holder : ghost.transform());
    cat.setName("GhostModel");
    // Kitten hides the models that were not chosen, and a copy of a hidden one would start hidden
    // too.
    cat.setActive(true);
    cat.transform().setLocalRotation(Quaternion::identity());
    for (MeshRenderer* r : cat.getComponentsInChildren<MeshRenderer>(true)) {
        r->setSharedMaterial(ghostLook);
        // Extra materials would otherwise still be drawn in the cat's own look.
        r->additionalMaterials.clear();
    }
    // A model an author gave a collider must not bump anyone as a ghost.
    for (Collider* c : cat.getComponentsInChildren<Collider>(true)) {
        // Switched off before it is destroyed, so it is out of play even if the removal itself
        // comes later.
        c->setEnabled(false);
        destroy(*c);
    }
    // The cat leans into the run as a driving racer does.
    if (auto* a = cat.getComponentInChildren<Animator>(true)) {
        // The waiting pose in Kitten puts its weight on layer 4; here layer 2 carries it from the
        // start.
        for (int layer : {7, 4, 3, 1, 5}) a->setLayerWeight(layer, 0);
        a->setLayerWeight(2, 1);
        a->setFloat("RaceSpeed", 1);
    }
    // Done after the cat is attached, so that the walk reaches the model's parts as well.
    setLayerBelow(ghost, layers::IgnoreRaycast);
    return &ghost;
}

void RaceGhost::showNextPose() {
    GameObject* ghost = ghost_.get();
    if (!ghost) {
        playing_ = false;
        return;
    }
    // A run of 3 poses shows them on steps 1 to 3; the third fetch ahead finds nothing, and step 4
    // hides the ghost.
    if (!hasNext_) {
        // Its run is over: it finished there.
        ghost->setActive(false);
        playing_ = false;
        return;
    }
    ghost->transform().setPositionAndRotation(next_.position, next_.rotation);
    ++shown_;
    hasNext_ = playback_.next(next_);
}

// --- Keeping the best run --------------------------------------------------------------

void RaceGhost::keepIfBest() {
    Kitten* k = kitten_.get();
    const Yarn* yarn = yarn_.get();
    // Stands for every early return below that sets no other outcome: no kept file, an empty tape
    // or no finishing time.
    outcome_ = Outcome::NotKept;
    const GameObject* won = k ? k->youWon.get() : nullptr;
    if (!yarn || yarn->keptTrackFile().empty()) return;
    // The race counts as won when the player's youWon object is active.
    if (!won || !won->activeSelf()) {
        outcome_ = Outcome::NotWon;
        const KeptTrack* raced = yarn->keptTrackRaced();
        // The stored time is still noted after a lost race, with 0 standing for no stored run.
        previousBest_ = raced && raced->ghost ? raced->ghost->time : 0;
        return;
    }
    if (tape_.steps() == 0 || k->playerTime <= 0) return;
    GhostRun run;
    run.character = k->characterName();
    run.time = k->playerTime;
    run.steps = tape_.steps();
    run.poses = tape_.bytes();
    std::string error;
    const std::string file = kepttracks::pathOf(engine(), yarn->keptTrackFile());
    // keepBestRun decides whether the new time beats the stored one and reports the earlier best
    // through previousBest_. A slower run changes only the outcome, while a failure is logged with
    // its reason.
    switch (kepttracks::keepBestRun(engine(), yarn->keptTrackFile(), run, &previousBest_, &error)) {
        case kepttracks::BestRun::Kept: {
            outcome_ = Outcome::Kept;
            char text[64];
            std::snprintf(text, sizeof text, "ghost: the run of %.2f s is the best on ", double(run.time));
            Log::diagnostic(text + file + " now");
            break;
        }
        case kepttracks::BestRun::NotFaster: outcome_ = Outcome::NotFaster; break;
        case kepttracks::BestRun::Failed:
            outcome_ = Outcome::Failed;
            Log::warning(file + ": " + error + "; the run is not kept as its ghost");
            break;
    }
}

}  // namespace yr

#include "track/Yarn.h"

#include <string>

#include "camera/SmoothFollow.h"
#include "game/LevelCatalogue.h"
#include "game/LevelFlow.h"
#include "game/ModeRules.h"
#include "game/StoredKeys.h"
#include "narrator/TalkEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Text3D.h"
#include "platform/storage/Files.h"
#include "platform/storage/PreferenceStore.h"
#include "track/KeptTracks.h"
#include "track/RaceEvents.h"

namespace yr {

void Yarn::reflect(Fields<Yarn>& f) {
    f.add("flag", &Yarn::flag)
        .add("finishHorn", &Yarn::finishHorn)
        .add("closeTheLoopText", &Yarn::closeTheLoopText)
        .add("countDown1", &Yarn::countDown1)
        .add("countDown2", &Yarn::countDown2)
        .add("countDown3", &Yarn::countDown3)
        .add("countDownGo", &Yarn::countDownGo)
        .add("usedCamera", &Yarn::usedCamera)
        .add("hiddenFollower", &Yarn::hiddenFollower)
        .add("intro", &Yarn::intro)
        .add("yarnTrailPrefab", &Yarn::yarnTrailPrefab)
        .add("yarnVisual", &Yarn::yarnVisual)
        .add("kitten", &Yarn::kitten);
}

namespace {

// The object's own text wins over one found among its children. A null object gives null, so
// callers can pass an unresolved reference straight in.
Text3D* textOf(GameObject* o) {
    if (!o) return nullptr;
    if (auto* t = o->getComponent<Text3D>()) return t;
    return o->getComponentInChildren<Text3D>(true);
}

// While they wait, racers hang where they stand: their boxes are triggers,
// gravity is off and the pointer's ray passes them. The release undoes it.
void setWaiting(GameObject& racer, bool waiting) {
    if (auto* box = racer.getComponent<BoxCollider>()) box->isTrigger = waiting;
    if (auto* body = racer.getComponent<Rigidbody>()) body->useGravity = !waiting;
    racer.setLayer(waiting ? layers::IgnoreRaycast : layers::Default);
}

std::vector<Ref<GameObject>> refsOf(const std::vector<GameObject*>& objects) {
    std::vector<Ref<GameObject>> out;
    out.reserve(objects.size());
    for (GameObject* o : objects) out.emplace_back(o);
    return out;
}

}  // namespace

// Both countDownTimeStamp and the racers' raceStartTimeStamp come from this clock; anything
// compared with them has to use it as well.
float Yarn::levelTime() const { return time().timeSinceLevelLoad(); }

RaceEvents* Yarn::player() const { return RaceEvents::of(kitten.get()); }

// A missing holder or a holder without text is skipped silently; levels may leave these objects
// out.
void Yarn::setText(const Ref<GameObject>& holder, const std::string& text) const {
    if (Text3D* t = textOf(holder.get())) t->text = text;
}

void Yarn::updateCounter() const {
    setText(starStuffText, std::to_string(howManyStarStuffCollected) + "/" + std::to_string(howManyStarStuff));
}

// --- Set-up -------------------------------------------------------------------

void Yarn::onCreate() {
    body_ = getComponent<Rigidbody>();
    rollSound_ = getComponent<AudioSource>();
}

void Yarn::onStart() {
    raceStart = false;
    starStuffSymbol = findObject("StarStuffGUI");
    starStuffText = findObject("AmountOfStarstuff");
    guideArrows = refsOf(findObjectsWithTag("Guides"));
    playerIndBeforeStart = findObject("p1_ind");
    time().setTimeScale(1);
    countDown = false;

    // A list of its own: a yarn copied from a template would otherwise
    // record into the template's list.
    savedPositions = makePath();
    yarnScale = originalScale = transform().localScale();
    originalPosition = transform().position();
    if (Rigidbody* body = body_.get()) originalMass = body->mass;
    allYarnUsed = false;

    obstacles = refsOf(findObjectsWithTag("Obstacle"));
    starstuffs = refsOf(findObjectsWithTag("Coin"));
    sabotageElements = refsOf(findObjectsWithTag("SabotageElement"));
    cats = refsOf(findObjectsWithTag("Competitor"));

    for (auto& c : cats)
        if (GameObject* o = c.get()) setWaiting(*o, true);
    if (GameObject* k = kitten.get()) setWaiting(*k, true);
    for (auto* list : {&obstacles, &starstuffs, &sabotageElements})
        for (auto& r : *list)
            if (GameObject* o = r.get()) o->setLayer(layers::IgnoreRaycast);

    howManyStarStuff = int(starstuffs.size());
    howManyStarStuffCollected = 0;
    setText(closeTheLoopText, kCollectText);
    updateCounter();

    setUpHotSeatPhase();
    setUpKeptTrack();
}

// What each hot-seat phase tells the players before the start.
namespace {
struct PhaseLook {
    int phase;
    const char* who;
    const char* instruction;
};
constexpr PhaseLook kPhases[] = {{keys::kPlayer1Draws, "P1", "PLAYER 1 DRAW, P1 DRIVE\n"},
                                 {keys::kPlayer2DrivesPlayer1, "P2", "P2 DRIVE\n"},
                                 {keys::kPlayer2Draws, "P2", "PLAYER 2 DRAW, P2 DRIVE\n"},
                                 {keys::kPlayer1DrivesPlayer2, "P1", "P1 DRIVE\n"}};
}  // namespace

void Yarn::setUpHotSeatPhase() {
    const int stored = keys::MULTIPLAYER.read(prefs());
    for (const PhaseLook& look : kPhases) {
        if (look.phase != stored) continue;
        multiplayerPhase = stored;
        if (Text3D* indicator = textOf(playerIndBeforeStart.get())) indicator->text = look.who;
        setText(closeTheLoopText, look.instruction);
    }
    if (modes::startsHotSeatGame(multiplayerPhase)) {
        keys::MP_P1_SCORE.write(prefs(), 0);
        keys::MP_P2_SCORE.write(prefs(), 0);
    }
    if (!modes::drivesOthersTrack(multiplayerPhase)) return;
    // The other player's track, unless it is gone: a race on no path would
    // leave the racers standing at the start until the clock ran out, so
    // the player draws a new track for this race instead. A predrawn track
    // is one the racers have whatever the file holds.
    std::string why;
    if (modes::onPredrawnTrack(modes::ModeFlags::read(prefs())) ||
        trackfiles::raceablePath(engine(), trackfiles::kSharedTrack, &why)) {
        prepareGameForMultiplayer();
        return;
    }
    const bool player2 = multiplayerPhase == keys::kPlayer2DrivesPlayer1;
    Log::warning(trackfiles::path(engine(), trackfiles::kSharedTrack) + ": " + why + "; player " +
                 (player2 ? "2" : "1") + " draws a new track for this race");
    const int drawing = player2 ? keys::kPlayer2Draws : keys::kPlayer1Draws;
    for (const PhaseLook& look : kPhases)
        if (look.phase == drawing) setText(closeTheLoopText, look.instruction);
}

// --- Kept tracks ----------------------------------------------------------------

namespace {
std::string levelSceneOf(const Yarn& yarn) {
    if (const LevelFlow* flow = LevelFlow::on(yarn.findObject("OverLord"))) return flow->levelSceneName();
    return yarn.engine().scenes().activeScene().name;
}
}  // namespace

void Yarn::setUpKeptTrack() {
    const std::string file = keys::KeptTrack.read(prefs());
    const modes::ModeFlags flags = modes::ModeFlags::read(prefs());
    // The hot seat, the predrawn track and a constellation race what they
    // always race.
    if (file.empty() || modes::inHotSeat(multiplayerPhase) || modes::onPredrawnTrack(flags) ||
        modes::isConstellationRun(flags))
        return;
    const std::string scene = levelSceneOf(*this);
    std::string why, ghostWhy;
    std::optional<KeptTrack> track = kepttracks::read(engine(), file, &why, &ghostWhy);
    if (track && track->scene != scene) why = "/scene: a track of " + track->scene + ", not of " + scene;
    const std::string shown = kepttracks::pathOf(engine(), file);
    if (!track || !why.empty()) {
        Log::warning(shown + ": " + why + "; the player draws a new track for this race");
        return;
    }
    if (!ghostWhy.empty()) Log::warning(shown + ": " + ghostWhy + "; the race goes on without the ghost");
    keptRaced_ = std::move(track);
    keptFile_ = file;
    if (RaceEvents* racer = player()) {
        GameObject* trail = yarnTrailPrefab.get();
        auto* line = trail ? trail->getComponent<LineRenderer>() : nullptr;
        racer->trackKept(makePath(keptRaced_->points), line ? &line->material : nullptr);
    }
    allYarnUsed = true;
    drawingAwayDue_ = true;
    show(finishHorn, true);
    show(flag, false);
    if (Rigidbody* body = body_.get()) {
        body->setVelocity(Vector3::zero());
        body->setAngularVelocity(Vector3::zero());
    }
    handOffCommon();
}

void Yarn::keepTheLoop() {
    if (modes::isConstellationRun(modes::ModeFlags::read(prefs()))) return;  // kept as its figure
    const std::string scene = levelSceneOf(*this);
    if (!kepttracks::keepsTracks(LevelCatalogue::game(), scene)) return;
    if (savedPositions->size() > KeptTrack::kMaxPoints) {
        Log::warning("the loop has " + std::to_string(savedPositions->size()) + " points, more than a kept track may have (" +
                     std::to_string(KeptTrack::kMaxPoints) + "); it is raced but not kept");
        return;
    }
    KeptTrack track;
    track.points = *savedPositions;
    track.scene = scene;
    track.date = engine().date();
    track.length = KeptTrack::loopLength(track.points);
    track.crystals = howManyStarStuffCollected;
    std::string error;
    if (auto file = kepttracks::keepDrawn(engine(), track, &error))
        keptFile_ = *file;
    else
        Log::warning("could not keep the track in " + kepttracks::folder(engine()) + ": " + error);
}

// --- Physics step ---------------------------------------------------------------

void Yarn::onFixedStep() {
    if (drawingAwayDue_) putDrawingAway();
    if (!intro && !mousePause) moveYarn(playerLooksAt.x, 0, playerLooksAt.z);
    if (!allYarnUsed) {
        GetMouseDown();
        yarnVisualUpdate();
        checkForLoop();
    }
    if (!raceStart) checkForCountDown();
}

void Yarn::moveYarn(float x, float /*y*/, float z) {
    if (allYarnUsed) return;
    Transform& t = transform();
    if (mouseIsDown) {
        const Vector3 here = t.position();
        // The target is taken at the ball's own height, so it turns only sideways and the push
        // stays level. Within 0.0001 units of the target (1e-8 squared) there is no usable
        // direction, and the ball keeps its heading.
        if (Vector3(x - here.x, 0, z - here.z).sqrMagnitude() > 1e-8f) t.lookAt(Vector3(x, here.y, z));
        // The force is relative to the ball, so it follows the heading lookAt has just set; the
        // turn has to come first.
        if (Rigidbody* body = body_.get()) body->addRelativeForce(Vector3(0, 0, 2));
    }
    // Recording does not depend on the button: a ball that coasts on after the release still
    // leaves points.
    const Vector3 local = t.localPosition();
    if (Vector3::distance(mousePosSavedDown, local) > kRecordStep) {
        auto& path = *savedPositions;
        // The distance grows only once two points exist, so the first stretch is left out: points
        // at 0, 0.6 and 1.2 along a line give 0.6. path.back() must be read before the new point
        // is added, or the distance would be zero.
        if (path.size() >= 2) distanceRolled += Vector3::distance(path.back(), local);
        path.push_back(local);
        mousePosSavedDown = local;
    }
}

void Yarn::GetMouseDown() {
    Input& input = Input::of(engine());
    AudioSource* sound = rollSound_.get();
    // A new press measures the recording step from here, not from the last recorded point, so the
    // gap between two points can differ from kRecordStep.
    if (input.pointerPressed(0)) mousePosSavedDown = transform().localPosition();
    if (input.pointerHeld(0)) {
        mouseIsDown = true;
        // Starting it only when silent keeps the sound from restarting on every step the button is
        // held.
        if (sound && !sound->isPlaying()) sound->play();
    } else {
        if (sound && sound->isPlaying()) sound->stop();
        mouseIsDown = false;
    }
}

void Yarn::yarnVisualUpdate() {
    // The ball runs out only if the author made it that small: nothing in
    // the game shrinks it.
    if (yarnScale.x > 0.1f)
        transform().setLocalScale(yarnScale);
    else
        allYarnUsed = true;
}

void Yarn::onTriggerEnter(Collider& other) {
    if (!other.isTrigger) return;
    GameObject& crystal = other.gameObject();
    // A crystal needs the tag "Coin" to be part of the total that onStart counts, and the name
    // "Coin" to be collected here.
    if (crystal.name() != "Coin") return;
    ++howManyStarStuffCollected;
    other.setEnabled(false);  // so it counts once
    if (GameObject* inner = crystal.findChild("StarStuff/InnerStar"))
        if (auto* r = inner->getComponent<MeshRenderer>()) r->material().color = Color::cyan();
    if (auto* sound = crystal.getComponent<AudioSource>()) sound->play();
    setText(closeTheLoopText, howManyStarStuffCollected == howManyStarStuff ? kAllFoundText : kCollectText);
    updateCounter();
}

void Yarn::checkForLoop() {
    if (allYarnUsed || distanceRolled <= kLoopDistance || savedPositions->empty()) return;
    if (Vector3::distance(transform().localPosition(), savedPositions->front()) >= kCloseRadius) return;
    if (modes::drawsOwnTrack(multiplayerPhase)) savePositionsToFile();
    if (modes::isConstellationRun(modes::ModeFlags::read(prefs()))) saveConstallationToFile();
    prepareGame();
    keepTheLoop();
}

// --- The hand-off -----------------------------------------------------------------

void Yarn::handOffCommon() {
    // The aiming component sees this and puts its drawing pointer away.
    handedOff = true;
    if (Rigidbody* body = body_.get()) {
        body->isKinematic = true;
        body->detectCollisions = false;
    }
    // The button is no longer read once drawing is over, so the roll sound
    // would loop on through the race.
    if (AudioSource* sound = rollSound_.get(); sound && sound->isPlaying()) sound->stop();
    show(closeTheLoopText, false);
    show(starStuffSymbol, false);
    show(starStuffText, false);
    show(yarnVisual, false);
    if (GameObject* rig = usedCamera.get())
        if (auto* follow = rig->getComponent<SmoothFollow>()) follow->chase(kitten);
    for (auto& r : obstacles)
        if (GameObject* o = r.get()) o->setLayer(layers::Obstacle);
    // The crystals become the race's coins: the racers collect them now.
    for (auto& r : starstuffs)
        if (GameObject* o = r.get())
            for (Collider* c : o->getComponents<Collider>()) c->setEnabled(true);
    countDown = true;
    countDownTimeStamp = levelTime();
}

void Yarn::prepareGame() {
    for (auto& g : guideArrows) show(g, false);
    narratorAtLoopClosed();
    allYarnUsed = true;
    show(finishHorn, true);
    show(flag, false);

    Transform& t = transform();
    savedPositions->push_back(t.localPosition());  // the closing point
    const Vector3 start = savedPositions->front();
    t.setLocalPosition(Vector3(start.x, t.localPosition().y, start.z));
    if (Rigidbody* body = body_.get()) {
        body->setVelocity(Vector3::zero());
        body->setAngularVelocity(Vector3::zero());
    }

    if (RaceEvents* racer = player()) racer->trackDrawn(savedPositions);  // the same list object
    handOffCommon();
}

// The loop is closed: the Rad Ivo stops introducing, since its intro
// teaches drawing. In the tutorial it talks the player through the race;
// elsewhere it finishes the line it is typing and chats, as in a predrawn
// race, instead of leaving its last drawing line up for the whole race. That
// chatter draws apart from the race, so the race runs as it did when the
// narrator fell silent here.
void Yarn::narratorAtLoopClosed() {
    GameObject* narrator = findObject("CatGod_Onboarding");
    auto* talk = narrator ? narrator->getComponent<TalkEngine>() : nullptr;
    if (!talk) return;
    talk->cancelIntro();
    const LevelFlow* flow = LevelFlow::on(findObject("OverLord"));
    if (flow && flow->isOnboardingLevel()) {
        talk->callScriptedStartTwo();
    } else {
        talk->drawApart();
    }
}

void Yarn::prepareGameForMultiplayer() {
    if (RaceEvents* racer = player()) {
        GameObject* trail = yarnTrailPrefab.get();
        auto* line = trail ? trail->getComponent<LineRenderer>() : nullptr;
        racer->trackFromFile(line ? &line->material : nullptr);
    }
    allYarnUsed = true;
    show(finishHorn, true);
    show(flag, false);
    if (Rigidbody* body = body_.get()) {
        body->setVelocity(Vector3::zero());
        body->setAngularVelocity(Vector3::zero());
    }
    handOffCommon();
}

void Yarn::skipDrawing() {
    allYarnUsed = true;
    drawingAwayDue_ = true;
    show(flag, false);
    show(yarnVisual, false);
    show(closeTheLoopText, false);
    countDown = true;
    countDownTimeStamp = levelTime();
    if (auto* body = getComponent<Rigidbody>()) {
        body->isKinematic = true;
        body->detectCollisions = false;
    }
}

// At the first physics step, when every part of the level has started (the
// racer that skips the drawing may start before the yarn and the narrator).
void Yarn::putDrawingAway() {
    drawingAwayDue_ = false;
    show(starStuffSymbol, false);
    show(starStuffText, false);
    for (auto& g : guideArrows) show(g, false);
    // The narrator finishes the line it is typing and says no more of the
    // intro, which teaches drawing.
    if (GameObject* narrator = findObject("CatGod_Onboarding"))
        if (auto* talk = narrator->getComponent<TalkEngine>()) talk->cancelIntro();
}

// --- Count-down and release -------------------------------------------------------

void Yarn::checkForCountDown() {
    if (!countDown) return;
    // Seconds since the hand-off. The first second shows nothing, then each of the three signs has
    // one second, and "go" has the half second from 4 to 4.5.
    const float t = levelTime() - countDownTimeStamp;
    // Every bound is strict: a step exactly on one does nothing.
    if (t > 1 && t < 2) {
        show(countDown1, true);
    } else if (t > 2 && t < 3) {
        show(countDown1, false);
        show(countDown2, true);
    } else if (t > 3 && t < 4) {
        show(countDown2, false);
        show(countDown3, true);
    } else if (t > 4 && t < 4.5f) {
        show(countDown3, false);
        show(countDownGo, true);
        // Called on each step of that half second, so releaseRacers must bear repetition. The
        // player's start time is renewed each time and ends up close to 4.5.
        releaseRacers();
    } else if (t > 4.5f) {
        // Runs once, since it clears countDown and sets raceStart, and either of them stops
        // further calls.
        startRace();
    }
}

void Yarn::releaseRacers() {
    for (auto& c : cats) {
        GameObject* o = c.get();
        if (!o) continue;
        setWaiting(*o, false);
        if (RaceEvents* racer = RaceEvents::of(o)) racer->countDownReleases(levelTime());
    }
    if (GameObject* k = kitten.get()) {
        setWaiting(*k, false);
        if (RaceEvents* racer = player()) racer->countDownReleases(levelTime());
    }
}

void Yarn::startRace() {
    // A predrawn or loaded path already reached the competitors; only a drawn
    // one is handed on here.
    const RaceEvents* first = player();
    const bool drawn = first && !first->racesOnOwnPath();
    for (GameObject* o : findObjectsWithTag("Competitor"))
        if (RaceEvents* racer = RaceEvents::of(o)) racer->raceStarts(levelTime(), drawn ? &savedPositions : nullptr);
    // The race puts obstacles on their own layer, so the competitors brake
    // for them; a predrawn race never closes a loop, which does it otherwise.
    for (auto& r : obstacles)
        if (GameObject* o = r.get()) o->setLayer(layers::Obstacle);
    show(countDownGo, false);
    countDown = false;
    show(playerIndBeforeStart, false);
    raceStart = true;
}

// --- Track files -------------------------------------------------------------------

void Yarn::savePositionsToFile() {
    // The record wraps the live list, so it still gains the closing point later, whereas the text
    // written below is fixed now.
    writeStuff = SavedTrack(savedPositions);
    const std::string file = trackfiles::path(engine(), trackfiles::kSharedTrack);
    std::string error;
    // A failed write is only logged; the loop closes and the race starts regardless.
    if (!files::writeTextAtomic(file, writeStuff.toJSON(), &error))
        Log::warning("could not write the track file " + file + ": " + error);
}

void Yarn::saveConstallationToFile() {
    std::string level;
    if (const LevelFlow* flow = LevelFlow::on(findObject("OverLord"))) level = flow->returnTheCurrentLevelName();
    if (level.empty()) level = engine().scenes().activeScene().name;
    const std::string file = trackfiles::path(engine(), trackfiles::constellationFileName(level));
    if (files::exists(file)) {
        Log::diagnostic("File Exists! Save the constallation!");
    } else {
        Log::diagnostic("File Does Not Exist! Create File & Save the constallation!");
        files::createEmpty(file);
    }
    writeStuff = SavedTrack(savedPositions);
    std::string error;
    if (!files::writeTextAtomic(file, writeStuff.toJSON(), &error))
        Log::warning("could not write the constellation file " + file + ": " + error);
}

// --- Operations nothing else calls ----------------------------------------------------

void Yarn::cameraChange() {
    GameObject* rig = usedCamera.get();
    auto* follow = rig ? rig->getComponent<SmoothFollow>() : nullptr;
    if (!follow) return;
    if (follow->height == 28) {
        follow->height = SmoothFollow::kChaseHeight;
        follow->distance = SmoothFollow::kChaseDistance;
        rig->transform().setLocalRotation(Quaternion::identity());
    } else {
        follow->height = 28;
        follow->distance = 5;
    }
}

void Yarn::reset() {
    mouseIsDown = false;
    allYarnUsed = false;
    yarnScale = originalScale;
    // The follower is put back together with the ball, at the same place and scale; it may be
    // missing.
    for (GameObject* o : {&gameObject(), hiddenFollower.get()}) {
        if (!o) continue;
        o->transform().setLocalPosition(originalPosition);
        o->transform().setLocalScale(originalScale);
    }
    if (Rigidbody* body = body_.get()) {
        body->setVelocity(Vector3::zero());
        body->setAngularVelocity(Vector3::zero());
        body->mass = originalMass;
    }
    // Empties the list in place, so racers that were handed this list lose their points as well.
    savedPositions->clear();
    // Both names: the trail this makes is "YarnTrail", and an older level
    // may still carry one named "YarnTail". Only trails go: the yarn itself
    // may carry the same tag.
    for (GameObject* o : findObjectsWithTag("Yarn"))
        if (o->name() == "YarnTrail" || o->name() == "YarnTail") destroy(*o);
    if (GameObject* tmpl = yarnTrailPrefab.get()) {
        GameObject& trail = instantiate(*tmpl, transform());
        // The tag and the name are what the loop above searches for, so the next reset can find
        // this trail and remove it.
        trail.setTag("Yarn");
        trail.setName("YarnTrail");
        trail.transform().setLocalPosition(Vector3(0, -0.41f, 0));
    }
}

}  // namespace yr

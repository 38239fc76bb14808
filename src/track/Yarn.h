#pragma once
// The ball of yarn that draws the race path. While the player points at the
// ground and holds the primary button it turns towards the pointed spot and
// rolls there; every 0.5 units it records where it is. Rolling through a star
// crystal counts it. When it comes back near its first point after more than
// 30 units, the loop closes: the path goes to the racers, may be written to a
// track file, and the count-down releases everyone.
//
// The yarn tells the racers what happens through `RaceEvents` and never
// writes their fields; the aiming component watches `handedOff`.
//
// The yarn has no parent, so its local positions are world positions.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "track/Path.h"
#include "track/KeptTrack.h"
#include "track/SavedTrack.h"

namespace yr {

class AudioSource;
class RaceEvents;
class Rigidbody;

class Yarn : public Component {
    YR_COMPONENT(Yarn)
public:
    int multiplayerPhase = 0;                // hot-seat phase, 0 outside the hot seat
    bool raceStart = false;
    Ref<GameObject> flag;                    // author: start marker
    Ref<GameObject> finishHorn;              // author: finish marker
    Ref<GameObject> closeTheLoopText;        // author: carries a Text3D ("CloseTheLoopText")
    Ref<GameObject> starStuffSymbol;         // "StarStuffGUI"
    Ref<GameObject> starStuffText;           // "AmountOfStarstuff", carries a Text3D
    SavedTrack writeStuff;                   // the record last written to a file
    bool mousePause = false;                 // set by the pointer while it is off the ground
    Vector3 playerLooksAt;                   // set by the pointer: the ground point it rests on
    bool countDown = false;
    float countDownTimeStamp = 0;
    Ref<GameObject> countDown1, countDown2, countDown3, countDownGo;  // author
    Vector3 originalPosition;
    Vector3 originalScale;
    float originalMass = 0;
    Ref<GameObject> usedCamera;              // author: the camera rig with its SmoothFollow
    Ref<GameObject> hiddenFollower;          // author
    bool mouseIsDown = false;
    Vector3 mousePosSavedDown;
    bool intro = false;                      // author
    bool allYarnUsed = false;
    bool handedOff = false;                  // the track went to the racers (drawn, or from the file)
    Vector3 yarnScale;
    float distanceRolled = 0;
    Ref<GameObject> yarnTrailPrefab;         // author: template of the trail
    Ref<GameObject> yarnVisual;              // author: the visible ball
    PathList savedPositions = makePath();
    Ref<GameObject> kitten;                  // author: the player's racer
    std::vector<Ref<GameObject>> obstacles;
    std::vector<Ref<GameObject>> starstuffs;
    std::vector<Ref<GameObject>> sabotageElements;
    std::vector<Ref<GameObject>> cats;
    int howManyStarStuff = 0;
    int howManyStarStuffCollected = 0;
    std::vector<Ref<GameObject>> guideArrows;
    Ref<GameObject> playerIndBeforeStart;    // "p1_ind", may be missing

    static void reflect(Fields<Yarn>& f);

    // Set-up, once when the level starts.
    void onStart() override;
    // Finds its own body and roll sound.
    void onCreate() override;
    // The physics step routine.
    void onFixedStep() override;
    // The crystal trigger.
    void onTriggerEnter(Collider& other) override;

    void moveYarn(float x, float y, float z);
    void GetMouseDown();
    void yarnVisualUpdate();
    void checkForLoop();
    void checkForCountDown();
    void prepareGame();
    void prepareGameForMultiplayer();
    void savePositionsToFile();
    void saveConstallationToFile();
    void cameraChange();
    void reset();
    // The level races on its predrawn track: no drawing, the count-down
    // starts at once. The player's racer calls it at its set-up.
    void skipDrawing();

    // The kept track this race runs on, as its file says it (the ghost of its
    // best run among it): set at set-up when "KeptTrack" names a track of
    // this level; null when the player draws.
    const KeptTrack* keptTrackRaced() const { return keptRaced_ ? &*keptRaced_ : nullptr; }
    // The file in the data folder's tracks/ of this race's track: the one
    // raced, or the loop just drawn once it is kept; empty before or when
    // it could not be kept.
    const std::string& keptTrackFile() const { return keptFile_; }

    static constexpr const char* kCollectText = "COLLECT ALL STAR CRYSTALS\nAND CLOSE THE LOOP TO START RACING";
    static constexpr const char* kAllFoundText = "ALL STAR CRYSTALS FOUND!\nCLOSE THE LOOP TO START RACING";
    static constexpr float kRecordStep = 0.5f;    // units between recorded points
    static constexpr float kLoopDistance = 30.0f;  // travel before the loop may close
    static constexpr float kCloseRadius = 2.0f;    // how near the start it closes

private:
    Ref<Rigidbody> body_;       // its own, found once
    Ref<AudioSource> rollSound_;  // its own roll sound, found once

    RaceEvents* player() const;
    void setText(const Ref<GameObject>& holder, const std::string& text) const;
    void updateCounter() const;
    void releaseRacers();
    void startRace();
    // Set-up in a hot-seat phase: its texts, the scores of a new game, and
    // the other player's track (or a new drawing when it is gone).
    void setUpHotSeatPhase();
    // Set-up on a kept track: the racers take it and nobody draws. A file
    // that is gone, damaged or of another level says so in one line, and
    // the player draws instead.
    void setUpKeptTrack();
    // A closed loop on a race level goes into the player's kept tracks.
    void keepTheLoop();
    std::optional<KeptTrack> keptRaced_;
    std::string keptFile_;
    void handOffCommon();  // the steps both hand-offs share
    void narratorAtLoopClosed();
    // What only the drawing needs goes once the level is set up: the crystal
    // counter, the guide arrows and the narrator's lines about drawing.
    void putDrawingAway();
    bool drawingAwayDue_ = false;
    float levelTime() const;
};

}  // namespace yr

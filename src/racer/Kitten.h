#pragma once
// The cat racer. Every racer carries one Kitten, whether the player drives it
// or an AI does; the player's racer also owns the race-wide state (the list of
// racers, the clock, the coins taken by all, the results).
//
// The field list is declared once, here, in the order the rest of the game
// knows it. The behaviour is split by concern across source files:
//   KittenSetup.cpp    set-up when the level starts, starting order, standings
//   KittenTrack.cpp    taking the path: predrawn, from the track file, its line
//   KittenMotion.cpp   steering and driving
//   KittenPickups.cpp  coins, weapon crates, power-ups
//   KittenAttacks.cpp  burgers, bottles, swipes, hits
//   KittenScoring.cpp  the race clock, the end of the race, results, texts
#include <string>
#include <string_view>
#include <vector>

#include "objects/RacerContact.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text3D.h"
#include "racer/sabotageElement.h"
#include "sound/SoundLibrary.h"
#include "track/Path.h"
#include "track/RaceEvents.h"

namespace yr {

class Camera;
class LevelFlow;
class PlayerAim;
class burgerScript;
class monocatBottle;

class Kitten : public Component, public RaceEvents, public RacerContact {
    YR_COMPONENT(Kitten)
public:
    std::vector<Ref<GameObject>> obstacles;
    Ref<GameObject> bestTime;                 // author, player
    Ref<Component> cameraShooter;             // player: the aiming component (PlayerAim)
    Ref<monocatBottle> cattail;
    Ref<burgerScript> burger;
    Ref<LineRenderer> lineRenderer;
    std::string minutes, seconds, milliseconds;
    Vector3 targetDir;
    Quaternion neededRotation;
    std::vector<Vector3> lineArrayPositions = std::vector<Vector3>(2);
    Ref<GameObject> zap, zap2;
    Ref<GameObject> instaCoinCopy;
    Vector3 fwd;
    RaycastHit hit;
    Ref<Rigidbody> rigidbody;
    Ref<SoundLibrary> soundLib;
    Ref<GameObject> burgerExplodeVisuals;
    bool multiplayerBool = false;
    float stuckTimeStamp = 0;
    Vector3 stuckPos;
    std::shared_ptr<Material> lineRendererMat;  // author; the yarn trail's in hot-seat driving phases
    Ref<GameObject> homingVisuals;            // player
    Ref<GameObject> homingObject;
    float homingScan = 0;
    bool homingLocked = false;
    Ref<GameObject> youWon;                   // author, player
    Ref<GameObject> weaponHolder;             // author, player
    Ref<Text3D> weaponsText;                  // author, player
    Ref<GameObject> overlord;                 // player
    Ref<GameObject> instaCoin;
    Ref<GameObject> RankingSystemGO;          // author
    Ref<GameObject> RankingSystemGOFinalResults;  // author, player
    Ref<GameObject> catGodAnnouncements;      // player
    bool catGodPhase = false;
    std::vector<Ref<GameObject>> catStartPositions;  // author, player
    bool predrawnTrackBool = false;
    float timeValue = 0;
    float trackOffsetter = 0;
    std::vector<std::string> feedback;        // author
    Ref<GameObject> positiveFeedback;         // author, player: carries a Text3D
    int cumulativeCoinForFeedback = 0;
    float cumulativeCoinForFeedbackTimeStamp = -1;
    float positiveFeedbackTimeStamp = -1;
    std::vector<Ref<GameObject>> differentCats;  // author, player: by character index
    std::vector<Ref<GameObject>> ludoWheels, shadeWheels, tankWheels, mittensWheels, scramWheels;  // author
    Ref<GameObject> soot;                     // author
    Ref<GameObject> speedCloud;
    Ref<GameObject> burgerExplosionOnHit;
    float cumulativePauseTime = 0;
    float pauseTimeStamp = 0;
    std::shared_ptr<Material> ghostMaterial, originalMaterialBody;  // author
    Ref<GameObject> body, tail;               // author
    Ref<GameObject> bubbleGumEffect, waterSplash, speedlines;  // author
    Vector2 touchPosition;
    Vector2 touchPositionSaved;
    Ref<GameObject> weaponIndicator;          // player
    Ref<GameObject> zapPrefab;                // author: template
    float remoteSwipeRecoilTimeStamp = 0;
    bool ghost = false, fastForward = false, bubbleGumBool = false;
    float bubbleGumTimestamp = -1, fastForwardTimestamp = -1, ghostTimestamp = -1;
    int bubbleGumAmount = 0, fastForwardAmount = 0, ghostAmount = 0, staticElectricityAmount = 0;  // author
    Ref<GameObject> burgerPrefab;             // author: template of the burger projectile
    Ref<GameObject> monocatBottlePrefab;      // author: template of the bottle projectile
    int amountOfBurgers = 0, amountOfCattails = 0;
    float hitWithBurgerTime = -1;
    Ref<GameObject> lastBurgerFrom;           // the racer whose burger hit this one last
    int coinsInARow = 0;
    float coinsInARowTimeStamp = 0;
    bool forceTiltBool = false;               // author
    float forceTiltAmount = 0;                // author
    bool loadTrackFromFileBool = false;
    Ref<Animator> anim;
    Ref<AudioListener> audioListener;         // author, player
    Ref<GameObject> velocityProbe;            // author
    Ref<GameObject> rightHand, leftHand;      // author, player
    Ref<LineRenderer> lineIndicator;          // author, player
    float directionReactionSpeed = 0;
    float displaceAmount = 0;
    Ref<GameObject> catControls;
    float zWheelSpeed = 0;
    sabotageElement collectedElement;
    bool competitor = false;                  // author
    std::vector<Ref<GameObject>> wheels;
    float originalMass = 0;
    float speed = 0;                          // author
    bool grounded = false;
    float amountOfCoins = 0;
    Ref<SpriteRenderer> crosshair;            // author, player
    Ref<GameObject> livePositions;            // player
    Ref<GameObject> raceResults;              // player
    Ref<Text3D> resultTime;                   // author, player
    Ref<Text3D> timeText, timeTextShadow, timeTextSeconds, timeTextShadowSeconds, timeTextMilli,
        timeTextShadowMilli;                  // author, player
    Ref<GameObject> timerGO;                  // author, player
    float levelTimeComplete = 0;              // author, player
    bool stopTime = false;
    bool sleeping = false;
    PathList savedPositions = makePath();
    PathList predrawnPos = makePath();        // player
    std::vector<Ref<Kitten>> allPlayers;      // player
    Vector2 savedMousePos;
    bool mouseIsDown = false;
    float mouseDownStamp = 0;
    int nextPos = 0;
    Vector3 nextPosVec3_1, nextPosVec3_2;
    float raceStartTimeStamp = -1;
    int amountOfCoinsBeforeRace = 0;
    int amountOfCompetitors = 0;
    int coinsCollectedByAll = 0;
    Ref<GameObject> player;
    float myCupScore = 0;
    float playerTime = 0;
    Ref<ParticleEmitter> emissionModule;
    bool emissionModuleBool = false;

    // The author's values; everything else is the racer's own state.
    static void reflect(Fields<Kitten>& f);

    // --- Set-up and race lifecycle (KittenSetup.cpp) -----------------------------
    void onCreate() override;
    // The set-up of the level start, in its fixed order.
    void onStart() override;
    // Refreshes the live standings: most coins first.
    void standingsCheck();
    // Orders allPlayers by stored cup score, highest first.
    void arrangePlayers();
    // Takes the level's "PredrawnTrack" markers as the path of every racer.
    // False, with one log line, when the level has no predrawn track.
    bool loadPreDrawnTrack();
    // The character of this racer: the name of its active model, or "".
    const std::string& characterName() const;

    // --- Steering and motion (KittenMotion.cpp) -----------------------------------
    void onFrame() override;
    void onFixedStep() override { brakeAndUnbrakeLogic(); }
    void brakeAndUnbrakeLogic();
    void unbrake();
    void brake();
    // Pushes the racer sideways and leans the model; angle in degrees.
    void fineControls(float angle);
    void checkForPoints();
    void speedBasedAnimation();
    void forceTilt();
    void smallBoost();
    void spin(int monocat) override;
    // The racer back on the path: 5 units above its next point, with zaps.
    void pathReset() override;
    void leaveGround() override { grounded = false; }
    void onCollisionBegin(const Collision& collision) override;
    void onCollisionEnd(const Collision& collision) override;

    // The player's input (KittenMotion.cpp).
    void GetMouseDown();
    void GetMouseUp();
    void CheckForControllerRotationAndAcceleration();
    void CheckForTouchPosOnController();

    // --- Pick-ups (KittenPickups.cpp) ----------------------------------------------
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    // On the player's racer: a competitor took a coin. Counts it among the
    // coins taken by all, refreshes the board and tests for the end.
    void coinCollectedByCompetitor();

    // --- Attacks (KittenAttacks.cpp) ----------------------------------------------
    // A sideways shove; a positive amount pushes a competitor to its left.
    void swipeCat(float amount);
    // A burger touched this racer: heavy and sooty for kBurgerHitSeconds, and
    // a coin knocked loose behind it if it holds any. A ghost is not affected.
    void hitWithBurger();
    // A burger from `thrower` hit: the hit is credited to it.
    void hitByBurgerFrom(const Ref<GameObject>& thrower) override;
    // The end of a burger hit: the mass back, the soot gone.
    void unBurger();

    // --- The held element and the power-ups (KittenPowerUps.cpp) ---------------------
    // The weapon display: the held element's label and charges.
    void showWeapons();
    void updateWeaponText();
    void activateFastForward();
    void unFastForward();
    void turnBubbleGumOnOff(bool onoff);
    void turnGhostOnOff(bool onoff);
    void bubbleGum();
    // The charges counter of an element, or none for "None" and unknown names.
    int* chargesOf(std::string_view element);
    static const char* weaponLabel(std::string_view element);

    // --- Throws and the homing lock (KittenThrows.cpp) ---------------------------------
    // Throws a burger at `target` (none: straight ahead), or at the locked
    // racer when the homing lock is complete.
    void shootBurger(GameObject* target);
    void throwMonocatCattail();
    // Rams another racer that is within kRamReach of this one, box to box.
    void ramCat(Transform& anotherCatTransform, float forwardForceMultiplier);
    // The room between two racers' boxes along the line of their centres,
    // roughly: the centres' distance less the half depth of `from`'s box and
    // the larger half width of `to`'s.
    static float boxGap(const GameObject& from, const GameObject& to);
    void shootElectricity();
    void staticElectricity();
    void zapVisuals();
    // The player's lock on the competitor under the sight, every frame while
    // it holds burgers; it fires by itself after kLockFrames frames.
    void homingBurgerSystem();
    // The lock display's text, if the level has one.
    void setLockText(const char* text);
    // Burgers and bottles start at the top front of the racer's box.
    Vector3 throwPoint() const;

    // Taking the path (KittenTrack.cpp).
    // Starts loadTrackFromFile if and only if loadTrackFromFileBool is set.
    void loadTrackFromFileSetup();
    // Reads the shared track file and hands its path to every competitor.
    Routine loadTrackFromFile();
    // Draws the path as a closed line.
    void visualizeTrack();
    // Makes the camera rig's follower chase this racer.
    void setCameraToFollowMe();

    // --- The race's start as the yarn tells it (KittenTrack.cpp) -----------------
    void trackDrawn(const PathList& path) override;
    void trackFromFile(const std::shared_ptr<Material>* look) override;
    void trackKept(const PathList& path, const std::shared_ptr<Material>* look) override;
    void countDownReleases(float now) override;
    void raceStarts(float now, const PathList* drawnPath) override;
    bool racesOnOwnPath() const override { return predrawnTrackBool || loadTrackFromFileBool || keptTrack_; }
    // The race runs on a kept or shared track (the yarn's trackKept).
    bool racesKeptTrack() const { return keptTrack_; }
    int headingForPoint() const override { return nextPos; }
    const PathList& racePath() const override { return savedPositions; }

    // --- Scoring, timing and results (KittenScoring.cpp) -------------------------
    // The race clock, every frame of the race on the player's racer.
    void raceClock();
    // After every coin taken: ends the race when none is left.
    void checkIfRaceShouldEndBecauseAllCoinsAreCollected();
    // The end of the race; once, and only on the player's racer.
    void endRace();
    void showEndScore();
    // Closes the win or lose announcement and shows the results panel.
    void showEndScorePartTwo();
    void setCatGodPhaseToTrue();
    // A constellation's race over: the prize has been seen, off to the menu.
    void leaveWithThePrize();
    // Adds the coins `cat` holds to its character's cup score.
    void addPointsToOverallScore(const Kitten& cat);
    void addPointsToMultiplayerSituation();
    void hideWeapons();
    // Shows `something` as the praise text for one second.
    void announceSomething(const std::string& something);

    static constexpr float kPathLineWidth = 0.2f;
    static constexpr float kFeedbackSeconds = 1.0f;
    static constexpr float kStuckDistance = 2.0f;      // units the racer must move to count as moving
    static constexpr float kStuckSeconds = 5.5f;       // held in place while driving this long: put back
    static constexpr float kResetLift = 5.0f;          // units above the next point a reset puts the racer
    static constexpr float kReachedDistance = 4.0f;    // this near the next point, head for the one after
    static constexpr float kSpeedCloudRate = 3.16f;    // particles a second while driving
    static constexpr float kBurgerHitSeconds = 5.0f;   // a burger hit lasts this long after the last one
    static constexpr float kBurgerHitMassFactor = 10;  // times the mass at set-up while hit
    static constexpr float kDroppedCoinBehind = 3.0f;  // units behind the racer a knocked-loose coin lands
    // Faces on the live board.
    static constexpr int kFaceBlink = 1, kFaceIntense = 2, kFaceHappy = 3, kFaceShock = 4;
    static constexpr float kFastForwardSeconds = 2.0f;
    static constexpr float kBubbleGumSeconds = 5.0f;
    static constexpr float kGhostSeconds = 5.0f;
    static constexpr int kBurgersPerCrate = 10;
    static constexpr float kStreakSeconds = 2.0f;    // at most this between coins of a streak
    static constexpr int kStreakBoostFrom = 4;       // the coin of a streak that first boosts

private:
    void hideFeedbackWhenDue();
    void expirePowerUps();
    void takeWeaponCrate(GameObject& crate);
    void praiseCoin();
    GameObject* launchBurger(const Ref<GameObject>& target);
    Ref<Camera> mainCamera_;        // the sight's eye, found on first use
    void standingsOrder();
    LevelFlow* flowLogic() const;
    PlayerAim* aim() const;
    void applyCharacterTuning();
    void setModelLean(float zAngle);
    void setModelSideways(float x);
    void advanceNextPos();
    Vector3 standingOn(Vector3 point) const;
    Vector3 pathPoint(int i) const { return (*savedPositions)[size_t(i)]; }
    bool hasPath() const { return savedPositions && !savedPositions->empty(); }
    bool leans() const;
    bool isTank() const;
    void collectCoin(GameObject& coin);
    void dropCoin();
    void recoverFromBurgerWhenDue();
    // This racer's own face on the live board.
    void showFace(int face);
    // The player's racer: this one, or the one a competitor reports to.
    Kitten* playersRacer() const;
    // The race has ended (the player's racer stopped the clock): the coins
    // each racer holds are its result, already scored and shown.
    bool raceOver() const;
    // The kept track's path reaches the competitors a frame after the level
    // starts, when every racer is listed, as a loaded track does.
    Routine shareKeptTrack();
    bool keptTrack_ = false;
    Ref<BoxCollider> box_;        // the racer's own box, looked up when created
    Ref<AudioSource> engineSound_;  // the racer's purr, looked up when created
};

}  // namespace yr

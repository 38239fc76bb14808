#pragma once
// The driver of a competitor racer. It sits next to the racer's Kitten, which
// already turns itself towards its next path point and drives once per
// physics step; the driver adds what a person would decide:
//   - each physics step, brake or a second drive impulse (BrakeUnbrakeLogic),
//     then the sideways lean (Lean);
//   - each frame, whether it is stuck and the sideways push that frees it
//     (StuckCheck, StuckTimer, MoveIfStuck), how far round the loop it has
//     come (UpdateLastTraversedPoints), the path of the next 40 units
//     (UpdateNextPoints) and the lean it eases towards (LeanCalculations);
//   - then, each frame, a coin or a weapon crate near its line worth a lean
//     or a swipe (CollectibleHunt), its temper filling and, once full, an
//     attack on a racer it can see (RunAgroMeter), and the wait before the
//     next hunt (RunCollectibleTimer).
// It stays switched off until the count-down releases the racers, and does
// nothing of the above while its racer sleeps (except easing the lean and the
// hunt's wait). Switching it off (the end of the race) stops a volley.
//
// The field list is declared once, here, in the order the game knows it,
// including what the hunt and the attacks use. The behaviour is split by
// concern:
//   CatAI.cpp          author fields, the first run, preparing the path
//   CatAIFollow.cpp    progress, the look-ahead, brake or drive, the lean
//   CatAIStuck.cpp     standing still and the push that frees the racer
//   CatAIHunt.cpp      coins and crates near the line
//   CatAIAttack.cpp    the temper, the ray fans, the ram and the volleys
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "racer/RacerDriver.h"
#include "track/PathUtil.h"

namespace yr {

class Kitten;

enum class PursueType : int { None = 0, Lean = 1, Swipe = 2 };
enum class Direction : int { Forward = 0, Back = 1, Around = 2 };

class CatAI : public Component, public RacerDriver {
    YR_COMPONENT(CatAI)
public:
    float smallestDist = 0;                  // distance to the nearest attack candidate
    bool obstacleBehind = false;             // an obstacle lies behind the melee target
    Vector3 dir;                             // scratch direction of the obstacle probe
    float catVelocity = 0;                   // the racer's speed, units/s
    bool futurePointOutOfPath = false;       // the look-ahead point is outside the corridor
    float catAheadPosDist = 0;               // units from the model to the look-ahead point
    float futurePosDirFromPath = 0;          // side of the path of the look-ahead point: -1, 0, +1
    float catDir = 0;                        // side of the path of the racer: -1, 0, +1
    bool sameSidePath = false;               // racer and look-ahead point on one side
    bool onPath = false;                     // the racer is inside the corridor
    float distFromPath = 0;                  // units from the model to the nearest path point
    int index = 0;                           // path index of the look-ahead's nearest point, or -1
    Vector3 fwd;                             // the racer's facing; scratch for the ray fans
    Ref<Kitten> kitten;                      // the racer on the same object
    Ref<Rigidbody> rigidbody;                // the racer's body
    bool UseCatVelocityAheadPos = false;     // author: look ahead along the velocity, not the facing
    float ahead = 0;                         // look-ahead distance, units
    float pathRadius = 0;                    // author: half width of the corridor, units
    float maxStuckTime = 0;                  // author: seconds standing still before the push
    float stuckTime = 0;                     // seconds stuck so far
    bool stuck = false;
    float collectibleNotInterestTime = 0;    // author: seconds between two collectible hunts
    float collectibleTimer = 0;              // seconds left until the next hunt
    float coinLeanTime = 0;                  // author: seconds of leaning towards a collectible
    float leanTimer = 0;                     // seconds left of that lean
    float throwInterval = 0.35f;             // author: seconds between two ranged shots
    float agro = 0;                          // author; the racer's character overrides it
    float carefulness = 0;                   // author; overridden: 0 reckless, 1 no look-ahead
    float greed = 0;                         // author; overridden: interest in coins
    // author: the three above stand as written, not the character's (a level
    // whose competitors drive to its own temper, such as the calm tutorial)
    bool keepAuthorTemper = false;
    float ramScratchDistance = 0.5f;         // author: melee reach, units
    float burgerDistance = 8;                // author: burger reach, units
    float molocatDistance = 5;               // author: bottle reach, units
    float electricityDistance = 4;           // author: reach of the electricity scan, units
    float agroMeter = 0;                     // aggression, 0 to 100
    float swipeStrength = 0;                 // author: strength of the swipe towards a collectible
    float pointsAngle = 0;                   // degrees between the look-ahead and the path direction
    float leanAngle = 0;                     // degrees, handed to the racer each physics step
    float leanSpeed = 0;                     // author: easing of the lean, percent per frame
    float minLeanVelocity = 0;               // author: units/s below which the lean eases to 0
    float futureLeanAngle = 0;               // degrees the lean eases towards
    std::vector<float> lengths;              // length of the segment ending at each path point
    std::vector<Vector3> normals;            // direction of the segment ending at each path point
    int lastTraversedIndex = 0;              // path index this racer passed last
    std::vector<Ref<GameObject>> collectibles;  // the level's coins, then its weapon crates
    Ref<GameObject> targetCollectible;       // collectible being pursued
    PursueType pursueType = PursueType::None;
    Vector3 aheadDir;                        // facing times the look-ahead distance
    Vector3 aheadPos;                        // the look-ahead point
    Vector3 closestPathPointToAheadPos;
    int lastNextPos = 0;                     // the racer's nextPos at the end of the last update
    RaycastHit objectHit;                    // result of the latest probe ray of the attacks
    Vector3 currentClosestPathPoint;         // path point nearest to the model
    std::vector<Vector3> nextPoints;         // the path points of the next 40 units
    float rigidbodyVelocity = 0;             // the racer's speed, measured once per frame
    // Hunt candidates with their weights, in the order they were found.
    std::vector<std::pair<Ref<GameObject>, float>> nearbyCollectibles;
    std::vector<Ref<GameObject>> catsInMeleeDistance;
    std::vector<Ref<GameObject>> catsInSabotageDistance;
    Ref<GameObject> targetCat;               // racer being attacked
    bool ramming = false;
    bool scratching = false;                 // no operation of the driver sets it
    bool throwingRanged = false;

    static void reflect(Fields<CatAI>& f);

    int LastTraversedIndex() const { return lastTraversedIndex; }
    void setLastTraversedIndex(int value) {
        if (value != lastTraversedIndex) lastTraversedIndex = value;
    }
    bool IsAttacking() const { return throwingRanged || ramming || scratching; }

    // --- Lifecycle and the path (CatAI.cpp) ---------------------------------------
    void onCreate() override;
    void onFrame() override;
    void onFixedStep() override;
    void onDisable() override;
    // The racer switches the driver on at the count-down and off at the end.
    void setDriving(bool on) override { setEnabled(on); }
    void takeTemper(float agroValue, float carefulnessValue, float greedValue) override {
        if (keepAuthorTemper) return;
        agro = agroValue;
        carefulness = carefulnessValue;
        greed = greedValue;
    }
    // Waits, frame by frame, for the racer's path and prepares it once.
    Routine WaitForTrackLoading();
    // Fills lengths and normals: entry 0 is 0 and the zero vector, entry i
    // the segment from point i-1 to point i.
    void PrecalculatePathData(const std::vector<Vector3>& path);
    // The earliest of the nearest path points within 100 units; the zero
    // vector when none is that near.
    static Vector3 GetClosestPointOnPath(Vector3 position, const std::vector<Vector3>& path);
    // The sign (-1, 0, +1) of (fwdV × targetDir) · up.
    static float AngleDir(Vector3 fwdV, Vector3 targetDir, Vector3 up);

    // --- Following the path (CatAIFollow.cpp) -------------------------------------
    void BrakeUnbrakeLogic();
    // Something on the "Obstacle" layer within the look-ahead distance.
    bool ObstacleInFront();
    void Lean();
    void LeanCalculations();
    void UpdateLastTraversedPoints();
    void UpdateNextPoints();

    // --- Standing still (CatAIStuck.cpp) ------------------------------------------
    void StuckCheck();
    void StuckTimer();
    void MoveIfStuck();

    // --- Coins and crates near the line (CatAIHunt.cpp) -----------------------------
    void CollectibleHunt();
    void RunCollectibleTimer();

    // --- Temper and attacks (CatAIAttack.cpp) ---------------------------------------
    void RunAgroMeter();
    // The fan of rays from just in front of the racer: racers it meets first
    // go into the melee or the weapon list.
    void GatherCatsInSabotageDistance(float distance, Direction direction, bool isSabotage);
    bool HasAmmo(const std::string& sabotageElement) const;
    // A volley at targetCat, one shot every throwInterval seconds.
    Routine ShootSabotage(std::string sabotageElement);
    void StopRamming() { ramming = false; }
    void StopScratching() { scratching = false; }

    // What the race tally shows of this driver: time spent braking (fixed
    // steps in which it braked), and how often it pushed itself free.
    float secondsBraking() const { return secondsBraking_; }
    float secondsBrakingForObstacles() const { return secondsBrakingForObstacles_; }
    int stuckPushes() const { return stuckPushes_; }
    // Hunts begun (a lean or a swipe), for coins and for weapon crates, and
    // attacks made: rams, and volleys that got at least one shot away.
    int coinsHunted() const { return coinsHunted_; }
    int cratesHunted() const { return cratesHunted_; }
    int rams() const { return rams_; }
    int volleys() const { return volleys_; }

    static constexpr float kWindowLength = 40;       // units of path in nextPoints
    static constexpr float kAheadPerSpeed = 3;       // look-ahead seconds at full recklessness
    static constexpr float kNearAhead = 0.5f;        // units: a look-ahead this short never leaves the path
    static constexpr float kLeanPerDegree = 3;       // lean per degree the facing misses the path
    static constexpr float kMaxLean = 360;           // degrees
    static constexpr float kCollectibleLean = 300;   // degrees of lean towards a collectible
    static constexpr float kStuckSpeed = 0.1f;       // units/s below which the racer stands still
    static constexpr float kStuckPush = 300;         // strength of the push that frees it
    static constexpr int kAnyIndexBefore = 20;       // below this nextPos any matching index counts
    static constexpr int kSelfHitsSkipped = 2;       // the obstacle ray looks past its own box this often
    static constexpr float kPastOwnBox = 0.01f;      // units the ray restarts beyond its own box
    static constexpr float kHuntReach = 4;           // units: a collectible this near may be hunted
    static constexpr float kOnPath = 0.5f;           // units: a collectible this near the path is on it
    static constexpr float kLeanReach = 2;           // units off the path still reached by leaning
    static constexpr float kWorthAHunt = 3;          // least weight of a hunted collectible
    static constexpr int kMaxInterest = 9;           // the weight is interest times 1 to this
    static constexpr float kMeterPerAgro = 20;       // meter per second at agro 1
    static constexpr float kMeterFull = 100;
    static constexpr float kRamForce = 100;          // forward force multiplier of a ram
    static constexpr float kRamSeconds = 1;          // a ram lasts this long
    static constexpr float kBehindProbe = 8;         // units looked beyond a melee target for an obstacle
    static constexpr float kAimedAgro = 0.6f;        // below this agro every shot is checked first
    static constexpr float kAimedRange = 8;          // units: a checked shot's longest range

private:
    // The nearest point of the whole path: its index, or -1. Answered from
    // the cells of the prepared path, which give the walk's answer.
    int closestOnPath(Vector3 position) const;
    // The first index whose point equals path[at] exactly / within 1e-5
    // units, answered from tables kept for the prepared path.
    int firstExactIndex(const std::vector<Vector3>& path, Vector3 point, int at) const;
    int firstNearIndex(const std::vector<Vector3>& path, Vector3 point, int at) const;
    // The prepared tables describe this path (the same list, not grown since).
    bool preparedFor(const std::vector<Vector3>& path) const;
    const std::vector<Vector3>* path() const;
    void firstRun();

    bool ranOnce_ = false;
    std::weak_ptr<const std::vector<Vector3>> preparedPath_;  // the list the tables describe
    size_t preparedSize_ = 0;
    std::vector<int> firstExact_;   // per point: the first index of an identical point
    std::vector<int> firstNear_;    // per point: the first index of a point within 1e-5 units
    PathIndex pathIndex_;           // the prepared path's points in cells, for closestOnPath
    std::vector<int> nextIndices_;  // the path index of each entry of nextPoints
    int aheadIndex_ = -1;           // path index of closestPathPointToAheadPos, or -1
    int obstacleLayer_ = -1;        // the layer named "Obstacle"
    float secondsBraking_ = 0;
    float secondsBrakingForObstacles_ = 0;
    int stuckPushes_ = 0;
    bool volleyUnderWay_ = false;   // a ShootSabotage routine is running
    RoutineId volley_ = 0;
    int coinsHunted_ = 0, cratesHunted_ = 0, rams_ = 0, volleys_ = 0;
    void ram(Kitten& k, GameObject& target);
};

}  // namespace yr

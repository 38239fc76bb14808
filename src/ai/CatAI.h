#pragma once
// The driver of a competitor racer. It sits next to the racer's Kitten and
// stays switched off until the count-down releases the racers; then it
// decides between braking and double drive, leans the racer, hunts
// collectibles and attacks.
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace yr {

class Kitten;

enum class PursueType : int { None = 0, Lean = 1, Swipe = 2 };
enum class Direction : int { Forward = 0, Back = 1, Around = 2 };

class CatAI : public Component {
    YR_COMPONENT(CatAI)
public:
    float smallestDist = 0;
    bool obstacleBehind = false;
    Vector3 dir;
    float catVelocity = 0;
    bool futurePointOutOfPath = false;
    float catAheadPosDist = 0;
    float futurePosDirFromPath = 0;
    float catDir = 0;
    bool sameSidePath = false;
    bool onPath = false;
    float distFromPath = 0;
    int index = 0;
    Vector3 fwd;
    Ref<Kitten> kitten;
    Ref<Rigidbody> rigidbody;
    bool UseCatVelocityAheadPos = false;     // author
    float ahead = 0;
    float pathRadius = 0;                    // author
    float maxStuckTime = 0;                  // author
    float stuckTime = 0;
    bool stuck = false;
    float collectibleNotInterestTime = 0;    // author
    float collectibleTimer = 0;
    float coinLeanTime = 0;                  // author
    float leanTimer = 0;
    float throwInterval = 0.35f;
    float agro = 0;                          // per character, set by the racer
    float carefulness = 0;                   // per character
    float greed = 0;                         // per character
    float ramScratchDistance = 0.5f;
    float burgerDistance = 8;
    float molocatDistance = 5;
    float electricityDistance = 4;
    float agroMeter = 0;
    float swipeStrength = 0;                 // author
    float pointsAngle = 0;
    float leanAngle = 0;
    float leanSpeed = 0;                     // author: percent per frame
    float minLeanVelocity = 0;               // author
    float futureLeanAngle = 0;
    std::vector<float> lengths;
    std::vector<Vector3> normals;
    int lastTraversedIndex = 0;
    std::vector<Ref<GameObject>> collectibles;
    Ref<GameObject> targetCollectible;
    PursueType pursueType = PursueType::None;
    Vector3 aheadDir;
    Vector3 aheadPos;
    Vector3 closestPathPointToAheadPos;
    int lastNextPos = 0;
    RaycastHit objectHit;
    Vector3 currentClosestPathPoint;
    std::vector<Vector3> nextPoints;
    float rigidbodyVelocity = 0;
    // Hunt candidates with their weights, in the order they were found.
    std::vector<std::pair<Ref<GameObject>, float>> nearbyCollectibles;
    std::vector<Ref<GameObject>> catsInMeleeDistance;
    std::vector<Ref<GameObject>> catsInSabotageDistance;
    Ref<GameObject> targetCat;
    bool ramming = false;
    bool scratching = false;
    bool throwingRanged = false;

    static void reflect(Fields<CatAI>& f);

    void onCreate() override;

    int LastTraversedIndex() const { return lastTraversedIndex; }
    void setLastTraversedIndex(int value) {
        if (value != lastTraversedIndex) lastTraversedIndex = value;
    }
    bool IsAttacking() const { return throwingRanged || ramming || scratching; }
};

}  // namespace yr

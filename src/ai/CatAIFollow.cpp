// Following the path: how far round the racer has come, the path of the next
// 40 units, and each physics step the look-ahead point that decides between
// braking and a second drive impulse, and the lean towards the path.
//
// The racer's facing is its model's forward axis: the models here are built
// looking along their own forward axis, and the racer turns them with it.
#include <algorithm>

#include "ai/CatAI.h"
#include "platform/math/Mathf.h"
#include "racer/Kitten.h"
#include "track/PathUtil.h"

namespace yr {

// --- Progress, every frame ------------------------------------------------------------

// The rule of the player's TraverseCalculator, for this racer: near the start
// and in the frame after wrapping round, the first matching index counts;
// elsewhere only one past the last and not past the point it heads for.
void CatAI::UpdateLastTraversedPoints() {
    Kitten* k = kitten.get();
    const std::vector<Vector3>* p = path();
    if (!k || !p) return;
    const std::vector<Vector3>& points = *p;
    const int nextPos = k->nextPos;
    const int nearest = closestOnPath(k->transform().position());
    const Vector3 point = nearest >= 0 ? points[size_t(nearest)] : Vector3::zero();

    if (nextPos < lastNextPos || nextPos < kAnyIndexBefore) {
        if (const int i = firstNearIndex(points, point, nearest); i >= 0) setLastTraversedIndex(i);
    } else {
        const int to = std::min(nextPos, int(points.size()) - 1);
        for (int i = std::max(0, lastTraversedIndex + 1); i <= to; ++i)
            if (points[size_t(i)] == point) {
                setLastTraversedIndex(i);
                break;
            }
    }
    lastNextPos = nextPos;
}

void CatAI::UpdateNextPoints() {
    nextPoints.clear();
    nextIndices_.clear();
    const std::vector<Vector3>* p = path();
    if (!p) return;
    const size_t n = std::min(lengths.size(), p->size());
    float sum = 0;
    auto scan = [&](size_t from) {
        for (size_t i = from; i < n && sum + lengths[i] <= kWindowLength; ++i) {
            nextPoints.push_back((*p)[i]);
            nextIndices_.push_back(int(i));
            sum += lengths[i];
        }
    };
    // Onward from the last point passed, then on from the start of the loop
    // with what is left of the 40 units.
    scan(size_t(std::max(0, lastTraversedIndex)));
    scan(0);
}

// --- Brake or drive, every physics step -------------------------------------------------

bool CatAI::ObstacleInFront() {
    if (ahead <= 0) return false;
    Vector3 direction = transform().forward();
    if (UseCatVelocityAheadPos) {
        Rigidbody* body = rigidbody.get();
        if (!body) return false;
        direction = body->velocity();
    }
    if (direction.sqrMagnitude() == 0) return false;
    direction = direction.normalized();
    // The ray can report the racer's own box as its first hit (the lean
    // moves the box up to 3 units off the racer's centre): look on past it.
    Vector3 from = transform().position();
    float length = ahead;
    for (int tries = 0; tries < kSelfHitsSkipped; ++tries) {
        RaycastHit hit;
        if (!physics::raycast(engine(), from, direction, hit, length, layers::kPointer)) return false;
        const GameObject* o = hit.gameObject.get();
        if (!o) return false;
        if (o != &gameObject()) return o->layer() == obstacleLayer_;
        const float step = hit.distance + kPastOwnBox;
        from = from + direction * step;
        length -= step;
        if (length <= 0) return false;
    }
    return false;
}

void CatAI::BrakeUnbrakeLogic() {
    Kitten* k = kitten.get();
    if (!k || k->sleeping) return;
    GameObject* model = k->catControls.get();
    Rigidbody* body = rigidbody.get();
    const std::vector<Vector3>* p = path();
    if (!model || !body || !p) return;
    const std::vector<Vector3>& points = *p;

    // 1-4. Where the racer will be: further ahead the faster it goes, and
    // the more reckless it is.
    const Vector3 controls = model->transform().position();
    const Vector3 facing = model->transform().forward();
    fwd = facing;
    const Vector3 velocity = body->velocity();
    catVelocity = velocity.magnitude();
    ahead = catVelocity * kAheadPerSpeed * (1 - carefulness);
    aheadDir = facing * ahead;
    aheadPos = UseCatVelocityAheadPos ? controls + velocity + facing : controls + facing * ahead;

    // 5. The path near that point, looked for in the next 40 units first.
    aheadIndex_ = -1;
    if (!nextPoints.empty()) {
        const int j = PathUtil::GetClosestIndexOnPath(aheadPos, nextPoints);
        if (j >= 0 && size_t(j) < nextIndices_.size()) aheadIndex_ = nextIndices_[size_t(j)];
        closestPathPointToAheadPos = j >= 0 ? nextPoints[size_t(j)] : Vector3::zero();
    } else {
        aheadIndex_ = closestOnPath(aheadPos);
        closestPathPointToAheadPos = aheadIndex_ >= 0 ? points[size_t(aheadIndex_)] : Vector3::zero();
    }
    if (aheadIndex_ >= 0 && (size_t(aheadIndex_) >= points.size() ||
                             !points[size_t(aheadIndex_)].exactlyEquals(closestPathPointToAheadPos)))
        aheadIndex_ = -1;  // the window no longer matches the path

    // 6-7. Out of the corridor, and how far the racer itself is from the path.
    catAheadPosDist = Vector3::distance(controls, aheadPos);
    futurePointOutOfPath =
        catAheadPosDist >= kNearAhead && Vector3::distance(closestPathPointToAheadPos, aheadPos) > pathRadius;
    const int nearest = closestOnPath(controls);
    currentClosestPathPoint = nearest >= 0 ? points[size_t(nearest)] : Vector3::zero();
    distFromPath = Vector3::distance(controls, currentClosestPathPoint);

    // 8. A look-ahead point with no path near it: the racer's own drive only.
    index = firstExactIndex(points, closestPathPointToAheadPos, aheadIndex_);
    if (index < 0 || size_t(index) >= normals.size()) return;

    // 9-10. Which side of the path each lies on.
    const Vector3 n = normals[size_t(index)];
    futurePosDirFromPath = AngleDir(n, aheadPos - closestPathPointToAheadPos, Vector3::up());
    catDir = AngleDir(n, controls - closestPathPointToAheadPos, Vector3::up());
    sameSidePath = (catDir < 0 && futurePosDirFromPath < 0) || (catDir > 0 && futurePosDirFromPath > 0);
    onPath = distFromPath < pathRadius;

    // 11. Brake for what blocks the way, and when running out of the
    // corridor from inside it or from across the path; otherwise drive twice.
    const bool obstacle = ObstacleInFront();
    if (obstacle || (futurePointOutOfPath && (onPath || !sameSidePath))) {
        k->brake();
        const float step = time().fixedDeltaTime();
        secondsBraking_ += step;
        if (obstacle) secondsBrakingForObstacles_ += step;
    } else {
        k->unbrake();
    }
}

// --- The lean ----------------------------------------------------------------------

void CatAI::Lean() {
    if (ramming || scratching) return;
    if (Kitten* k = kitten.get()) k->fineControls(leanAngle);
}

void CatAI::LeanCalculations() {
    const float dt = time().deltaTime();
    if (leanTimer > 0) leanTimer = std::max(0.0f, leanTimer - dt);

    // 2-3. Ease towards the lean (or back to none when slow), a fixed part
    // of the way each frame.
    Rigidbody* body = rigidbody.get();
    const float speed = body ? body->velocity().magnitude() : 0;
    const float t = mathf::clamp01(leanSpeed / 100);
    if (speed < minLeanVelocity) {
        leanAngle = mathf::lerp(leanAngle, 0, t);
        return;
    }
    leanAngle = mathf::lerp(leanAngle, futureLeanAngle, t);

    // 4-5. A collectible being leaned for takes the lean while it lasts.
    if (GameObject* target = targetCollectible.get(); target && pursueType == PursueType::Lean && leanTimer > 0) {
        futureLeanAngle = -kCollectibleLean * AngleDir(transform().forward(),
                                                       target->transform().position() - transform().position(),
                                                       Vector3::up());
        collectibleTimer = collectibleNotInterestTime;
        return;
    }
    if (leanTimer > 0) return;

    // 6. Three times the angle by which the facing misses the path's
    // direction at the look-ahead point, towards the path's side.
    const std::vector<Vector3>* p = path();
    if (!p) return;
    const int i = firstNearIndex(*p, closestPathPointToAheadPos, aheadIndex_);
    if (i < 0 || size_t(i) >= normals.size()) return;
    const Vector3 n = normals[size_t(i)];
    pointsAngle = Vector3::angle(aheadDir, n);
    const float side = AngleDir(n, aheadDir, Vector3::up());
    leanAngle = std::clamp(leanAngle, -kMaxLean, kMaxLean);
    futureLeanAngle = std::clamp(side * pointsAngle * kLeanPerDegree, -kMaxLean, kMaxLean);
}

}  // namespace yr

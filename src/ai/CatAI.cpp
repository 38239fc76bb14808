// The driver's author fields, its first run, and the path data it prepares
// once: segment lengths and directions, and the look-up tables that let the
// per-frame searches name a point's first index without walking the path.
#include "ai/CatAI.h"

#include <algorithm>
#include <numeric>

#include "racer/Kitten.h"
#include "track/PathUtil.h"

namespace yr {

namespace {

// Two points this close in x may be equal in the game's sense (a squared
// distance below 1e-10, so less than 1e-5 apart); a little room for rounding.
constexpr float kEqualWindow = 1.5e-5f;

// For every point, the first index of a point identical to it and of one
// equal to it within 1e-5 units. Points are visited in order of x, so each
// looks only at its neighbours in x: n log n, whatever the path's shape.
void firstIndices(const std::vector<Vector3>& p, std::vector<int>& exact, std::vector<int>& near) {
    const int n = int(p.size());
    exact.resize(size_t(n));
    near.resize(size_t(n));
    std::iota(exact.begin(), exact.end(), 0);
    std::iota(near.begin(), near.end(), 0);
    std::vector<int> byX(static_cast<size_t>(n));
    std::iota(byX.begin(), byX.end(), 0);
    std::stable_sort(byX.begin(), byX.end(), [&p](int a, int b) { return p[size_t(a)].x < p[size_t(b)].x; });
    for (int a = 0; a < n; ++a) {
        const int i = byX[size_t(a)];
        const Vector3 pi = p[size_t(i)];
        auto look = [&](int j) {
            const Vector3 pj = p[size_t(j)];
            if (j < near[size_t(i)] && pj == pi) near[size_t(i)] = j;
            if (j < exact[size_t(i)] && pj.exactlyEquals(pi)) exact[size_t(i)] = j;
        };
        for (int b = a - 1; b >= 0 && pi.x - p[size_t(byX[size_t(b)])].x < kEqualWindow; --b) look(byX[size_t(b)]);
        for (int b = a + 1; b < n && p[size_t(byX[size_t(b)])].x - pi.x < kEqualWindow; ++b) look(byX[size_t(b)]);
    }
}

}  // namespace

void CatAI::reflect(Fields<CatAI>& f) {
    f.add("UseCatVelocityAheadPos", &CatAI::UseCatVelocityAheadPos)
        .add("pathRadius", &CatAI::pathRadius)
        .add("maxStuckTime", &CatAI::maxStuckTime)
        .add("collectibleNotInterestTime", &CatAI::collectibleNotInterestTime)
        .add("coinLeanTime", &CatAI::coinLeanTime)
        .add("throwInterval", &CatAI::throwInterval)
        .add("agro", &CatAI::agro)
        .add("carefulness", &CatAI::carefulness)
        .add("greed", &CatAI::greed)
        .add("keepAuthorTemper", &CatAI::keepAuthorTemper)
        .add("ramScratchDistance", &CatAI::ramScratchDistance)
        .add("burgerDistance", &CatAI::burgerDistance)
        .add("molocatDistance", &CatAI::molocatDistance)
        .add("electricityDistance", &CatAI::electricityDistance)
        .add("swipeStrength", &CatAI::swipeStrength)
        .add("leanSpeed", &CatAI::leanSpeed)
        .add("minLeanVelocity", &CatAI::minLeanVelocity);
}

// --- Lifecycle ----------------------------------------------------------------------

void CatAI::onCreate() {
    kitten = getComponent<Kitten>();
    rigidbody = getComponent<Rigidbody>();
    obstacleLayer_ = layers::nameToLayer("Obstacle").value_or(-1);
    // A fan finds at most one racer a ray.
    catsInMeleeDistance.reserve(8);
    catsInSabotageDistance.reserve(8);
    nearbyCollectibles.reserve(4);
}

// The first hook that runs is the first run: the racer switches its driver
// off at set-up, so that is when the count-down switches it on.
void CatAI::firstRun() {
    ranOnce_ = true;
    collectibles.clear();
    for (GameObject* coin : findObjectsWithTag("Coin")) collectibles.emplace_back(coin);
    for (const auto& o : engine().objects())
        if (!o->isDestroyed() && o->activeInHierarchy() && o->name() == "Sabotage") collectibles.emplace_back(o.get());
    startRoutine(WaitForTrackLoading());
}

void CatAI::onFixedStep() {
    if (!ranOnce_) firstRun();
    BrakeUnbrakeLogic();
    Lean();
}

void CatAI::onFrame() {
    if (!ranOnce_) firstRun();
    StuckCheck();
    StuckTimer();
    MoveIfStuck();
    UpdateLastTraversedPoints();
    UpdateNextPoints();
    LeanCalculations();
    CollectibleHunt();
    RunAgroMeter();
    RunCollectibleTimer();
}

Routine CatAI::WaitForTrackLoading() {
    for (;;) {
        Kitten* k = kitten.get();
        if (!k) co_return;
        if (k->savedPositions && !k->savedPositions->empty()) {
            PrecalculatePathData(*k->savedPositions);
            co_return;
        }
        co_await nextFrame();
    }
}

// --- The path ----------------------------------------------------------------------

void CatAI::PrecalculatePathData(const std::vector<Vector3>& path) {
    lengths.assign(1, 0.0f);
    normals.assign(1, Vector3::zero());
    for (size_t i = 1; i < path.size(); ++i) {
        const Vector3 s = path[i] - path[i - 1];
        const float length = s.magnitude();
        lengths.push_back(length);
        // A point that repeats the one before has no direction: the zero
        // vector, which is on neither side and at no angle.
        normals.push_back(length > 0 ? s / length : Vector3::zero());
    }
    firstIndices(path, firstExact_, firstNear_);
    pathIndex_.build(path);
    // The window holds each point at most twice (onward, then from the
    // start), so it never grows during the race.
    nextPoints.reserve(2 * path.size());
    nextIndices_.reserve(2 * path.size());
    preparedPath_.reset();
    preparedSize_ = path.size();
    if (Kitten* k = kitten.get(); k && k->savedPositions.get() == &path) preparedPath_ = k->savedPositions;
}

Vector3 CatAI::GetClosestPointOnPath(Vector3 position, const std::vector<Vector3>& path) {
    return PathUtil::GetClosestPointOnPath(position, path);
}

float CatAI::AngleDir(Vector3 fwdV, Vector3 targetDir, Vector3 up) {
    const Vector3 perp(fwdV.y * targetDir.z - fwdV.z * targetDir.y, fwdV.z * targetDir.x - fwdV.x * targetDir.z,
                       fwdV.x * targetDir.y - fwdV.y * targetDir.x);
    const float d = Vector3::dot(perp, up);
    return d > 0 ? 1.0f : d < 0 ? -1.0f : 0.0f;
}

const std::vector<Vector3>* CatAI::path() const {
    const Kitten* k = kitten.get();
    return k && k->savedPositions ? k->savedPositions.get() : nullptr;
}

bool CatAI::preparedFor(const std::vector<Vector3>& path) const {
    const auto prepared = preparedPath_.lock();
    return prepared.get() == &path && preparedSize_ == path.size() && firstExact_.size() == path.size();
}

int CatAI::closestOnPath(Vector3 position) const {
    const std::vector<Vector3>* p = path();
    return p ? pathIndex_.closestIndex(position, *p) : -1;
}

int CatAI::firstExactIndex(const std::vector<Vector3>& path, Vector3 point, int at) const {
    if (at >= 0 && size_t(at) < path.size() && path[size_t(at)].exactlyEquals(point) && preparedFor(path))
        return firstExact_[size_t(at)];
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i].exactlyEquals(point)) return int(i);
    return -1;
}

int CatAI::firstNearIndex(const std::vector<Vector3>& path, Vector3 point, int at) const {
    if (at >= 0 && size_t(at) < path.size() && path[size_t(at)].exactlyEquals(point) && preparedFor(path))
        return firstNear_[size_t(at)];
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == point) return int(i);
    return -1;
}

}  // namespace yr

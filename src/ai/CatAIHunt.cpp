// Coins and weapon crates near the line. The first collectible ahead within
// reach is the only one looked at: on the path it needs nothing; off it, its
// worth is the driver's greed (coins) or agro (crates) times a roll of 1 to
// 9. A worthy one close to the path gets a lean towards it, one further out
// a sideways swipe; either way the driver then loses interest for a while.
#include <algorithm>

#include "ai/CatAI.h"
#include "objects/CoinIntelligence.h"
#include "racer/Kitten.h"
#include "track/PathUtil.h"

namespace yr {

namespace {

// Taken, or taken and still popping: nothing left to hunt.
bool gone(const GameObject* o) {
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) return true;
    const auto* coin = o->getComponent<CoinIntelligence>();
    return coin && coin->destroyForRealz;
}

}  // namespace

void CatAI::CollectibleHunt() {
    Kitten* k = kitten.get();
    if (!k || k->sleeping || collectibleTimer > 0) return;
    const std::vector<Vector3>* p = path();
    if (!p || p->empty()) return;
    nearbyCollectibles.clear();

    const Transform& me = transform();
    const Vector3 at = me.position();
    const Vector3 forward = me.forward();
    float offPath = 0;  // how far the one candidate lies from the path
    for (const Ref<GameObject>& ref : collectibles) {
        GameObject* c = ref.get();
        if (gone(c)) continue;
        const Vector3 to = c->transform().position() - at;
        if (to.magnitude() >= kHuntReach || Vector3::dot(forward, to) < 0) continue;
        // Only the first one ahead within reach counts this frame.
        const int nearest = closestOnPath(c->transform().position());
        const Vector3 q = nearest >= 0 ? (*p)[size_t(nearest)] : Vector3::zero();
        offPath = Vector3::distance(c->transform().position(), q);
        if (offPath < kOnPath) {
            targetCollectible = {};
            pursueType = PursueType::None;
            break;
        }
        const float r = float(random().range(1, kMaxInterest + 1));
        if (c->compareTag("SabotageElement"))
            nearbyCollectibles.emplace_back(c, r * agro);
        else if (c->compareTag("Coin"))
            nearbyCollectibles.emplace_back(c, r * greed);
        break;
    }
    if (nearbyCollectibles.empty()) return;

    float best = nearbyCollectibles.front().second;
    for (const auto& [c, weight] : nearbyCollectibles) best = std::max(best, weight);
    collectibleTimer = collectibleNotInterestTime;
    if (best < kWorthAHunt) return;
    GameObject* chosen = nullptr;
    for (const auto& [c, weight] : nearbyCollectibles)
        if (weight == best) {
            chosen = c.get();
            break;
        }
    if (!chosen) return;
    (chosen->compareTag("Coin") ? coinsHunted_ : cratesHunted_) += 1;
    targetCollectible = chosen;
    if (offPath > kOnPath && offPath < kLeanReach) {
        pursueType = PursueType::Lean;
        leanTimer = coinLeanTime;
        return;
    }
    pursueType = PursueType::Swipe;
    const float side = AngleDir(forward, chosen->transform().position() - at, Vector3::up());
    // The side is +1 when the collectible lies to the racer's right, and a
    // positive amount pushes the racer to its left.
    if (k->grounded) k->swipeCat(-(side * swipeStrength));
}

void CatAI::RunCollectibleTimer() {
    if (collectibleTimer <= 0) return;
    collectibleTimer = std::max(0.0f, collectibleTimer - time().deltaTime());
    if (collectibleTimer == 0) targetCollectible = {};
}

}  // namespace yr

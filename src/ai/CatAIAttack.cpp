// The driver's temper. The meter fills with agro; once full, a fan of rays
// from the racer's nose looks for racers within reach of a ram and of the
// weapon it holds. The nearest one found is the target: rammed when it is
// at the nose with an obstacle a little way beyond it (so the ram pins it
// there), otherwise shot at with the burgers or bottles held. A hot-headed
// driver (agro 0.6 or more) empties its stock at the target; a cooler one
// checks range and direction before every shot and gives up when they fail.
// Rays report only what they meet first, so nobody is aimed at through a
// boulder or another racer.
#include <array>
#include <span>

#include "ai/CatAI.h"
#include "racer/Kitten.h"

namespace yr {

namespace {

constexpr std::array<float, 8> kFanYaws = {-30, -19, -8, 3, 14, 25, 36, 47};
constexpr std::array<float, 6> kAroundYaws = {60, 121, 182, 243, 304, 365};
static_assert(kAroundYaws.size() <= kFanYaws.size());
constexpr std::array<float, 2> kBehindYaws = {-15, 0};

bool isRacer(const GameObject& o) { return o.compareTag("Competitor") || o.compareTag("Player"); }

bool present(const GameObject* o) { return o && !o->isDestroyed() && o->activeInHierarchy(); }

bool asleep(const Ref<Kitten>& k) {
    const Kitten* racer = k.get();
    return !racer || racer->sleeping;
}

Vector3 yawed(Vector3 v, float degrees) { return Quaternion::angleAxis(degrees, Vector3::up()) * v; }

}  // namespace

void CatAI::onDisable() {
    // The end of the race: a volley in flight stops with the driver.
    if (volleyUnderWay_) stopRoutine(volley_);
    volleyUnderWay_ = false;
    throwingRanged = false;
}

bool CatAI::HasAmmo(const std::string& sabotageElement) const {
    const Kitten* k = kitten.get();
    if (!k) return false;
    if (sabotageElement == "BURGER") return k->amountOfBurgers > 0;
    if (sabotageElement == "MOLOCATCOCKTAIL") return k->amountOfCattails > 0;
    if (sabotageElement == "ELECTRICITY") return k->staticElectricityAmount > 0;
    return false;
}

void CatAI::GatherCatsInSabotageDistance(float distance, Direction direction, bool isSabotage) {
    const Transform& me = transform();
    const Vector3 forward = me.forward();
    const Vector3 origin = me.position() + forward;
    fwd = direction == Direction::Back ? -forward : forward;
    std::vector<Ref<GameObject>>& found = isSabotage ? catsInSabotageDistance : catsInMeleeDistance;
    // The rays share their origin and length, so the world is asked once for
    // the whole fan; each ray's answer is what a ray of its own would get.
    const std::span<const float> yaws = direction == Direction::Around ? std::span<const float>(kAroundYaws)
                                                                       : std::span<const float>(kFanYaws);
    std::array<Vector3, kFanYaws.size()> directions;
    std::array<RaycastHit, kFanYaws.size()> hits;
    std::array<bool, kFanYaws.size()> got{};
    const size_t n = yaws.size();
    for (size_t i = 0; i < n; ++i) directions[i] = yawed(fwd, yaws[i]);
    physics::raycastFan(engine(), origin, std::span(directions).first(n), std::span(hits).first(n),
                        std::span(got).first(n), distance, layers::kPointer);
    for (size_t i = 0; i < n; ++i) {
        if (!got[i]) continue;
        objectHit = hits[i];
        GameObject* o = hits[i].gameObject.get();
        if (!o || o == &gameObject() || !isRacer(*o)) continue;
        targetCat = o;
        bool known = false;
        for (const Ref<GameObject>& f : found) known = known || f.get() == o;
        if (!known) found.emplace_back(o);
    }
}

void CatAI::RunAgroMeter() {
    Kitten* k = kitten.get();
    if (!k || k->sleeping) return;
    agroMeter = std::min(agroMeter + time().deltaTime() * agro * kMeterPerAgro, kMeterFull);
    if (agroMeter < kMeterFull || IsAttacking() || volleyUnderWay_) return;

    catsInMeleeDistance.clear();
    catsInSabotageDistance.clear();
    GatherCatsInSabotageDistance(ramScratchDistance, Direction::Forward, false);
    const std::string& held = k->collectedElement.name;
    if (HasAmmo(held)) {
        if (held == "BURGER") GatherCatsInSabotageDistance(burgerDistance, Direction::Forward, true);
        else if (held == "ELECTRICITY") GatherCatsInSabotageDistance(electricityDistance, Direction::Around, true);
        else if (held == "MOLOCATCOCKTAIL") GatherCatsInSabotageDistance(molocatDistance, Direction::Back, true);
    }
    if (catsInMeleeDistance.empty() && catsInSabotageDistance.empty()) return;

    // The nearest, centre to centre; on a tie the first found, melee first.
    smallestDist = 1000;
    bool melee = false;
    const Vector3 at = transform().position();
    auto consider = [&](const std::vector<Ref<GameObject>>& list, bool inMelee) {
        for (const Ref<GameObject>& c : list) {
            const GameObject* o = c.get();
            if (!o) continue;
            const float d = Vector3::distance(at, o->transform().position());
            if (d < smallestDist) {
                smallestDist = d;
                targetCat = c;
                melee = inMelee;
            }
        }
    };
    consider(catsInMeleeDistance, true);
    consider(catsInSabotageDistance, false);
    GameObject* target = targetCat.get();
    if (!target) return;

    if (melee) {
        ram(*k, *target);
        return;
    }
    if (held == "BURGER" && k->amountOfBurgers >= 1) {
        volleyUnderWay_ = true;
        volley_ = startRoutine(ShootSabotage("BURGER"));
    } else if (held == "MOLOCATCOCKTAIL" && k->amountOfCattails >= 1) {
        volleyUnderWay_ = true;
        volley_ = startRoutine(ShootSabotage("MOLOCATCOCKTAIL"));
    }
}

// A ram is worth it only with something hard just beyond the target. The
// target is within reach when the gap between the two boxes is: racers'
// centres never come as close as the reach itself.
void CatAI::ram(Kitten& k, GameObject& target) {
    if (Kitten::boxGap(gameObject(), target) >= ramScratchDistance) return;
    obstacleBehind = false;
    const Vector3 from = target.transform().position();
    for (float yaw : kBehindYaws) {
        dir = yawed(transform().position() - from, yaw);
        if (dir.sqrMagnitude() == 0) continue;
        RaycastHit hit;
        if (!physics::raycast(engine(), from, -dir.normalized(), hit, kBehindProbe, layers::kPointer)) continue;
        objectHit = hit;
        const GameObject* o = hit.gameObject.get();
        if (o && o->layer() == obstacleLayer_ && obstacleLayer_ >= 0) {
            obstacleBehind = true;
            break;
        }
    }
    if (!obstacleBehind) return;
    ramming = true;
    ++rams_;
    k.ramCat(target.transform(), kRamForce);
    agroMeter = 0;
    invoke("StopRamming", kRamSeconds, &CatAI::StopRamming);
}

Routine CatAI::ShootSabotage(std::string sabotageElement) {
    const bool burger = sabotageElement == "BURGER";
    bool shot = false;
    for (;;) {
        // A sleeping racer holds its fire until it wakes.
        while (asleep(kitten) && kitten.get()) co_await nextFrame();
        Kitten* k = kitten.get();
        GameObject* target = targetCat.get();
        if (!k || !HasAmmo(sabotageElement) || !present(target)) break;
        if (agro < kAimedAgro) {
            const Vector3 to = target->transform().position() - transform().position();
            const float facing = Vector3::dot(transform().forward(), to);
            const bool rightWay = burger ? facing > 0 : facing < 0;
            if (to.magnitude() >= kAimedRange || !rightWay) {
                targetCat = {};
                break;
            }
        }
        if (burger)
            k->shootBurger(target);
        else
            k->throwMonocatCattail();
        if (!shot) ++volleys_;
        shot = true;
        if ((burger ? k->amountOfBurgers : k->amountOfCattails) <= 0) agroMeter = 0;
        throwingRanged = true;
        co_await waitSeconds(throwInterval);
    }
    throwingRanged = false;
    volleyUnderWay_ = false;
}

}  // namespace yr

// What a racer drives into: weapon crates, coins and water. A coin counts for
// the racer that touches it first (its collider goes off at once), the
// player's racer keeps the count taken by all and the live board, and every
// coin ends with the all-coins test of the race end. Quick coins in a row
// boost the racer and earn the player praise.
#include "objects/BottleCrate.h"
#include "objects/CoinIntelligence.h"
#include "racer/Kitten.h"
#include "racer/RankingSystemControls.h"

namespace yr {

void Kitten::onTriggerEnter(Collider& other) {
    GameObject& what = other.gameObject();
    // Water itself acts on the yarn (the track objects); a racer only
    // splashes while it drives through, which leaving the water ends.
    if (what.compareTag("Water"))
        if (GameObject* splash = waterSplash.get()) splash->setActive(true);
    if (what.compareTag("SabotageElement")) takeWeaponCrate(what);
    if (what.name() == "Coin") collectCoin(what);
}

void Kitten::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Water"))
        if (GameObject* splash = waterSplash.get()) splash->setActive(false);
}

// A weapon crate: ten burgers, whatever was left (or a bottle crate's
// bottles), and the crate is gone for good.
void Kitten::takeWeaponCrate(GameObject& crate) {
    if (!competitor) {
        if (GameObject* mark = weaponIndicator.get()) {
            mark->setActive(true);
            const float h = box_.get() ? box_->size.y : 0;
            mark->transform().setLocalPosition(Vector3(0, h, 0));
        }
        showFace(kFaceIntense);
    }
    if (SoundLibrary* s = soundLib.get()) s->playBurgerCollectSound();
    if (auto* bottles = crate.getComponent<BottleCrate>()) {
        amountOfCattails = bottles->bottles;
        collectedElement.name = "MOLOCATCOCKTAIL";
    } else {
        amountOfBurgers = kBurgersPerCrate;
        collectedElement.name = "BURGER";
    }
    if (!competitor) {
        show(homingVisuals, true);
        showWeapons();
    }
    crate.setActive(false);
}

// Three coins, the third within 2 s of the second, earn a praise text.
void Kitten::praiseCoin() {
    const float now = time().timeSinceLevelLoad();
    const int n = ++cumulativeCoinForFeedback;
    if (n <= 2) {
        cumulativeCoinForFeedbackTimeStamp = now + 2;
        return;
    }
    if (now > cumulativeCoinForFeedbackTimeStamp) {
        cumulativeCoinForFeedback = 0;
        cumulativeCoinForFeedbackTimeStamp = -1;
    }
    if (positiveFeedbackTimeStamp == -1 && now < cumulativeCoinForFeedbackTimeStamp &&
        cumulativeCoinForFeedback >= 3) {
        cumulativeCoinForFeedback = 0;
        cumulativeCoinForFeedbackTimeStamp = -1;
        if (!feedback.empty()) announceSomething(feedback[size_t(random().range(0, int(feedback.size())))]);
    }
}


void Kitten::collectCoin(GameObject& coin) {
    // A coin whose pop is still playing was taken already; its collider is
    // off, but a racer may hear of it in the same step as the first one.
    auto* intelligence = coin.getComponent<CoinIntelligence>();
    if (intelligence && intelligence->destroyForRealz) return;
    // After the end a racer still rolling leaves the coin where it lies: the
    // cup and hot-seat points and the final board were written from the
    // counts at the end.
    if (raceOver()) return;
    showFace(kFaceHappy);
    // A streak: each coin within 2 s of the one before; from the fourth on,
    // a small push forward.
    const float now = time().timeSinceLevelLoad();
    if (coinsInARowTimeStamp + kStreakSeconds < now) coinsInARow = 0;
    coinsInARowTimeStamp = now;
    coinsInARow += 1;
    if (coinsInARow >= kStreakBoostFrom) smallBoost();
    if (intelligence) intelligence->selfDestruct();
    amountOfCoins += 1;
    if (competitor) {
        if (Kitten* p = playersRacer()) p->coinCollectedByCompetitor();
    } else {
        coinsCollectedByAll += 1;
        standingsCheck();
        praiseCoin();
    }
    checkIfRaceShouldEndBecauseAllCoinsAreCollected();
}

void Kitten::coinCollectedByCompetitor() {
    coinsCollectedByAll += 1;
    standingsCheck();
    checkIfRaceShouldEndBecauseAllCoinsAreCollected();
}

bool Kitten::raceOver() const {
    const Kitten* p = playersRacer();
    return p && p->stopTime;
}

Kitten* Kitten::playersRacer() const {
    if (!competitor) return const_cast<Kitten*>(this);
    GameObject* p = player.get();
    return p ? p->getComponent<Kitten>() : nullptr;
}

void Kitten::showFace(int face) {
    GameObject* board = RankingSystemGO.get();
    if (auto* ranking = board ? board->getComponent<RankingSystemControls>() : nullptr)
        ranking->characterEmotions(characterName(), face);
}

}  // namespace yr

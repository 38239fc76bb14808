// What a racer drives into: for now the coins. A coin counts for the racer
// that touches it first (its collider goes off at once), the player's racer
// keeps the count taken by all and the live board, and every coin ends with
// the all-coins test of the race end.
#include "objects/CoinIntelligence.h"
#include "racer/Kitten.h"
#include "racer/RankingSystemControls.h"

namespace yr {

void Kitten::onTriggerEnter(Collider& other) {
    GameObject& what = other.gameObject();
    if (what.name() == "Coin") collectCoin(what);
}

void Kitten::collectCoin(GameObject& coin) {
    // A coin whose pop is still playing was taken already; its collider is
    // off, but a racer may hear of it in the same step as the first one.
    auto* intelligence = coin.getComponent<CoinIntelligence>();
    if (intelligence && intelligence->destroyForRealz) return;
    showFace(kFaceHappy);
    if (intelligence) intelligence->selfDestruct();
    amountOfCoins += 1;
    if (competitor) {
        if (Kitten* p = playersRacer()) p->coinCollectedByCompetitor();
    } else {
        coinsCollectedByAll += 1;
        standingsCheck();
    }
    checkIfRaceShouldEndBecauseAllCoinsAreCollected();
}

void Kitten::coinCollectedByCompetitor() {
    coinsCollectedByAll += 1;
    standingsCheck();
    checkIfRaceShouldEndBecauseAllCoinsAreCollected();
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

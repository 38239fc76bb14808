#include "racer/RacerStateHash.h"

#include "platform/core/StateHash.h"
#include "racer/Kitten.h"

namespace yr {

void RacerStateHash::sceneLoaded(Engine& engine) {
    racers_.clear();
    // Inactive ones too: a racer switched off at the start may come back.
    for (const auto& o : engine.objects())
        for (Kitten* k : o->getComponents<Kitten>()) racers_.emplace_back(k);
}

void RacerStateHash::hashState(const Engine&, StateHash& out) const {
    for (const Ref<Kitten>& r : racers_) {
        const Kitten* k = r.get();
        if (!k) continue;  // gone: the count of objects already says so
        const GameObject* o = &k->gameObject();
        out.add(o, "Kitten", "amountOfCoins", k->amountOfCoins);
        out.add(o, "Kitten", "nextPos", k->nextPos);
        out.add(o, "Kitten", "sleeping", k->sleeping);
        out.add(o, "Kitten", "collectedElement.name", k->collectedElement.name);
    }
}

}  // namespace yr

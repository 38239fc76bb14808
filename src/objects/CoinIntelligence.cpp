/*
 * Picks the coin's trigger at creation; on collection it starts the effects, disables that trigger
 * at once and leaves deactivating the object to a routine.
 */
#include "objects/CoinIntelligence.h"

namespace yr {

void CoinIntelligence::onCreate() {
    sound_ = getComponent<AudioSource>();
    // The pick-up volume; a coin carries no other collider.
    for (Collider* c : gameObject().getComponents<Collider>())
        if (c->isTrigger) {
            trigger_ = c;
            break;
        }
    // With no trigger among the colliders, a plain one is taken instead.
    if (!trigger_) trigger_ = getComponent<Collider>();
}

void CoinIntelligence::onStart() { destroyForRealz = false; }

void CoinIntelligence::selfDestruct() {
    if (AudioSource* s = sound_.get()) s->play();
    show(particlePop, true);
    // Hides only the model; the object itself stays active until the routine's wait is over.
    show(visuals, false);
    destroyForRealz = true;
    timestampForDestruction = time().timeSinceLevelLoad();
    if (Collider* c = trigger_.get()) c->setEnabled(false);
    startRoutine(deactivateWhenThePopIsOver());
}

Routine CoinIntelligence::deactivateWhenThePopIsOver() {
    co_await waitSeconds(kVanishSeconds);
    gameObject().setActive(false);
}

}  // namespace yr

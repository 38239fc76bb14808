// What a racer does to other racers, and what a burger does to it: the
// sideways swipe that the player's flicks and touchpad strokes and the AI's
// dodges use, and the burger hit with its recovery.
#include "objects/CoinIntelligence.h"
#include "racer/Kitten.h"
#include "racer/PlayerAim.h"

namespace yr {

void Kitten::swipeCat(float amount) {
    // With a controller the player's stroke runs the other way round: the
    // touchpad's x and a flick's acceleration point opposite to a mouse drag.
    float k = 0.1f;
    if (!competitor)
        if (PlayerAim* a = aim(); a && a->aimsWithController()) k = -0.1f;
    if (Rigidbody* body = rigidbody.get()) body->addRelativeForce(Vector3(-1, 0, 0) * (amount * k));
    if (SoundLibrary* s = soundLib.get()) s->playCatSwipe();
}

// The burger has already knocked the racer up; a ghost feels nothing more.
void Kitten::hitWithBurger() {
    if (ghost) return;
    if (GameObject* tmpl = burgerExplodeVisuals.get())
        burgerExplosionOnHit = instantiate(*tmpl, transform().position(), Quaternion::identity()).ref();
    hitWithBurgerTime = time().timeSinceLevelLoad();
    // From the mass at set-up, so a second hit does not make it heavier still.
    if (Rigidbody* body = rigidbody.get()) body->mass = originalMass * kBurgerHitMassFactor;
    if (GameObject* s = soot.get()) s->setActive(true);
    if (Animator* a = anim.get()) {
        a->setLayerWeight(2, 0);
        a->setLayerWeight(5, 1);
    }
    if (SoundLibrary* s = soundLib.get()) s->playBurgerHitSound();
    // A burger landing after the end knocks no coin loose: the count is the
    // race's result.
    if (amountOfCoins > 0 && !raceOver()) dropCoin();
}

void Kitten::hitByBurgerFrom(const Ref<GameObject>& thrower) {
    lastBurgerFrom = thrower;
    hitWithBurger();
}

// One coin knocked loose, 3 units behind: the race cannot end on coins until
// somebody takes it again.
void Kitten::dropCoin() {
    showFace(kFaceShock);
    amountOfCoins -= 1;
    if (GameObject* spare = instaCoin.get()) {
        GameObject& coin = instantiate(*spare, transform().position(), transform().rotation());
        coin.setName("Coin");
        coin.transform().setPosition(coin.transform().position() - transform().forward() * kDroppedCoinBehind);
        coin.transform().setLocalEulerAngles(Vector3(-90, 0, 0));
        coin.setActive(true);
        instaCoinCopy = coin.ref();
        if (auto* c = coin.getComponent<CoinIntelligence>())
            if (GameObject* pop = c->appearPop.get()) pop->setActive(true);
    }
    if (Kitten* p = playersRacer()) p->coinsCollectedByAll -= 1;
    standingsCheck();
}

void Kitten::recoverFromBurgerWhenDue() {
    if (hitWithBurgerTime == -1 || time().timeSinceLevelLoad() - hitWithBurgerTime <= kBurgerHitSeconds) return;
    hitWithBurgerTime = -1;
    unBurger();
}

void Kitten::unBurger() {
    if (SoundLibrary* s = soundLib.get()) s->playCatSound();
    if (Rigidbody* body = rigidbody.get()) body->mass = originalMass;
    if (GameObject* s = soot.get()) s->setActive(false);
    if (Animator* a = anim.get()) a->setLayerWeight(5, 0);
    showFace(kFaceBlink);
}

}  // namespace yr

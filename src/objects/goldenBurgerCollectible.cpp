/*
 * Gives out the level's golden burger and remembers it by scene name in the preference store.
 * onStart swaps the model for the marker if 1 is already stored. A touch by the player or the yarn
 * writes 1 and then calls takeAway, which hides and retires the burger; a competitor's touch goes
 * straight to takeAway.
 */
#include "objects/goldenBurgerCollectible.h"

#include "game/StoredKeys.h"
#include "platform/storage/PreferenceStore.h"

namespace yr {

void goldenBurgerCollectible::onCreate() {
    model_ = getComponent<MeshRenderer>();
    trigger_ = getComponent<BoxCollider>();
    sound_ = getComponent<AudioSource>();
}

void goldenBurgerCollectible::onStart() {
    const std::string& scene = engine().scenes().activeScene().name;
    if (keys::goldenBurger(scene).read(prefs()) != 1) return;
    // Only the model is hidden; the trigger stays enabled, so a stored burger still reacts to
    // touch.
    if (MeshRenderer* m = model_.get()) m->setEnabled(false);
    show(collectedBurger, true);
}

void goldenBurgerCollectible::onTriggerEnter(Collider& other) {
    const GameObject& who = other.gameObject();
    if (who.compareTag("Player") || who.name() == "Yarn") {
        // Written at once: the store commits each write to disk before it
        // returns, so quitting straight after cannot lose the burger.
        keys::goldenBurger(engine().scenes().activeScene().name).write(prefs(), 1);
        takeAway();
    } else if (who.compareTag("Competitor")) {
        takeAway();
    }
}

void goldenBurgerCollectible::takeAway() {
    if (MeshRenderer* m = model_.get()) m->setEnabled(false);
    // Off at once, so the burger is not taken a second time during the 0.8 s before vanish
    // deactivates the object.
    if (BoxCollider* b = trigger_.get()) b->setEnabled(false);
    show(collectedBurger, false);
    if (AudioSource* s = sound_.get()) s->play();
    show(particlePop, true);
    startRoutine(vanish());
}

Routine goldenBurgerCollectible::vanish() {
    co_await waitSeconds(kVanishSeconds);
    gameObject().setActive(false);
}

}  // namespace yr

#pragma once
// The golden burger of a level: a bonus that the player's racer, or the yarn
// while drawing, stores for good under the level's scene name. A competitor
// that gets there first takes it away for this visit without storing it.
// Once stored, later visits show the collectedBurger marker in its place;
// the burger stays collectable, and collecting it again changes nothing
// stored.
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace yr {

class goldenBurgerCollectible : public Component {
    YR_COMPONENT(goldenBurgerCollectible)
public:
    Ref<GameObject> collectedBurger;  // author: marker of a burger stored in an earlier visit
    Ref<GameObject> particlePop;      // author: shown when it is collected

    static void reflect(Fields<goldenBurgerCollectible>& f) {
        f.add("collectedBurger", &goldenBurgerCollectible::collectedBurger)  // author
            .add("particlePop", &goldenBurgerCollectible::particlePop);  // author
    }

    void onCreate() override;
    void onStart() override;
    void onTriggerEnter(Collider& other) override;

    static constexpr float kVanishSeconds = 0.8f;  // game time from collection to deactivation

private:
    void takeAway();
    Routine vanish();
    Ref<MeshRenderer> model_;
    Ref<BoxCollider> trigger_;
    Ref<AudioSource> sound_;
};

}  // namespace yr

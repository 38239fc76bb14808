#pragma once
// A coin of the race, which is also a star crystal of the drawing. The coin
// only knows how to vanish: the racer that drives through it counts it and
// calls selfDestruct. A collected coin stays in the scene, inactive, so a
// search for coins no longer finds it but nothing that points at it breaks.
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace yr {

class CoinIntelligence : public Component {
    YR_COMPONENT(CoinIntelligence)
public:
    Ref<GameObject> visuals;      // author: the visible model
    Ref<GameObject> appearPop;    // author: shown when a knocked-loose coin lands on the track
    Ref<GameObject> particlePop;  // author: shown when the coin is collected
    bool destroyForRealz = false;        // collected
    float timestampForDestruction = 0;   // level time of the collection, s

    static void reflect(Fields<CoinIntelligence>& f) {
        f.add("visuals", &CoinIntelligence::visuals)  // author
            .add("appearPop", &CoinIntelligence::appearPop)  // author
            .add("particlePop", &CoinIntelligence::particlePop);  // author
    }

    void onCreate() override;
    void onStart() override;

    // Sound, pop, model hidden, collider off at once (no second racer gets
    // it), the object deactivated kVanishSeconds later.
    void selfDestruct();

    static constexpr float kVanishSeconds = 0.5f;  // game time between collection and deactivation

private:
    Routine deactivateWhenThePopIsOver();
    Ref<AudioSource> sound_;
    Ref<Collider> trigger_;
};

}  // namespace yr

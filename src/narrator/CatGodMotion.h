#pragma once
// The menu's floating Rad Ivo: the typed speech of TalkEngine with two
// scripted sequences, no face of its own, and a bob up and down on the game
// clock (the time since the game started, which stands still while paused).
// Its own mesh renderer is switched off when it starts.
#include "narrator/TalkEngine.h"

namespace yr {

class CatGodMotion : public TalkEngine {
    YR_COMPONENT(CatGodMotion)
public:
    Vector3 originalPosition;                 // where it started
    float amountOfBob = 0, speedOfBob = 0;    // author; units and units a second
    Ref<GameObject> catGodVideo;              // author; kept for the scene, not played

    static void reflect(Fields<CatGodMotion>& f);

    void onStart() override;
    void onFrame() override;
};

}  // namespace yr

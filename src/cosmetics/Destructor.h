#pragma once
// Timed removal for effects and pop-ups made from templates: the copy faces
// the way the main camera looks (so flat pictures read from the player's
// seat) and destroys its object once `timeSet` seconds of level time have
// passed since it started. Particle effects set `particle`: they are round
// and keep their own heading.
//
// The camera is looked up once, when the copy starts; a copy that starts
// without a main camera, or outlives it, stops turning but still goes on
// time. Paused time (time scale 0) does not count.
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace yr {

class Destructor : public Component {
    YR_COMPONENT(Destructor)
public:
    float timeSet = 2.0f;   // author; seconds of level time it lives
    bool particle = false;  // author; keeps its own rotation
    float timeStamp = -1;   // level time at start

    static void reflect(Fields<Destructor>& f) {
        f.add("timeSet", &Destructor::timeSet).add("particle", &Destructor::particle);
    }

    void onStart() override;
    void onFrame() override;

private:
    Ref<Camera> camera_;
};

}  // namespace yr

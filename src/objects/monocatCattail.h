#pragma once
// A slick patch. Every racer that runs into it spins; once its time is up it
// shrinks a little every rendered frame and goes when it is a fifth of its
// width.
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"

namespace yr {

class monocatCattail : public Component {
    YR_COMPONENT(monocatCattail)
public:
    float timer = 0;         // author; seconds after start before it shrinks
    float timeHit = 0;       // level time at start
    bool triggered = false;  // shrinking

    static void reflect(Fields<monocatCattail>& f) { f.add("timer", &monocatCattail::timer); }
    void onStart() override;
    void onFrame() override;
    void onCollisionBegin(const Collision& collision) override;
    // One step of shrinking; the patch goes once its x scale is under kGoneBelow.
    void scaleDown();

    static constexpr float kShrink = 0.995f;  // scale kept each frame
    static constexpr float kGoneBelow = 0.2f;
};

// Marks a slick's splash; it does nothing itself.
class slickSplash : public Component {
    YR_COMPONENT(slickSplash)
};

}  // namespace yr

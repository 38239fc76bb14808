#pragma once
// The dropped bottle. It tumbles up and backwards from the racer that let it
// go, and where it first touches the ground it leaves two slick patches, the
// second smaller, turned and a little apart, then breaks. Hitting a racer or
// a wall on the way does nothing: it tumbles on until it finds ground.
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"

namespace yr {

class monocatBottle : public Component {
    YR_COMPONENT(monocatBottle)
public:
    Ref<GameObject> Slick;  // author: template of a slick patch

    static void reflect(Fields<monocatBottle>& f) { f.add("Slick", &monocatBottle::Slick); }
    void onStart() override;
    void onCollisionBegin(const Collision& collision) override;

    static constexpr float kSpread = 0.8f;  // furthest the second patch lies from the first, in x and in z

private:
    bool landed_ = false;  // the first ground contact breaks it; a second in the same step does nothing
    void placePatch(const GameObject& tmpl, Vector3 at, bool second);
};

}  // namespace yr

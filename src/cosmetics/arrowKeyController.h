#pragma once
// A keyboard test drive: each arrow key held pushes the object's rigid body
// along a world axis with a force of 5, every frame (the push lands in the
// next physics step).
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace yr {

class arrowKeyController : public Component {
    YR_COMPONENT(arrowKeyController)
public:
    static constexpr float kForce = 5;

    void onCreate() override;
    void onFrame() override;

private:
    Ref<Rigidbody> body_;
};

}  // namespace yr

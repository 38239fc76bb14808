#pragma once
// Puffs a model up and back through its first blend shape. Nothing in the
// game calls it; animation and interface events do.
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace yr {

class ModelController : public Component {
    YR_COMPONENT(ModelController)
public:
    static constexpr float kFat = 100;  // blend-shape weight
    static constexpr float kSkinny = 0;

    void onCreate() override;
    void makeFat();
    void makeSkinny();

private:
    Ref<MeshRenderer> renderer_;  // the model on this object, found once
};

}  // namespace yr

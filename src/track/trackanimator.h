#pragma once
// Scrolls the texture of its object's renderer a fixed step every frame, so
// a track decoration seems to flow.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"

namespace yr {

class trackanimator : public Component {
    YR_COMPONENT(trackanimator)
public:
    std::shared_ptr<Material> trackmat;  // the renderer's material, an instance of its own
    float offset1 = 0;

    void onStart() override;
    void onFrame() override;

    static constexpr float kStep = 0.01f;  // per frame, not per second
};

}  // namespace yr

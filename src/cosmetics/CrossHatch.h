#pragma once
// A pen-hatched look for the whole view: while enabled on a camera, the
// finished image goes to the screen through `material` (a material with an
// image-effect shader, such as content/materials/CrossHatch.json).
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"

namespace yr {

class CrossHatch : public Component {
    YR_COMPONENT(CrossHatch)
public:
    std::shared_ptr<Material> material;  // author

    static void reflect(Fields<CrossHatch>& f) { f.add("material", &CrossHatch::material); }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace yr

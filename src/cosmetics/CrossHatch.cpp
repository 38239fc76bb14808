#include "cosmetics/CrossHatch.h"

namespace yr {

void CrossHatch::onEnable() {
    if (auto* cam = getComponent<Camera>()) cam->imageEffect = material;
}

void CrossHatch::onDisable() {
    // Leave an effect someone else put there since.
    if (auto* cam = getComponent<Camera>(); cam && cam->imageEffect == material) cam->imageEffect = nullptr;
}

}  // namespace yr

#include "app/Registration.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/RenderAssets.h"

namespace yr::app {

void registerComponents() {
    registerRenderComponents();
}

}  // namespace yr::app

#include "app/Registration.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/Camera.h"

namespace yr::app {

void registerComponents() {
    auto& r = ComponentRegistry::global();
    r.add<Camera>();
}

}  // namespace yr::app

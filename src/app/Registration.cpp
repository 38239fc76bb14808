#include "app/Registration.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace yr::app {

void registerComponents() {
    auto& r = ComponentRegistry::global();
    r.add<Camera>();
    physics::registerComponents(r);
}

}  // namespace yr::app

#include "app/Platform.h"

#include "app/Registration.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdl/SdlEvents.h"

namespace yr::app {

void installPlatform(Engine& engine, const PlatformOptions& /*options*/) {
    registerComponents();
    engine.ensureSystem<SdlEvents>();
    engine.ensureSystem<PhysicsWorld>();
}

}  // namespace yr::app

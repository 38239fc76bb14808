#include "app/Platform.h"

#include "app/Registration.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/vr/VrRuntime.h"

namespace yr::app {

void installPlatform(Engine& engine, const PlatformOptions& options) {
    registerComponents();
    engine.ensureSystem<SdlEvents>();
    engine.ensureSystem<Input>();
    engine.ensureSystem<ScreenOverlay>();
    VrRuntime* vr = engine.system<VrRuntime>();
    if (!vr) vr = &engine.addSystem<VrRuntime>(options.headless);
    vr->setBackend(makeControllerBackend(options.controller, options.headless, options.script));
}

}  // namespace yr::app

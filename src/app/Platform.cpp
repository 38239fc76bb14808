#include "app/Platform.h"

#include "app/Registration.h"
#include "platform/core/Log.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/sdl/SdlEvents.h"

namespace yr::app {

bool installPlatform(Engine& engine, const PlatformOptions& options) {
    registerComponents();
    engine.ensureSystem<SdlEvents>();
    installRenderAssets(engine);
    if (options.draw && !engine.system<GlRenderSystem>()) {
        GlRenderOptions gl;
        gl.window = !options.headless;
        std::string error;
        if (!GlRenderSystem::install(engine, gl, &error)) {
            Log::error((gl.window ? "could not open the game window: " : "could not draw offscreen: ") + error);
            return false;
        }
    }
    return true;
}

}  // namespace yr::app

#include "flow/LoadSettings.h"

#include "flow/FirstRunQuality.h"
#include "flow/introjump.h"
#include "platform/core/Log.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/vr/VrRuntime.h"

namespace yr {

void LoadSettings::onStart() {
    VrRuntime& vr = VrRuntime::of(engine());
    vr.setGpuLevel(kGpuLevel);
    vr.setCpuLevel(kCpuLevel);
    // Which preset fits depends on what draws. A run that draws nothing
    // cannot tell, and leaves the choice to the first run that does.
    const GlRenderSystem* gfx = engine().system<GlRenderSystem>();
    if (gfx)
        keys::applyFirstRunQuality(prefs(), gfx->rendererName());
    else
        Log::info("graphics: nothing draws, so the preset is left to the first run that does");
    vr.setRenderScale(keys::sceneQuality(prefs(), gfx ? gfx->rendererName() : std::string(), kRenderScale, 0).renderScale);
    initGame();
}

void LoadSettings::initGame() {
    if (auto* jump = getComponent<introjump>()) jump->setEnabled(true);
}

}  // namespace yr

/*
 * Sets render scale, anti-aliasing and processor levels once, when the scene starts, passing its
 * own constants through sceneQuality first.
 */
#include "flow/throttlingForLevels.h"

#include "flow/FirstRunQuality.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/vr/VrRuntime.h"

namespace yr {

void throttlingForLevels::onStart() {
    VrRuntime& vr = VrRuntime::of(engine());
    const GlRenderSystem* gfx = engine().system<GlRenderSystem>();
    // Without a render system the renderer name is empty, and sceneQuality still supplies a
    // preset.
    const keys::QualityPreset q =
        keys::sceneQuality(prefs(), gfx ? gfx->rendererName() : std::string(), kRenderScale, kAntiAliasing);
    vr.setRenderScale(q.renderScale);
    if (Camera* c = Camera::main(engine())) {
        c->renderScale = q.renderScale;
        c->antiAliasing = q.antiAliasing;
    }
    vr.setGpuLevel(kGpuLevel);
    vr.setCpuLevel(kCpuLevel);
}

}  // namespace yr

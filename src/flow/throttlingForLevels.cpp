#include "flow/throttlingForLevels.h"

#include "platform/render/Camera.h"
#include "platform/vr/VrRuntime.h"

namespace yr {

void throttlingForLevels::onStart() {
    VrRuntime& vr = VrRuntime::of(engine());
    vr.setRenderScale(kRenderScale);
    if (Camera* c = Camera::main(engine())) {
        c->renderScale = kRenderScale;
        c->antiAliasing = kAntiAliasing;
    }
    vr.setGpuLevel(kGpuLevel);
    vr.setCpuLevel(kCpuLevel);
}

}  // namespace yr

#include "cosmetics/HudFit.h"

#include <algorithm>

namespace yr {

float HudFit::scaleFor(float aspect, float reference) {
    if (!(aspect > 0) || !(reference > 0)) return 1;
    return std::min(1.0f, aspect / reference);
}

void HudFit::onStart() { fit(); }

// Only when the window changed shape (F11, a resize), so a steady frame costs a compare.
void HudFit::onFrame() { fit(); }

void HudFit::fit() {
    const Screen& screen = engine().screen();
    if (screen.width <= 0 || screen.height <= 0) return;
    const float aspect = float(screen.width) / float(screen.height);
    if (aspect == applied_) return;
    applied_ = aspect;
    const float s = scaleFor(aspect, referenceAspect);
    transform().setLocalScale(Vector3(s, s, 1));
}

}  // namespace yr

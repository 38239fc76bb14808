#include "track/trackanimator.h"

#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

namespace yr {

namespace {
// The material as this renderer's own, so scrolling it moves no other.
std::shared_ptr<Material> ownCopy(std::shared_ptr<Material>& slot) {
    slot = slot ? slot->instance() : std::make_shared<Material>();
    return slot;
}
}  // namespace

void trackanimator::onStart() {
    if (auto* mesh = getComponent<MeshRenderer>())
        trackmat = ownCopy(mesh->sharedMaterial);
    else if (auto* line = getComponent<LineRenderer>())
        trackmat = ownCopy(line->material);
    offset1 = 0;
}

void trackanimator::onFrame() {
    if (!trackmat) return;
    offset1 += kStep;
    trackmat->mainTextureOffset = Vector2(0, offset1);
}

}  // namespace yr

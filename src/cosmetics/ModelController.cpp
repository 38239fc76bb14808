/*
 * Sets blend shape 0 to one end of its range through the renderer fetched at creation; without a
 * renderer the calls do nothing.
 */
#include "cosmetics/ModelController.h"

namespace yr {

void ModelController::onCreate() { renderer_ = getComponent<MeshRenderer>(); }

void ModelController::makeFat() {
    if (MeshRenderer* r = renderer_.get()) r->setBlendShapeWeight(0, kFat);
}

void ModelController::makeSkinny() {
    if (MeshRenderer* r = renderer_.get()) r->setBlendShapeWeight(0, kSkinny);
}

}  // namespace yr

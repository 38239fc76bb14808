/*
 * Holds named parameters, layer weights and a state clock; `onFrame` moves the clock on, and
 * nothing here ends or loops a state.
 */
#include "platform/render/Animator.h"

#include <algorithm>

namespace yr {

float Animator::getFloat(std::string_view name) const {
    // The maps compare with `std::less<>`, so a lookup builds no temporary string.
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::getBool(std::string_view name) const {
    auto it = flags_.find(name);
    return it != flags_.end() && it->second;
}

bool Animator::hasParameter(std::string_view name) const {
    return floats_.find(name) != floats_.end() || flags_.find(name) != flags_.end();
}

void Animator::setLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= kMaxLayers) return;
    // Setting layer 3 on a one-entry list makes four entries, with layers 1 and 2 at 0.
    if (size_t(layer) >= layerWeights.size()) layerWeights.resize(size_t(layer) + 1, 0.0f);
    layerWeights[size_t(layer)] = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::getLayerWeight(int layer) const {
    if (layer < 0 || size_t(layer) >= layerWeights.size()) return 0.0f;
    return layerWeights[size_t(layer)];
}

void Animator::play(int stateHash, int layer, float normalizedTime) {
    stateHash_ = stateHash;
    stateLayer_ = layer;
    stateTime_ = std::max(0.0f, normalizedTime);
}

void Animator::onFrame() { stateTime_ += time().deltaTime() * speed; }

}  // namespace yr

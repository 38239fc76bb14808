#pragma once
// Animation state as data: named float and flag parameters, one weight per
// layer, and the state last asked to play with its running time. Model
// components read these each frame to pose their parts.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace yr {

class Animator : public Component {
    YR_COMPONENT(Animator)
public:
    static constexpr int kMaxLayers = 32;

    // Layer weights from layer 0; layer 0 is the base and starts at 1.
    std::vector<float> layerWeights{1.0f};
    float speed = 1.0f;  // how fast stateTime runs

    static void reflect(Fields<Animator>& f) {
        f.add("layerWeights", &Animator::layerWeights).add("speed", &Animator::speed);
    }

    void setFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool value) { flags_[std::string(name)] = value; }
    bool getBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // Weights are kept in 0..1; layers beyond the list read 0 and grow it
    // when set. Layers outside 0..31 are ignored.
    void setLayerWeight(int layer, float weight);
    float getLayerWeight(int layer) const;
    int layerCount() const { return int(layerWeights.size()); }

    // Starts a state from `normalizedTime` (0 = its beginning); -1 for the
    // layer means every layer.
    void play(int stateHash, int layer = -1, float normalizedTime = 0);
    int stateHash() const { return stateHash_; }
    int stateLayer() const { return stateLayer_; }
    // Seconds of scaled time since the state started, times `speed`.
    float stateTime() const { return stateTime_; }

    void onFrame() override;

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, bool, std::less<>> flags_;
    int stateHash_ = 0;
    int stateLayer_ = -1;
    float stateTime_ = 0;
};

}  // namespace yr

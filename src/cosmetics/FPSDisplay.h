#pragma once
// The frame-time readout: a smoothed frame time written into a 3D label as
// "16.7 ms (60 fps)". F3 shows and hides the label (hidden at first, and
// kept as the player left it through every level of the run); while the
// component is in the scene the F1 help lists the key.
//
// The smoothing follows the real frame time, not the scaled one: paused, the
// game still draws frames, and a readout falling to 0 ms would say nothing.
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Text3D.h"

namespace yr {

class FPSDisplay : public Component {
    YR_COMPONENT(FPSDisplay)
public:
    float deltaTime = 0;  // seconds, smoothed frame time
    Ref<Text3D> FPSText;  // author; its object is what F3 shows and hides

    static constexpr float kSmoothing = 0.1f;  // share of each new frame time
    static constexpr const char* kHelpLine = "F3: frame time (ms, fps)";

    static void reflect(Fields<FPSDisplay>& f) { f.add("FPSText", &FPSDisplay::FPSText); }

    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

    // "{ms:0.0} ms ({fps:0.} fps)", halves rounded away from zero.
    static std::string format(float deltaTime);

private:
    bool helpAdded_ = false;
};

}  // namespace yr

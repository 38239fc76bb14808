#pragma once
// Keyboard and mouse standing in for the headset.
//
// Controller mode: a connected right-hand controller. It points along the ray
// from the main camera through the mouse cursor, so pointing is moving the
// mouse. Left button: primary button. Space or right button: trigger. A / D
// (or Q / E): roll left / right, easing out to 45 degrees while held and back
// to level when let go. Z / X: a one-frame sideways flick. Left / right
// arrow: a swipe across the touchpad; F: a tap on it. Escape or Backspace:
// back.
//
// Head mode (no controller): both hands disconnected, so the head's gaze is
// the pointer; the mouse turns the head. Controller mode works the same way
// while the scene aims by the gaze alone (the shooting practice), so the
// mouse aims the sight there too.
#include "platform/vr/ControllerBackend.h"

namespace yr {

class DesktopController : public ControllerBackend {
public:
    enum class Mode { Controller, Head };

    static constexpr float kRollLimit = 45.0f;           // degrees
    static constexpr float kFlickAcceleration = 25.0f;   // m/s², sideways
    static constexpr float kSwipeHalfWidth = 0.125f;     // touchpad units each side of the middle
    static constexpr float kLookDegreesPerPixel = 0.2f;
    static constexpr float kLookPitchLimit = 85.0f;

    explicit DesktopController(Mode mode = Mode::Controller) : mode_(mode) {}

    Mode mode() const { return mode_; }
    std::string describe() const override;
    void sample(const SampleContext& ctx, ControllerFrame& out) override;
    std::vector<std::string> helpLines() const override;
    bool marksGaze() const override { return looking(); }
    ControlsFamily family() const override {
        return mode_ == Mode::Head ? ControlsFamily::Gaze : ControlsFamily::Desktop;
    }

    float roll() const { return roll_; }

private:
    bool looking() const { return mode_ == Mode::Head || gazeOnly_; }
    void sampleController(const SampleContext& ctx, HandState& hand);
    void sampleHead(const SampleContext& ctx, ControllerFrame& out);
    void captureMouse(const SampleContext& ctx);

    Mode mode_;
    ButtonState primary_, trigger_, back_, touch_;
    float roll_ = 0;
    int swipeStep_ = 0;  // frames into a swipe; 0 when none
    float swipeDir_ = 0;
    float yaw_ = 0, pitch_ = 0;
    bool triedCapture_ = false, mouseCaptured_ = false;
    bool gazeOnly_ = false;  // controller mode, standing in for the head for a scene that aims by the gaze
};

}  // namespace yr

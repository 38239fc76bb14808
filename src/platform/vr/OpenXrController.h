#pragma once
// Playing in a headset: the controls come from the headset's controllers and
// the head, and every frame is drawn once for each eye.
//
// The backend samples the OpenXR session at the start of each frame (events,
// the frame's wait and begin, the controls, the poses); the frame system
// (OpenXrFrames, at the render hook) draws both eyes into the session's
// images and ends the frame. Poses are in the LOCAL space, whose origin is
// the head at the start, laid onto the camera's own pose in the rig: the
// head moves the camera, each hand's aim pose moves its anchor.
//
// The back button: a press is the game's back (the pause menu), given when
// the button comes up again; held for kRecentreHold it recentres the view
// instead (the view's origin moves to the head), and the game sees nothing.
//
// The session's life:
// - focus lost (the runtime's own menu, another app) pauses the game as the
//   back button does, unless it is paused already; the controls let go and
//   the hands stay where they were until the focus comes back;
// - the runtime stopping the session ends the run (the engine is asked to
//   quit);
// - the session or the runtime going away hands the game to the desktop
//   controls, with one log line.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/vr/ControllerBackend.h"
#include "platform/vr/OpenXrSession.h"

namespace yr {

class OpenXrController : public ControllerBackend {
public:
    // Trigger click points, with slack so a resting finger does not click.
    static constexpr float kTriggerOn = 0.55f, kTriggerOff = 0.45f;
    // Seconds the back button is held to recentre the view.
    static constexpr float kRecentreHold = 0.8f;

    // Opens the headset on the engine's GL context (the drawing system must
    // be installed) and adds the frame system. nullptr and `why` when there
    // is no runtime, no headset, or the session cannot be had. `fallback`
    // takes over if the headset goes away later.
    static std::unique_ptr<OpenXrController> connect(Engine& engine, std::unique_ptr<ControllerBackend> fallback,
                                                     std::string& why,
                                                     const std::string& bindingsPath = defaultXrBindingsPath());
    ~OpenXrController() override;

    std::string describe() const override;
    void sample(const SampleContext& ctx, ControllerFrame& out) override;
    void sceneLoaded(Engine& engine) override;
    std::vector<std::string> helpLines() const override;
    bool marksGaze() const override;
    ControlsFamily family() const override {
        return session_ || !fallback_ ? ControlsFamily::Headset : fallback_->family();
    }

    HeadsetEyes eyes() const override;

    // Still playing in the headset (not fallen back).
    bool inHeadset() const { return session_ != nullptr; }
    OpenXrSession* session() const { return session_.get(); }

private:
    OpenXrController(std::shared_ptr<OpenXrSession> session, std::unique_ptr<ControllerBackend> fallback);
    void fallBack(const SampleContext& ctx, ControllerFrame& out);
    void readHand(int h, HandState& out, float dt);
    // The game's back button from the hand's: a click when a short press
    // ends; a long one recentres.
    void readBack(int h, bool down, float dt);

    std::shared_ptr<OpenXrSession> session_;
    std::unique_ptr<ControllerBackend> fallback_;
    bool focused_ = false;
    ButtonState trigger_[2], primary_[2], back_[2], touch_[2];
    float backHeld_[2] = {0, 0};  // seconds the hand's back button has been down
    bool backDown_[2] = {false, false};
    Vector3 lastVelocity_[2];
    bool haveVelocity_[2] = {false, false};
    HandState held_[2];  // the hands as last seen with the focus
};

// Draws each headset frame into the eyes and hands it to the runtime, at
// the render hook before the window's own drawing (which then shows the
// left eye). Also passes the game's CPU and GPU levels to the runtime.
class OpenXrFrames : public EngineSystem {
public:
    explicit OpenXrFrames(std::weak_ptr<OpenXrSession> session) : session_(std::move(session)) {}
    void setSession(std::weak_ptr<OpenXrSession> session) { session_ = std::move(session); }
    int order() const override { return 45; }
    void render(Engine& engine) override;

    // Frames handed to the runtime with both eyes drawn.
    long framesSubmitted() const { return submitted_; }

private:
    std::weak_ptr<OpenXrSession> session_;
    long submitted_ = 0;
};

}  // namespace yr

#pragma once
// The headset runtime: the two hand-held controllers, the head, and the
// headset settings (performance levels, render scale, the quit dialog).
//
// At the start of every frame, before any component hook, it samples its
// backend, writes each connected hand's pose into the scene's hand anchors
// ("RightHandAnchor", "LeftHandAnchor", children of the camera rig) so that
// the roll reads as the anchor's local z angle, turns the main camera when
// the backend moves the head, and hands the controllers' primary and back
// buttons to the input snapshot as pointer button 0 and the escape key.
//
// In a headset the head and the hands go under a level tracking space on the
// rig (TrackingSpace.h), which follows the rig's place and heading again
// just before the frame is drawn, so the game's tilt of the rig never tilts
// the world. Before drawing it also sets the main camera's veil: the comfort
// vignette and the fade of a cut (Comfort.h).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/vr/ControllerBackend.h"
#include "platform/vr/Comfort.h"
#include "platform/vr/HandState.h"
#include "platform/vr/TrackingSpace.h"
#include "platform/render/Camera.h"

namespace yr {

class VrRuntime : public EngineSystem {
public:
    // headless: no window to show dialogs in; the quit dialog is only
    // recorded.
    explicit VrRuntime(bool headless = true);
    ~VrRuntime() override;

    // The engine's runtime; installed (with no controller) on first use when
    // the platform set-up has not done it already.
    static VrRuntime& of(Engine& engine);

    // After the input snapshot (-100), before everything else.
    int order() const override { return -90; }
    void beginFrame(Engine& engine) override;
    // Before the drawing systems, after the game has moved the rig.
    void render(Engine& engine) override;
    void sceneLoaded(Engine& engine) override;

    // --- Controllers ---------------------------------------------------------
    const HandState& hand(Hand h) const { return hands_[int(h)]; }
    bool connected(Hand h) const { return hands_[int(h)].connected; }
    // The scene's anchor object of the hand, if it has one.
    GameObject* handAnchor(Hand h) const { return anchors_[int(h)].get(); }
    // The rig named "CameraRig", if the scene has one.
    GameObject* cameraRig(Engine& engine) const { return engine.find(kCameraRigName); }

    // Where a pointer ray starts and which way it points, by the rule every
    // menu and level uses: the right controller's anchor when it is
    // connected, else the left one's, else the head (the main camera).
    struct PointerSource {
        Transform* transform = nullptr;
        bool controller = false;
    };
    PointerSource pointerSource(Engine& engine) const;

    // This frame's controller state exactly as the backend gave it, before
    // dialogs or disconnection hid any of it: what a replay records.
    const ControllerFrame& sampledFrame() const { return sampled_; }

    // A scene that aims by the gaze alone (the shooting practice) says so
    // while it runs; the backend then turns the head where it can (the
    // desktop's mouse). Each add is matched by one remove.
    void addGazeAim() { ++gazeAims_; }
    void removeGazeAim() { gazeAims_ = gazeAims_ > 0 ? gazeAims_ - 1 : 0; }
    bool gazeAimed() const { return gazeAims_ > 0; }

    void setBackend(std::unique_ptr<ControllerBackend> backend);
    ControllerBackend* backend() const { return backend_.get(); }
    template <class T>
    T* backendAs() const {
        return dynamic_cast<T*>(backend_.get());
    }

    // Whether this frame's poses are a headset's, laid in a level tracking
    // space (ControllerFrame::levelled).
    bool levelsView() const { return levelled_; }
    // That space: where the head's origin is in the world.
    const TrackingSpace& trackingSpace() const { return tracking_; }
    // The headset's eyes relative to the head, while one plays and has
    // reported them (nothing known on a desktop).
    HeadsetEyes eyes() const { return backend_ ? backend_->eyes() : HeadsetEyes{}; }

    // --- Comfort ---------------------------------------------------------------
    // The preference key the game keeps the comfort vignette setting under
    // (VignetteSetting values). It is read every frame, so a change from
    // any menu counts at once. Without a key the setting is the default.
    void setVignetteKey(std::string key) { vignetteKey_ = std::move(key); }
    const std::string& vignetteKey() const { return vignetteKey_; }
    VignetteSetting vignetteStored(Engine& engine) const;
    // The default made definite: light in a headset, off on a desktop.
    VignetteSetting vignetteInForce(Engine& engine) const;
    // Stores the next setting (off, light, strong) and says so in a notice.
    // F4 does it.
    void cycleVignette(Engine& engine);
    // The measures behind the main camera's veil.
    const ComfortView& comfort() const { return comfort_; }

    // --- Headset settings ----------------------------------------------------
    int cpuLevel() const { return cpuLevel_; }
    int gpuLevel() const { return gpuLevel_; }
    void setCpuLevel(int level) { cpuLevel_ = level; }
    void setGpuLevel(int level) { gpuLevel_ = level; }
    // Eye-buffer scale: the renderer draws the 3D image at this fraction (or
    // multiple) of the window size.
    float renderScale() const { return renderScale_; }
    // A scale that is not a positive number is logged and ignored.
    void setRenderScale(float scale);

    // The system's confirm-quit dialog: a small "quit?" prompt over the game
    // that takes the input until it is answered. Headless it is only
    // recorded.
    void showConfirmQuit();
    // Whether the dialog only counts (headless) or opens; a replay takes the
    // recorded run's way, which the game's state depends on.
    void setHeadless(bool headless) { headless_ = headless; }
    int confirmQuitRequests() const { return quitRequests_; }
    bool quitPromptOpen() const { return quitPromptOpen_; }

    // The control help (F1): in the lower left, sized with the window, and
    // never higher than this share of it from the bottom, so the level's
    // banner and counter at the top stay in view.
    static constexpr float kHelpHeightShare = 0.7f;
    bool helpShown() const { return helpShown_; }
    void setHelpShown(bool shown) { helpShown_ = shown; }
    // Keys the game adds while something of it is in the scene (a level's
    // diagnostics), listed after the controller's. Each add is matched by one
    // remove; a line added twice shows once.
    void addHelpLine(const std::string& line);
    void removeHelpLine(const std::string& line);
    std::vector<std::string> helpLines() const;
    // The controls the game's instructions should name (the headset's
    // without a backend).
    ControlsFamily controlsFamily() const { return backend_ ? backend_->family() : ControlsFamily::Headset; }

private:
    // Buttons kept from the game until they are let go (they were held when
    // a dialog took the input).
    struct HandSwallow {
        bool trigger = false, primary = false, back = false, touch = false;
    };

    void findSceneObjects(Engine& engine);
    void answerQuitPrompt(Engine& engine, Input& input, const ControllerFrame& frame);
    void writeAnchors();
    void writeHead(const ControllerFrame& frame);
    // Puts the camera and the anchors into the tracking space in a headset,
    // and back when the headset goes.
    void track(Engine& engine);
    void setVeil(Engine& engine);
    void feedInput(Input& input);
    void queueOverlay(Engine& engine);

    bool headless_;
    Engine* engine_ = nullptr;
    Input fallbackInput_;  // when the engine has no input system
    std::unique_ptr<ControllerBackend> backend_;
    HandState hands_[2];
    ControllerFrame sampled_;
    HandSwallow swallow_[2];
    Ref<GameObject> anchors_[2];
    Ref<Camera> camera_;
    Quaternion cameraBase_;  // the camera's own local rotation, under the head turn
    Vector3 cameraBasePosition_;  // and its own local position, under the head movement
    bool levelled_ = false;
    TrackingSpace tracking_;
    ComfortView comfort_;
    std::string vignetteKey_;

    int cpuLevel_ = 0;
    int gpuLevel_ = 0;
    float renderScale_ = 1.0f;
    int quitRequests_ = 0;
    bool quitPromptOpen_ = false;
    bool helpShown_ = false;
    bool helpEverShown_ = false;
    int gazeAims_ = 0;
    std::vector<std::pair<std::string, int>> gameHelp_;  // line and how many added it
};

}  // namespace yr

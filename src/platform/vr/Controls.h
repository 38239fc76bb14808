#pragma once
// Choosing where the controls come from: the command line's
// "--controller desktop|gamepad|none|vr|script:FILE", and the default, which
// is a headset when an OpenXR runtime has one, else a gamepad when one is
// plugged in, else the keyboard and mouse (headless: no controller). The
// headset itself is connected by the platform set-up (it needs the GL
// context); here a headset choice stands for its fallback.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vr/ControllerBackend.h"
#include "platform/vr/DesktopController.h"
#include "platform/vr/GamepadController.h"
#include "platform/vr/ScriptedController.h"

namespace yr {

enum class ControllerKind { Default, Desktop, Gamepad, None, Script, Vr };

struct ControllerChoice {
    ControllerKind kind = ControllerKind::Default;
    std::string scriptPath;  // for Script
};

// "desktop", "gamepad", "none", "vr" or "script:FILE"; nullopt and `error` else.
std::optional<ControllerChoice> parseControllerChoice(std::string_view text, std::string& error);

// The backend for a choice. A script comes ready read (the caller reports
// its faults); without one, Script falls back to no controller.
std::unique_ptr<ControllerBackend> makeControllerBackend(const ControllerChoice& choice, bool headless,
                                                         std::optional<ControllerScript> script = std::nullopt);

// The default with a window: a gamepad when one is plugged in, else the
// keyboard and mouse. A pad plugged in takes over when the next level loads;
// one pulled out hands back to the keyboard and mouse at once.
class AutoController : public ControllerBackend {
public:
    AutoController();

    bool usingGamepad() const { return usePad_; }
    std::string describe() const override;
    void sample(const SampleContext& ctx, ControllerFrame& out) override;
    void sceneLoaded(Engine& engine) override;
    std::vector<std::string> helpLines() const override;
    bool marksGaze() const override { return !usePad_ && desktop_.marksGaze(); }
    ControlsFamily family() const override { return usePad_ ? ControlsFamily::Gamepad : desktop_.family(); }

private:
    DesktopController desktop_;
    GamepadController gamepad_{false};
    bool usePad_ = false;
};

}  // namespace yr

/*
 * Turns the text of the controller option into a choice and the choice into a backend, and lets
 * the default backend switch between gamepad and desktop during play. AutoController owns both
 * devices and forwards to the one usePad_ selects. sceneLoaded can change that flag either way,
 * while sample can only clear it.
 */
#include "platform/vr/Controls.h"

#include "platform/core/Log.h"

namespace yr {

std::optional<ControllerChoice> parseControllerChoice(std::string_view text, std::string& error) {
    ControllerChoice c;
    if (text == "desktop") {
        c.kind = ControllerKind::Desktop;
    } else if (text == "gamepad") {
        c.kind = ControllerKind::Gamepad;
    } else if (text == "none") {
        c.kind = ControllerKind::None;
    } else if (text == "vr") {
        c.kind = ControllerKind::Vr;
    } else if (text.rfind("script:", 0) == 0 && text.size() > 7) {
        c.kind = ControllerKind::Script;
        c.scriptPath = std::string(text.substr(7));
    } else {
        error = "--controller needs desktop, gamepad, none, vr or script:FILE";
        return std::nullopt;
    }
    return c;
}

std::unique_ptr<ControllerBackend> makeControllerBackend(const ControllerChoice& choice, bool headless,
                                                         std::optional<ControllerScript> script) {
    switch (choice.kind) {
        case ControllerKind::Desktop: return std::make_unique<DesktopController>(DesktopController::Mode::Controller);
        case ControllerKind::Gamepad: return std::make_unique<GamepadController>();
        case ControllerKind::None: return std::make_unique<DesktopController>(DesktopController::Mode::Head);
        case ControllerKind::Script:
            if (script) return std::make_unique<ScriptedController>(std::move(*script));
            Log::error("no input script was read; playing without a controller");
            return std::make_unique<DesktopController>(DesktopController::Mode::Head);
        case ControllerKind::Vr:  // the headset's fallback: what the default would give
        case ControllerKind::Default: break;
    }
    if (headless) return std::make_unique<DesktopController>(DesktopController::Mode::Head);
    return std::make_unique<AutoController>();
}

// gamepad_ is declared before usePad_, so it is already built when asked here.
AutoController::AutoController() : usePad_(gamepad_.hasPad()) {}

std::string AutoController::describe() const { return usePad_ ? gamepad_.describe() : desktop_.describe(); }

void AutoController::sceneLoaded(Engine& engine) {
    // The gamepad hears of the level first, as that is when it may take up a new device; only then
    // is its answer compared with the flag.
    gamepad_.sceneLoaded(engine);
    if (gamepad_.hasPad() != usePad_) {
        usePad_ = gamepad_.hasPad();
        Log::info("controls: " + describe());
    }
}

void AutoController::sample(const SampleContext& ctx, ControllerFrame& out) {
    if (usePad_) {
        gamepad_.sample(ctx, out);
        // Asked after sampling, because sampling is what brings the pad's state up to date.
        if (gamepad_.hasPad()) return;
        usePad_ = false;  // pulled out: the keyboard and mouse take over now
        Log::info("controls: " + desktop_.describe());
        // Drops whatever the pad wrote, since the desktop fills in only part of a frame.
        out = ControllerFrame{};
    } else {
        // Keeps up with the pad's events so one plugged in is noticed.
        ControllerFrame unused;
        gamepad_.sample(ctx, unused);
    }
    desktop_.sample(ctx, out);
}

std::vector<std::string> AutoController::helpLines() const {
    if (usePad_) return gamepad_.helpLines();
    auto lines = desktop_.helpLines();
    lines.push_back("A gamepad plugged in takes over when the next level loads");
    lines.push_back("A VR headset: start its OpenXR runtime, then run yarnrace --controller vr");
    return lines;
}

}  // namespace yr

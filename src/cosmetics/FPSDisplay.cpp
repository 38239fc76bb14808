#include "cosmetics/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "platform/input/Input.h"
#include "platform/vr/VrRuntime.h"

namespace yr {

namespace {

// Whether the readout is up, kept for the whole run: a level loaded again
// (RESTART) or the next one shows it as the player left it.
struct ReadoutShown : EngineSystem {
    bool shown = false;
};

}  // namespace

void FPSDisplay::onStart() {
    if (Text3D* label = FPSText.get()) label->gameObject().setActive(engine().ensureSystem<ReadoutShown>().shown);
}

void FPSDisplay::onEnable() {
    if (auto* vr = engine().system<VrRuntime>()) {
        vr->addHelpLine(kHelpLine);
        helpAdded_ = true;
    }
}

void FPSDisplay::onDisable() {
    if (!helpAdded_) return;
    helpAdded_ = false;
    if (auto* vr = engine().system<VrRuntime>()) vr->removeHelpLine(kHelpLine);
}

std::string FPSDisplay::format(float dt) {
    // Worked in float, as the frame time is kept, so 0.4 s reads as 2.5 fps
    // and rounds up. A display that has seen no frame has no rate to show.
    const float ms = std::round(dt * 1000.0f * 10.0f) / 10.0f;
    const float fps = dt > 0 ? std::round(1.0f / dt) : 0.0f;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", double(ms), double(fps));
    return buffer;
}

void FPSDisplay::onFrame() {
    deltaTime += (time().unscaledDeltaTime() - deltaTime) * kSmoothing;
    Text3D* label = FPSText.get();
    if (!label) return;
    GameObject& shown = label->gameObject();
    if (Input::of(engine()).keyPressed(Key::F3)) {
        shown.setActive(!shown.activeSelf());
        engine().ensureSystem<ReadoutShown>().shown = shown.activeSelf();
    }
    if (shown.activeInHierarchy()) label->text = format(deltaTime);
}

}  // namespace yr

#include "platform/render/ScreenOverlay.h"

#include <algorithm>

#include "platform/storage/PreferenceStore.h"

namespace yr {

float ScreenOverlay::scaleFor(const Screen& screen) {
    return std::clamp(float(screen.height) / 720.0f, 0.5f, 1.5f);
}

void ScreenOverlay::notice(std::string text, float seconds) { notices_.push_back({std::move(text), seconds}); }

void ScreenOverlay::notice(Engine& engine, std::string text) {
    if (auto* overlay = engine.system<ScreenOverlay>()) overlay->notice(std::move(text));
}

void ScreenOverlay::beginFrame(Engine& engine) {
    const float dt = engine.time().unscaledDeltaTime();
    for (Notice& n : notices_) n.secondsLeft -= dt;
    std::erase_if(notices_, [](const Notice& n) { return n.secondsLeft <= 0; });
    const Screen& screen = engine.screen();
    const float k = scaleFor(screen), size = 18 * k, step = 26 * k;
    // In the lower right corner: clear of the control help in the lower left
    // and of the level's banner at the top.
    const float margin = 24 * k;
    float y = float(screen.height) - margin - size;
    for (auto it = notices_.rbegin(); it != notices_.rend(); ++it, y -= step)
        text({it->text, float(screen.width) - margin, y, size, Color::white(), Color{0.05f, 0.05f, 0.1f, 0.75f}, 1.0f});

    // For as long as it lasts: what is won now may be lost, and the player
    // should know before playing on.
    if (PreferenceStore* prefs = engine.prefsIfOpen(); prefs && !prefs->savesToFile())
        statuses_.push_back(unsavedText(*prefs));
    y = float(screen.height) - margin - size;
    for (auto it = statuses_.rbegin(); it != statuses_.rend(); ++it, y -= step)
        text({*it, float(screen.width) / 2, y, size, Color{1.0f, 0.85f, 0.3f, 1.0f}, Color{0.25f, 0.05f, 0.05f, 0.85f},
              0.5f});
    statuses_.clear();
}

std::string ScreenOverlay::unsavedText(const PreferenceStore& prefs) {
    return prefs.lockedByAnotherProgram()
               ? "Progress is not being saved: another program is using the save file. Trying again..."
               : "Progress is not being saved: the save file cannot be written. Trying again...";
}

}  // namespace yr

#pragma once
// The graphics preset of a first run. "IngameQuality" is 0 until something
// writes it; at start-up, once the renderer is known, the game writes the
// preset that fits it: `basic` on a graphics card, `retro` (half the render
// scale, no anti-aliasing) on a software renderer, which draws every pixel
// on the CPU and cannot keep the frame rate at full size with samples. A
// stored preset is the player's own choice and is never replaced.
#include <string>
#include <string_view>

#include "game/StoredKeys.h"
#include "platform/storage/PreferenceStore.h"

namespace yr::keys {

inline constexpr int kSoftwareFirstRunQuality = 1;  // `retro`

struct QualityChoice {
    int preset = 0;      // the value "IngameQuality" holds afterwards
    bool chosen = false; // written now (a first run) rather than kept
    std::string why;     // the log line that says which and why
};

// The first-run preset for a GL renderer name ("" when nothing draws).
int firstRunQuality(std::string_view rendererName);

// Writes the first-run preset when "IngameQuality" reads 0 and logs one line
// either way.
QualityChoice applyFirstRunQuality(PreferenceStore& prefs, std::string_view rendererName);

// What the scenes around the levels (the intro, the menu) draw with: sharper
// than a level, `scale` times the window and `samples` samples, as a
// graphics card affords. A software renderer cannot draw 2.25 times the
// pixels twice over at a frame rate, so there they draw as a level does,
// with the stored preset (the first-run one while none is stored).
QualityPreset sceneQuality(const PreferenceStore& prefs, std::string_view rendererName, float scale, int samples);

}  // namespace yr::keys

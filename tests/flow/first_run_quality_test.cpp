// The graphics preset of a first run follows the renderer; a stored preset is
// the player's and stays.
#include <gtest/gtest.h>

#include "flow/FirstRunQuality.h"
#include "game/StoredKeys.h"
#include "platform/core/Log.h"

using namespace yr;

namespace {

// Checks how the renderer's name and the stored preset together settle the graphics. One function
// maps a name to a preset, one writes that preset when none is stored and logs the outcome, and
// one works out the quality of a scene without writing. The tests that need a store open a new one
// in memory for each case, so no choice carries over.
TEST(FirstRunQuality, ASoftwareRendererStartsWithoutSamplesAtHalfScale) {
    struct Case {
        const char* renderer;
        int preset;
    };
    // The AMD row has LLVM in its name too, so that word alone must not count as software. An
    // empty name gets the ordinary preset.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", keys::kSoftwareFirstRunQuality},
        {"softpipe", keys::kSoftwareFirstRunQuality},
        {"Software Rasterizer", keys::kSoftwareFirstRunQuality},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", keys::kFirstRunQuality},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", keys::kFirstRunQuality},
        {"", keys::kFirstRunQuality},
    };
    for (const Case& c : cases) EXPECT_EQ(keys::firstRunQuality(c.renderer), c.preset) << c.renderer;
    const keys::QualityPreset retro = keys::qualityPreset(keys::kSoftwareFirstRunQuality);
    EXPECT_EQ(retro.antiAliasing, 0);
    EXPECT_EQ(retro.renderScale, 0.5f);
}

TEST(FirstRunQuality, OnlyAnUnsetPresetIsWrittenAndTheLogSaysWhich) {
    struct Case {
        int stored;  // 0: unset
        int after;
        bool chosen;
        const char* logged;
    };
    // The renderer is a software one in every row, yet a stored preset is kept. 9 has no name, so
    // the log shows its number, with scale 1 and 2 samples.
    const Case cases[] = {
        {0, keys::kSoftwareFirstRunQuality, true,
         "graphics: first run on \"llvmpipe (LLVM 15.0.6, 256 bits)\", a software renderer: preset retro (render scale "
         "0.5, no anti-aliasing)"},
        {4, 4, false, "graphics: preset basic (render scale 1, 2 samples), as stored"},
        {5, 5, false, "graphics: preset highroller (render scale 1.5, 2 samples), as stored"},
        {9, 9, false, "graphics: preset 9 (render scale 1, 2 samples), as stored"},
    };
    for (const Case& c : cases) {
        auto prefs = PreferenceStore::openInMemory();
        if (c.stored != 0) keys::IngameQuality.write(*prefs, c.stored);
        // The log outlives a case, and the check below wants exactly one line.
        Log::clear();
        const keys::QualityChoice got = keys::applyFirstRunQuality(*prefs, "llvmpipe (LLVM 15.0.6, 256 bits)");
        EXPECT_EQ(keys::IngameQuality.read(*prefs), c.after) << c.stored;
        EXPECT_EQ(got.preset, c.after) << c.stored;
        EXPECT_EQ(got.chosen, c.chosen) << c.stored;
        EXPECT_EQ(Log::lines(), std::vector<std::string>{c.logged}) << c.stored;
    }
}

TEST(FirstRunQuality, TheScenesAroundTheLevelsDrawSharpUnlessTheRendererIsSoftware) {
    struct Case {
        const char* renderer;
        int stored;
        float scale;
        int samples;
    };
    // On the AMD card the stored preset 1 has no say: the scale of 1.5 and 2 samples asked for are
    // used.
    const Case cases[] = {
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", 1, 1.5f, 2},
        {"", 0, 1.5f, 2},  // nothing draws: what is asked
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 3, 1.25f, 0},  // the stored preset, crisp
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 0, 0.5f, 0},   // none stored: the first run's, retro
    };
    for (const Case& c : cases) {
        auto prefs = PreferenceStore::openInMemory();
        if (c.stored) keys::IngameQuality.write(*prefs, c.stored);
        const keys::QualityPreset q = keys::sceneQuality(*prefs, c.renderer, 1.5f, 2);
        EXPECT_EQ(q.renderScale, c.scale) << c.renderer << " " << c.stored;
        EXPECT_EQ(q.antiAliasing, c.samples) << c.renderer << " " << c.stored;
        // For the rows with 0 this also shows that the first-run preset was used but not saved.
        EXPECT_EQ(keys::IngameQuality.read(*prefs), c.stored) << "only read";
    }
}

}  // namespace

// The comfort measures on their own: the heading a level view keeps, the
// vignette setting, and the veil that follows the view's turn rate and
// acceleration and fades a cut.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/vr/Comfort.h"

using namespace yr;

namespace {

constexpr float kDt = 1.0f / 72.0f;

// A view moved through `seconds` of 72 frames a second, placed by `at` at
// each physics step of 0.02 s (as the rig follows a rigid body), and turned
// by `heading` every frame. Returns the veil of every frame.
std::vector<ViewVeil> play(ComfortView& view, float seconds, const std::function<Vector3(float)>& at,
                           const std::function<float(float)>& heading, float reach = 1, bool fades = true,
                           float start = 0) {
    std::vector<ViewVeil> out;
    float physics = std::floor(start / 0.02f) * 0.02f;
    Vector3 placed = at(physics);
    for (float t = start + kDt; t <= start + seconds + 1e-4f; t += kDt) {
        while (physics + 0.02f <= t + 1e-6f) {
            physics += 0.02f;
            placed = at(physics);
        }
        out.push_back(view.update(placed, Quaternion::euler(0, heading(t), 0), kDt, reach, fades));
    }
    return out;
}

float maxVignette(const std::vector<ViewVeil>& veils, size_t from = 0) {
    float m = 0;
    for (size_t i = from; i < veils.size(); ++i) m = std::max(m, veils[i].vignette);
    return m;
}

}  // namespace

TEST(Comfort, ALevelledRotationKeepsOnlyTheHeadingItFacesAlongTheGround) {
    struct Case {
        Vector3 euler;  // pitch, yaw, roll
        float heading;
    } cases[] = {
        {{45, 180, 0}, 180},   // the drawing rig, looking down
        {{38, 70, 8}, 70},     // the chase camera, down at its racer and rolled
        {{0, -60, 25}, -60},   // rolled alone
        {{90, 30, 0}, 30},     // straight down: its top faces the heading
        {{-90, 30, 0}, 30},    // straight up: its bottom does
        {{170, 0, 0}, 180},    // over backwards: it faces behind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.euler);
        const Quaternion q = levelled(Quaternion::euler(c.euler));
        EXPECT_LT(Vector3::distance(q * Vector3::up(), Vector3::up()), 1e-4f) << "not level";
        EXPECT_LT(Quaternion::angle(q, Quaternion::euler(0, c.heading, 0)), 0.01f);
    }
}

TEST(Comfort, TheStoredSettingMeansOffLightOrStrongAndAbsentIsTheDefaultForWhatPlays) {
    struct Case {
        int stored;
        VignetteSetting setting, inHeadset, onDesktop;
    } cases[] = {
        {0, VignetteSetting::Default, VignetteSetting::Light, VignetteSetting::Off},
        {1, VignetteSetting::Off, VignetteSetting::Off, VignetteSetting::Off},
        {2, VignetteSetting::Light, VignetteSetting::Light, VignetteSetting::Light},
        {3, VignetteSetting::Strong, VignetteSetting::Strong, VignetteSetting::Strong},
        {4, VignetteSetting::Default, VignetteSetting::Light, VignetteSetting::Off},   // no such value
        {-1, VignetteSetting::Default, VignetteSetting::Light, VignetteSetting::Off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(vignetteSetting(c.stored), c.setting);
        EXPECT_EQ(vignetteInForce(c.setting, true), c.inHeadset);
        EXPECT_EQ(vignetteInForce(c.setting, false), c.onDesktop);
    }
    EXPECT_EQ(nextVignette(VignetteSetting::Off), VignetteSetting::Light);
    EXPECT_EQ(nextVignette(VignetteSetting::Light), VignetteSetting::Strong);
    EXPECT_EQ(nextVignette(VignetteSetting::Strong), VignetteSetting::Off);
    for (VignetteSetting v : {VignetteSetting::Off, VignetteSetting::Light, VignetteSetting::Strong})
        EXPECT_EQ(previousVignette(nextVignette(v)), v) << vignetteName(v);
    EXPECT_EQ(vignetteReach(VignetteSetting::Off), 0.0f);
    EXPECT_LT(vignetteReach(VignetteSetting::Light), vignetteReach(VignetteSetting::Strong));
}

TEST(Comfort, AViewThatIsStillOrMovesOnEvenlyHasNoVignette) {
    // The rig moves in physics steps (50 a second) under frames at 72: from
    // frame to frame it jumps on or stands, which must not read as motion.
    struct Case {
        const char* what;
        float speed;      // units/s along x
        float turnRate;   // degrees/s
    } cases[] = {
        {"at rest", 0, 0},
        {"driving at 10", 10, 0},
        {"driving at 20", 20, 0},
        {"turning slower than counts", 0, ComfortView::kSteadyTurn * 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComfortView view;
        auto veils = play(
            view, 4, [&](float t) { return Vector3{c.speed * t, 0, 0}; }, [&](float t) { return c.turnRate * t; });
        EXPECT_EQ(maxVignette(veils, 72), 0.0f) << "a steady view darkened";
        EXPECT_EQ(veils.back().fade, 0.0f);
    }
}

TEST(Comfort, TheVignetteFollowsTheTurnRateAndTheAccelerationUpToTheSettingsReach) {
    // Settled values, after two seconds of the same motion:
    // (rate - 6) / (90 - 6) of the turn, (acceleration - 4) / (30 - 4).
    struct Case {
        const char* what;
        float turnRate, acceleration, reach, expected;
    } cases[] = {
        {"turning at 30", 30, 0, 1, 24.0f / 84},
        {"turning at 60", 60, 0, 1, 54.0f / 84},
        {"turning at 90", 90, 0, 1, 1},
        {"turning at 180", 180, 0, 1, 1},
        {"speeding up at 10", 0, 10, 1, 6.0f / 26},
        {"speeding up at 20", 0, 20, 1, 16.0f / 26},
        {"turning at 60, light", 60, 0, 0.6f, 0.6f * 54 / 84},
        {"turning at 60, off", 60, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComfortView view;
        auto veils = play(
            view, 2, [&](float t) { return Vector3{0, 0, 0.5f * c.acceleration * t * t}; },
            [&](float t) { return c.turnRate * t; }, c.reach);
        EXPECT_NEAR(veils.back().vignette, c.expected, 0.03f);
    }
}

TEST(Comfort, TheVignetteClearsWithinHalfASecondOfTheViewGoingSteady) {
    ComfortView view;
    auto turning = play(view, 1, [](float) { return Vector3{}; }, [](float t) { return 90 * t; });
    ASSERT_GT(turning.back().vignette, 0.9f);
    // The turn stops: the measure settles below the steady figure in a few
    // tenths, then the vignette clears at 1 / 0.5 s.
    auto after = play(view, 1.5f, [](float) { return Vector3{}; }, [](float) { return 90.0f; }, 1, true, 1);
    for (size_t i = 1; i < after.size(); ++i) EXPECT_LE(after[i].vignette, after[i - 1].vignette) << "frame " << i;
    size_t clear = 0;
    while (clear < after.size() && after[clear].vignette > 0) ++clear;
    EXPECT_LT(float(clear) * kDt, ComfortView::kClearing + 0.35f) << "still dark after " << float(clear) * kDt << " s";
    EXPECT_EQ(after.back().vignette, 0.0f);
}

TEST(Comfort, ACutFadesInFromBlackAndCountsAsNoMotion) {
    struct Case {
        const char* what;
        std::function<Vector3(float)> at;
        std::function<float(float)> heading;
        bool fades;
        bool cut;  // the view is somewhere else from one frame to the next
    } cases[] = {
        {"a respawn 20 units back", [](float t) { return Vector3{0, 0, t < 1 ? 0.0f : -20.0f}; },
         [](float) { return 0.0f; }, true, true},
        {"the view turned round on the spot", [](float) { return Vector3{}; },
         [](float t) { return t < 1 ? 0.0f : 120.0f; }, true, true},
        {"a respawn on a desktop", [](float t) { return Vector3{0, 0, t < 1 ? 0.0f : -20.0f}; },
         [](float) { return 0.0f; }, false, true},
        {"driving fast is no cut", [](float t) { return Vector3{0, 0, 30 * t}; }, [](float) { return 0.0f; }, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComfortView view;
        play(view, 0.9f, c.at, c.heading);
        auto veils = play(view, 0.5f, c.at, c.heading, 1, c.fades, 0.9f);
        // The frame that crosses t = 1 is the cut's; a fade lasts 0.3 s.
        float darkest = 0;
        size_t cutFrame = 0;
        for (size_t i = 0; i < veils.size(); ++i)
            if (veils[i].fade > darkest) darkest = veils[i].fade, cutFrame = i;
        EXPECT_EQ(darkest, c.cut && c.fades ? 1.0f : 0.0f);
        if (c.cut && c.fades) {
            const size_t clearAt = cutFrame + size_t(std::ceil(ComfortView::kFadeSeconds / kDt));
            ASSERT_LT(clearAt, veils.size());
            EXPECT_GT(veils[cutFrame + 10].fade, 0.0f);
            EXPECT_LT(veils[cutFrame + 10].fade, 1.0f);
            EXPECT_EQ(veils[clearAt].fade, 0.0f);
        }
        if (c.cut) {
            EXPECT_EQ(maxVignette(veils), 0.0f) << "the cut was taken for motion";
        }
    }
}

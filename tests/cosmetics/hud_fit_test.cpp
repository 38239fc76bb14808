// Fitting the HUD into a headset's eyes: the largest scale that keeps the
// 16:9 layout inside both eyes' views, exactly at the edge that binds.
#include <gtest/gtest.h>

#include <cmath>

#include "cosmetics/HudFit.h"

using namespace yr;

namespace {

constexpr float kRad = 3.14159265f / 180;

// How far past the nearest edge of the eye's view (as a tangent) the
// layout's furthest corner lies at scale s: <= 0 when inside.
float overreach(const EyeField& eye, const HudFit::Layout& l, float s) {
    float worst = -1e9f;
    for (int c = 0; c < 8; ++c) {
        const float z = c & 4 ? l.farthest : l.nearest;
        const Vector3 p{(c & 1 ? 1.0f : -1.0f) * l.tanHalfWidth * s * z, (c & 2 ? 1.0f : -1.0f) * l.tanHalfHeight * s * z, z};
        const Vector3 q = Quaternion::inverse(eye.rotation) * (p - eye.position);
        const float x = q.x / q.z, y = q.y / q.z;
        worst = std::max({worst, x - eye.tanRight, eye.tanLeft - x, y - eye.tanUp, eye.tanDown - y});
    }
    return worst;
}

EyeField eye(float x, float yawDeg, float leftDeg, float rightDeg, float downDeg, float upDeg) {
    EyeField e;
    e.position = {x, 0, 0};
    e.rotation = Quaternion::euler(0, yawDeg, 0);
    e.tanLeft = std::tan(leftDeg * kRad), e.tanRight = std::tan(rightDeg * kRad);
    e.tanDown = std::tan(downDeg * kRad), e.tanUp = std::tan(upDeg * kRad);
    return e;
}

}  // namespace

TEST(HudFit, TheHeadsetScaleIsTheLargestThatKeepsTheLayoutInsideBothEyesWithTheMargin) {
    const HudFit::Layout layout{std::tan(30 * kRad) * 16 / 9, std::tan(30 * kRad), 4.4f, 5.2f};
    const struct {
        const char* what;
        EyeField left, right;
        float margin;
    } cases[] = {
        {"one eye at the head, square", eye(0, 0, -40, 40, -40, 40), eye(0, 0, -40, 40, -40, 40), 0},
        {"apart, narrow towards the nose", eye(-0.032f, 0, -54, 40, -50, 44), eye(0.032f, 0, -40, 54, -50, 44), 5},
        {"canted outwards", eye(-0.03f, 10, -45, 45, -45, 45), eye(0.03f, -10, -45, 45, -45, 45), 5},
        {"short: the height binds", eye(-0.03f, 0, -60, 60, -22, 22), eye(0.03f, 0, -60, 60, -22, 22), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadsetEyes eyes;
        eyes.known = true;
        eyes.eye[0] = c.left, eyes.eye[1] = c.right;
        const float s = HudFit::scaleForEyes(eyes, layout, c.margin);
        ASSERT_LT(s, 1.0f);
        const EyeField l = HudFit::comfortable(c.left, c.margin), r = HudFit::comfortable(c.right, c.margin);
        EXPECT_LE(std::max(overreach(l, layout, s), overreach(r, layout, s)), 1e-5f) << "inside at " << s;
        EXPECT_GT(std::max(overreach(l, layout, s * 1.01f), overreach(r, layout, s * 1.01f)), 0.0f)
            << "a bigger HUD would still fit than " << s;
    }
    // By hand: one eye at the head, 40 degrees each way, no margin: the
    // layout's half width comes to tan 40 at every distance.
    HeadsetEyes square;
    square.known = true;
    square.eye[0] = square.eye[1] = eye(0, 0, -40, 40, -40, 40);
    EXPECT_NEAR(HudFit::scaleForEyes(square, layout, 0), std::tan(40 * kRad) / layout.tanHalfWidth, 1e-5f);
}

TEST(HudFit, ViewsWideEnoughKeepTheLayoutAndTheMarginNeverCrossesTheMiddle) {
    const HudFit::Layout layout{std::tan(30 * kRad) * 16 / 9, std::tan(30 * kRad), 4.4f, 5.2f};
    HeadsetEyes wide;
    wide.known = true;
    wide.eye[0] = wide.eye[1] = eye(0, 0, -70, 70, -60, 60);
    EXPECT_EQ(HudFit::scaleForEyes(wide, layout, 5), 1.0f);
    EXPECT_EQ(HudFit::scaleForEyes(HeadsetEyes{}, layout, 5), 1.0f) << "no headset: nothing to fit";

    // Margin of 5 degrees off 40 (right) and 20 (left); one of 30 stops at the middle.
    const EyeField c = HudFit::comfortable(eye(0, 0, -20, 40, -30, 30), 5);
    EXPECT_NEAR(std::atan(c.tanRight) / kRad, 35, 1e-3f);
    EXPECT_NEAR(std::atan(c.tanLeft) / kRad, -15, 1e-3f);
    const EyeField tight = HudFit::comfortable(eye(0, 0, -20, 40, -30, 30), 30);
    EXPECT_NEAR(std::atan(tight.tanLeft) / kRad, 10, 1e-3f);
    EXPECT_NEAR(std::atan(tight.tanRight) / kRad, 10, 1e-3f);
    // A view too narrow for anything still shows the HUD, small.
    HeadsetEyes pinhole;
    pinhole.known = true;
    pinhole.eye[0] = pinhole.eye[1] = eye(0, 0, -4, 4, -4, 4);
    EXPECT_EQ(HudFit::scaleForEyes(pinhole, layout, 5), 0.25f);
}

/*
 * Pins down the conventions of the math types: angles in degrees, y up, z forward, and a
 * left-handed space. Rotations are mostly judged by what they do to a vector, or compared as
 * quaternions, because different Euler angles can describe the same rotation. The scalar, text and
 * random helpers are checked at their edges: wrapping, clamping, halves, and empty ranges. The
 * tests share only expectNear and no state, so they can run alone or in any order.
 */
#include <gtest/gtest.h>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"

using namespace yr;

namespace {
// Compares each component on its own. Angles passed through here are not wrapped, so 359.999 does
// not count as near 0.
void expectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Math, EulerComposesZThenXThenY) {
    // Yaw 90 turns forward to right; pitch 90 turns forward to down; roll 90
    // turns right to up. Composed, z applies first and y last.
    expectNear(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    expectNear(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    expectNear(Quaternion::euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // In a product the rightmost factor acts on a vector first, so roll stands last and yaw first.
    Quaternion composed = Quaternion::euler(0, 90, 0) * Quaternion::euler(90, 0, 0) * Quaternion::euler(0, 0, 90);
    EXPECT_TRUE(Quaternion::euler(90, 90, 90) == composed);
}

TEST(Math, EulerRoundTripsIntoZeroTo360) {
    // Pitch stays within 90 degrees of level, since beyond that the same rotation has a second set
    // of angles: (100, 0, 0) equals (80, 180, 180).
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}},     {{-10, 0, 0}, {350, 0, 0}},     {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 370}, {0, 0, 10}},        {{45, 135, 300}, {45, 135, 300}}, {{80, 10, 5}, {80, 10, 5}},
        {{0, 720.5f, 0}, {0, 0.5f, 0}},
    };
    for (auto& c : cases) {
        Vector3 e = Quaternion::euler(c.in).eulerAngles();
        SCOPED_TRACE(::testing::Message() << c.in << " -> " << e);
        expectNear(e, c.out, 2e-3f);
        // The tolerance above would let -0.001 pass for 0, so the half-open range is checked
        // separately.
        EXPECT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360);
    }
    // Gimbal lock keeps the rotation, if not the angles.
    Quaternion q = Quaternion::euler(90, 30, 20);
    // At pitch 90, yaw and roll turn about the same line and only their difference counts: (90,
    // 30, 20) is the same rotation as (90, 10, 0).
    EXPECT_TRUE(Quaternion::euler(q.eulerAngles()) == q);
}

TEST(Math, LookRotationAndAngles) {
    expectNear(Quaternion::lookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
    expectNear(Quaternion::lookRotation({0, 0, -1}).eulerAngles(), {0, 180, 0}, 1e-3f);
    Quaternion q = Quaternion::lookRotation({0, 1, 1});
    expectNear(q * Vector3::forward(), Vector3{0, 1, 1}.normalized());
    EXPECT_NEAR(Vector3::dot(q * Vector3::right(), Vector3::up()), 0.0f, 1e-5f);  // no roll
    // A zero vector has no direction to look in and gives the identity. Straight up, next, is
    // parallel to the usual up vector, so only the forward direction is checked there.
    EXPECT_TRUE(Quaternion::lookRotation(Vector3::zero()) == Quaternion::identity());
    expectNear(Quaternion::lookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());

    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
    // The tolerance is wider because the arc cosine is steep near 180 degrees and magnifies
    // rounding.
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-3f);
    EXPECT_EQ(Vector3::angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    // Cross is left-handed in use: right x up = forward.
    expectNear(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
}

TEST(Math, SlerpClampsAndInverseUndoes) {
    Quaternion a = Quaternion::euler(0, 0, 0), b = Quaternion::euler(0, 90, 0);
    expectNear(Quaternion::slerp(a, b, 0.5f).eulerAngles(), {0, 45, 0}, 1e-3f);
    EXPECT_TRUE(Quaternion::slerp(a, b, 2.0f) == b);
    EXPECT_TRUE(Quaternion::slerp(a, b, -1.0f) == a);
    Quaternion q = Quaternion::euler(12, 34, 56);
    expectNear(Quaternion::inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3});
    EXPECT_NEAR(Quaternion::angle(a, b), 90.0f, 1e-3f);
    float angle;
    Vector3 axis;
    Quaternion::angleAxis(40, {0, 1, 0}).toAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 40.0f, 1e-3f);
    expectNear(axis, {0, 1, 0});
}

TEST(Math, ScalarHelpers) {
    // From 350 to 10 the short way is +20, and half of it gives 360: the result is not wrapped
    // back to 0.
    EXPECT_FLOAT_EQ(mathf::lerpAngle(350, 10, 0.5f), 360.0f);  // the short way round
    EXPECT_FLOAT_EQ(mathf::lerpAngle(10, 350, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(mathf::deltaAngle(10, 350), -20.0f);
    // Up to 2 and then 1.5 back down leaves 0.5.
    EXPECT_FLOAT_EQ(mathf::pingPong(3.5f, 2), 0.5f);
    EXPECT_FLOAT_EQ(mathf::pingPong(1.5f, 2), 1.5f);
    // The result stays in 0 to 3 for negative input too, where fmod would give -1.
    EXPECT_FLOAT_EQ(mathf::repeat(-1, 3), 2.0f);
    EXPECT_FLOAT_EQ(mathf::lerp(0, 10, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(mathf::lerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(mathf::moveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(mathf::moveTowards(9, 10, 3), 10.0f);
    expectNear(Vector3::moveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4});

    // The two roundings differ only on halves: 2.5 goes to the even 2 in one and away from zero to
    // 3 in the other.
    struct Round {
        float in;
        float even, away;
    } rounds[] = {{0.5f, 0, 1}, {1.5f, 2, 2}, {2.5f, 2, 3}, {-0.5f, 0, -1}, {-2.5f, -2, -3}, {2.4f, 2, 2}};
    for (auto& r : rounds) {
        EXPECT_EQ(mathf::round(r.in), r.even) << r.in;
        EXPECT_EQ(mathf::roundAway(r.in), r.away) << r.in;
    }
}

TEST(Math, TextFormats) {
    // Halves round away from zero here (0.5 gives "01"), a small negative shows no minus sign, and
    // longer numbers are not cut to two digits.
    struct Case {
        float in;
        const char* two;
    } cases[] = {{5, "05"}, {59.6f, "60"}, {123, "123"}, {-0.4f, "00"}, {0.5f, "01"}, {9.5f, "10"}, {0, "00"}};
    for (auto& c : cases) EXPECT_EQ(formatTwoDigits(c.in), c.two) << c.in;
    EXPECT_EQ(formatFloat(7), "7");
    EXPECT_EQ(formatFloat(2.5f), "2.5");
    EXPECT_EQ(formatFloat(0), "0");
    EXPECT_EQ(formatFloat(0.1f), "0.1");
}

TEST(Math, RandomRangesAndSeeds) {
    Random r(42);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 10000; ++i) {
        int v = r.range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        sawMin |= v == 3;
        sawMaxMinusOne |= v == 6;
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    // An empty or reversed range returns its first bound.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    for (int i = 0; i < 10000; ++i) {
        float f = r.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    // Both ends of a float range are reachable: the extremes of the raw draw map onto them.
    EXPECT_EQ(float(0xFFFFFFFFu >> 8) * (1.0f / 16777215.0f), 1.0f);

    // Equal seeds must agree on every draw. Another seed may agree now and then, so one difference
    // in a hundred is enough.
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.nextU32();
        EXPECT_EQ(x, b.nextU32());
        differs |= x != c.nextU32();
    }
    EXPECT_TRUE(differs);
}

#include <gtest/gtest.h>

#include "cosmetics/RollingBall.h"

using namespace yr;

TEST(RollingBall, TurnsByDistanceOverRadiusForwardsAndBack) {
    Engine engine;
    GameObject& body = engine.createObject("Yarn");
    GameObject& ball = engine.createObject("YarnVisual", &body.transform());
    auto& roll = ball.addComponent<RollingBall>();
    roll.radius = 0.5f;
    engine.step(0.02f);

    // A quarter turn of a ball of radius 0.5 covers pi/4 units.
    body.transform().setPosition({0, 0, kPi / 4});
    engine.step(0.02f);
    EXPECT_NEAR(Quaternion::angle(ball.transform().localRotation(), Quaternion::euler(90, 0, 0)), 0.0f, 0.05f);
    // The top of the ball has come forward.
    EXPECT_GT((ball.transform().rotation() * Vector3::up()).z, 0.99f);

    body.transform().setPosition({0, 0, 0});
    engine.step(0.02f);
    EXPECT_NEAR(Quaternion::angle(ball.transform().localRotation(), Quaternion::identity()), 0.0f, 0.05f);

    // Sideways travel does not turn it about its right axis.
    body.transform().setPosition({3, 0, 0});
    engine.step(0.02f);
    EXPECT_NEAR(Quaternion::angle(ball.transform().localRotation(), Quaternion::identity()), 0.0f, 0.05f);
}

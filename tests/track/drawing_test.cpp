// Drawing end to end through the controller: the pointer rests on the
// ground ahead of the yarn, the primary button is held, physics rolls the
// yarn round a circle, and the loop closes and starts the race.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Mathf.h"
#include "support/DrawingLevel.h"

using namespace yr;
using yr::test::DrawingLevel;

TEST(Drawing, RollingRoundACircleClosesTheLoopAndStartsTheRace) {
    DrawingLevel::Options o;
    o.rightController = true;
    DrawingLevel level(o);
    // The ball must not stand in the pointer's way.
    level.yarnObject->setLayer(layers::IgnoreRaycast);
    level.yarnObject->getComponent<Rigidbody>()->drag = 0.5f;
    const Vector3 start = o.yarnStart;
    const Vector3 centre = start + Vector3(0, 0, 7);
    const float radius = 7;

    // Point a little further round the circle than the yarn is, button held.
    level.pad->setDriver([&](Engine&, ScriptedController& pad) {
        ScriptedController::LiveHand& hand = pad.hand(Hand::Right);
        const Vector3 p = level.yarnObject->transform().position() - centre;
        const float angle = std::atan2(p.x, -p.z) + 0.5f;
        hand.aimAt = centre + Vector3(std::sin(angle) * radius, -0.5f, -std::cos(angle) * radius);
        hand.primary = !level.yarn->allYarnUsed;
    });

    int frames = 0;
    while (!level.yarn->allYarnUsed && frames < 60 * 50) {
        level.step();
        ++frames;
    }
    ASSERT_TRUE(level.yarn->allYarnUsed) << "rolled " << level.yarn->distanceRolled;
    const auto& path = *level.yarn->savedPositions;
    EXPECT_GT(level.yarn->distanceRolled, Yarn::kLoopDistance);
    EXPECT_GT(path.size(), 50u);
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        EXPECT_GT(Vector3::distance(path[i], path[i - 1]), Yarn::kRecordStep) << i;
        EXPECT_LT(Vector3::distance(path[i], path[i - 1]), 1.0f) << i;
        EXPECT_NEAR(Vector3::distance(Vector3(path[i].x, 0, path[i].z), Vector3(centre.x, 0, centre.z)), radius, 2.0f)
            << i;
    }
    EXPECT_FALSE(level.yarnObject->getComponent<AudioSource>()->isPlaying()) << "the roll sound stops with the button";

    level.step(int(4.6f / DrawingLevel::kDt) + 2);
    EXPECT_TRUE(level.yarn->raceStart);
    EXPECT_FALSE(level.player->sleeping);
    for (Kitten* c : level.competitors) EXPECT_EQ(c->savedPositions, level.player->savedPositions);
    EXPECT_EQ(level.follow->target.get(), level.playerObject);
}

// A streak of coins: each within 2 s of the one before, and from the fourth
// on a small push forward (2 in the racer's own axes for one step).
#include <gtest/gtest.h>

#include "support/DrawingLevel.h"

using namespace yr;

TEST(CoinStreak, TheFourthCoinWithinTwoSecondsPushesTheRacerForwardAndNoCoinBeforeIt) {
    test::DrawingOptions options;
    options.competitors = 0;
    test::DrawingLevel level(options);
    level.step();
    // Still waiting for the race, the racer hangs where it stands (no
    // gravity, nothing driving), so a push is all that moves it.
    Kitten& racer = *level.player;
    Rigidbody& body = *racer.rigidbody.get();
    // One step of force 2 on the racer's mass, less a step of drag.
    const float push = 2 / body.mass * Time::kFixedDeltaTime * (1 - body.drag * Time::kFixedDeltaTime);
    const struct {
        float after;  // seconds since the coin before
        bool pushed;
    } coins[] = {
        {0, false}, {1.0f, false}, {1.0f, false},
        {1.9f, true},   // the fourth, within 2 s: pushed
        {1.0f, true},   // the streak goes on
        {2.1f, false},  // too late: the streak starts again at one
        {0.5f, false},
    };
    int n = 0;
    for (const auto& c : coins) {
        SCOPED_TRACE(++n);
        level.step(int(c.after / test::DrawingLevel::kDt + 0.5f));
        body.setVelocity(Vector3::zero());
        body.setAngularVelocity(Vector3::zero());
        // Driven into: the coin's trigger where the racer is, for one step;
        // the push then acts over the next one.
        const float held = racer.amountOfCoins;
        level.crystal(racer.transform().position());
        level.step();
        ASSERT_EQ(racer.amountOfCoins, held + 1);
        level.step();
        const Vector3 v = body.velocity();
        const float forward = Vector3::dot(v, racer.transform().forward());
        EXPECT_NEAR(forward, c.pushed ? push : 0.0f, push * 0.05f);
        EXPECT_NEAR((v - racer.transform().forward() * forward).magnitude(), 0.0f, push * 0.05f) << "forward only";
    }
    EXPECT_EQ(racer.amountOfCoins, 7);
}

TEST(CoinStreak, ACoinTouchedAfterTheRaceHasEndedStaysWhereItLies) {
    test::DrawingOptions options;
    options.competitors = 1;
    test::DrawingLevel level(options);
    level.step();
    Kitten& player = *level.player;
    Kitten& rival = *level.competitors[0];
    for (Kitten* k : {&player, &rival}) {
        SCOPED_TRACE(k->characterName());
        player.stopTime = false;
        const float held = k->amountOfCoins;
        const int byAll = player.coinsCollectedByAll;
        level.crystal(k->transform().position());
        level.step();
        ASSERT_EQ(k->amountOfCoins, held + 1) << "during the race it counts";
        player.stopTime = true;  // the clock has stopped: the race is over
        GameObject& late = level.crystal(k->transform().position());
        level.step();
        EXPECT_EQ(k->amountOfCoins, held + 1);
        EXPECT_EQ(player.coinsCollectedByAll, byAll + 1);
        EXPECT_TRUE(late.activeSelf());
        EXPECT_TRUE(late.getComponent<SphereCollider>()->enabled());
    }
}

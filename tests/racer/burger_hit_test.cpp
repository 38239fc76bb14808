// A racer hit by a burger: ten times heavier and sooty for 5 s after the last
// hit, and a coin knocked loose 3 units behind it, which the player's racer
// no longer counts as taken.
#include <gtest/gtest.h>

#include "objects/CoinIntelligence.h"
#include "support/DrawingLevel.h"

using namespace yr;

namespace {

// Builds a level with a player, two competitors and one coin, hits the first competitor and reads
// back the effects. They are spread over two racers: the victim has the mass, the soot, the hit
// time and its own coins, while the player has the count of coins taken by all. The constructor
// wires up the coin and the soot before the first step, and the tests then set the coin counts by
// hand. Stepping the level is what lets a hit wear off.
struct HitLevel {
    // Has to come first: members are initialised in this order, and the references below are taken
    // from it.
    test::DrawingLevel level{{.competitors = 2, .crystals = {{20, 0.5f, 20}}}};
    Kitten& player = *level.player;
    Kitten& victim = *level.competitors[0];
    GameObject* soot = nullptr;

    HitLevel() {
        // The level's coin as the prefab makes it, so the racer's spare copy
        // has a landing pop.
        GameObject& coin = *level.crystals[0];
        auto& ci = coin.addComponent<CoinIntelligence>();
        GameObject& pop = level.engine.createObject("AppearPop", &coin.transform());
        // Hidden here, so a pop that is active on a dropped coin was switched on by the drop.
        pop.setActive(false);
        ci.appearPop = pop.ref();
        soot = &level.engine.createObject("Soot", &victim.transform());
        soot->setActive(false);
        victim.soot = soot->ref();
        // Comes after the wiring, so the racers start with the coin's pop and the soot already in
        // place.
        level.step();
        victim.sleeping = false;  // racing, so the hit wears off
    }

    // Coins knocked loose so far: the copies of the spare coin.
    std::vector<GameObject*> droppedCoins() const {
        std::vector<GameObject*> out;
        // Tells loose coins from the level's own by tag and address. The racer's spare must not
        // turn up here, since the cases without a drop expect an empty list.
        for (GameObject* c : level.engine.findObjectsWithTag("Coin"))
            if (c != level.crystals[0]) out.push_back(c);
        return out;
    }
};

}  // namespace

TEST(BurgerHit, WhatAHitDoesDependsOnCoinsHeldAndTheGhost) {
    struct Case {
        const char* what;
        float coins;
        bool ghost;
        bool heavy;
        bool drops;
        bool raceOver = false;
    } cases[] = {
        {"two coins", 2, false, true, true},
        {"no coin", 0, false, true, false},
        {"a ghost", 2, true, false, false},
        // A burger still in flight at the end: the coins are the result.
        {"after the end", 2, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HitLevel h;
        h.victim.amountOfCoins = c.coins;
        h.player.coinsCollectedByAll = int(c.coins);
        h.victim.ghost = c.ghost;
        h.player.stopTime = c.raceOver;
        const Vector3 at = h.victim.transform().position();
        const Vector3 behind = at - h.victim.transform().forward() * 3.0f;
        h.victim.hitWithBurger();

        EXPECT_FLOAT_EQ(h.victim.rigidbody->mass, c.heavy ? 1.2f : 0.12f);
        EXPECT_EQ(h.soot->activeSelf(), c.heavy);
        EXPECT_EQ(h.victim.hitWithBurgerTime != -1, c.heavy);
        EXPECT_FLOAT_EQ(h.victim.amountOfCoins, c.drops ? c.coins - 1 : c.coins);
        EXPECT_EQ(h.player.coinsCollectedByAll, int(c.drops ? c.coins - 1 : c.coins))
            << "the race cannot end on coins until the loose one is taken again";
        const std::vector<GameObject*> loose = h.droppedCoins();
        ASSERT_EQ(loose.size(), c.drops ? 1u : 0u);
        if (!c.drops) continue;
        GameObject& coin = *loose[0];
        EXPECT_EQ(coin.name(), "Coin");
        EXPECT_EQ(h.victim.instaCoinCopy.get(), &coin);
        EXPECT_LT(Vector3::distance(coin.transform().position(), behind), 1e-4f);
        EXPECT_LT(Quaternion::angle(coin.transform().localRotation(), Quaternion::euler(-90, 0, 0)), 0.01f);
        EXPECT_TRUE(coin.getComponent<CoinIntelligence>()->appearPop->activeSelf());
        EXPECT_TRUE(coin.getComponent<SphereCollider>()->enabled()) << "anyone can take it";
    }
}

TEST(BurgerHit, TheRacerStaysHeavyUntilFiveSecondsAfterTheLastHitAndTheMassIsNotCompounded) {
    HitLevel h;
    h.victim.amountOfCoins = 5;
    h.victim.hitWithBurger();
    // 150 steps make 3 s, so a step is 0.02 s.
    h.level.step(150);  // 3 s
    h.victim.hitWithBurger();
    EXPECT_FLOAT_EQ(h.victim.rigidbody->mass, 1.2f) << "ten times the mass at set-up, not a hundred";
    const float secondHit = h.victim.hitWithBurgerTime;
    while (h.level.levelTime() < secondHit + 4.95f) h.level.step();
    EXPECT_FLOAT_EQ(h.victim.rigidbody->mass, 1.2f) << "the second hit restarts the 5 s";
    EXPECT_TRUE(h.soot->activeSelf());
    // Five steps add 0.1 s, from about 4.95 s to about 5.05 s after the second hit, just past the
    // limit.
    h.level.step(5);
    EXPECT_FLOAT_EQ(h.victim.rigidbody->mass, 0.12f);
    EXPECT_FALSE(h.soot->activeSelf());
    EXPECT_EQ(h.victim.hitWithBurgerTime, -1);
    // One coin lost per hit: 5, then 4, then 3.
    EXPECT_FLOAT_EQ(h.victim.amountOfCoins, 3);
}

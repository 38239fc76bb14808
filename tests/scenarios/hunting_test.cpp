// The competitors' hunts and attacks on FOOT HILLS, raced as the game races
// them: the real scene and the loop the autopilot draws, fixed frame steps.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelRun.h"
#include "ai/CatAI.h"
#include "objects/CoinIntelligence.h"
#include "track/PathUtil.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

class Hunting : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.installed);
        ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
        ASSERT_TRUE(run.runUntil([&] { return run.autopilot->raceStarted(); }, 130));
        for (GameObject* o : run.engine.findObjectsWithTag("Competitor"))
            if (auto* ai = o->getComponent<CatAI>()) drivers.push_back(ai);
        ASSERT_EQ(drivers.size(), 4u);
        path = run.player()->savedPositions.get();
    }
    void seconds(float s) { run.step(int(s / LevelRun::kDt + 0.5f)); }
    // The driver of `character`, the only one racing from now on: the other
    // racers stand where they are, so it soon drives alone.
    CatAI& driver(const char* character) {
        CatAI* found = drivers.front();
        for (CatAI* ai : drivers) {
            Kitten* k = ai->kitten.get();
            if (k->characterName() == character) {
                found = ai;
                continue;
            }
            ai->setEnabled(false);
            k->sleeping = true;
        }
        run.player()->sleeping = true;
        EXPECT_EQ(found->kitten->characterName(), character);
        return *found;
    }
    // Waits until the driver runs within `offLine` of its path at speed, with no other racer
    // within 10 units of it.
    void underWay(CatAI& ai, float offLine = 0.7f) {
        auto alone = [&] {
            for (const char* tag : {"Player", "Competitor"})
                for (GameObject* o : run.engine.findObjectsWithTag(tag))
                    if (o != &ai.gameObject() && Vector3::distance(o->transform().position(), ai.transform().position()) < 10)
                        return false;
            return true;
        };
        ASSERT_TRUE(run.runUntil(
            [&] { return ai.distFromPath < offLine && ai.catVelocity > 3 && !ai.IsAttacking() && alone(); },
            run.levelTime() + 40));
    }
    float offPath(Vector3 p) const { return Vector3::distance(p, PathUtil::GetClosestPointOnPath(p, *path)); }
    // A coin of the level not yet taken.
    GameObject* spareCoin(CatAI& ai) {
        for (const Ref<GameObject>& c : ai.collectibles)
            if (GameObject* g = c.get(); g && g->compareTag("Coin") && g->activeInHierarchy())
                if (auto* coin = g->getComponent<CoinIntelligence>(); !coin || !coin->destroyForRealz) return g;
        return nullptr;
    }

    LevelRun run{false, {}, uint64_t(GetParam())};
    std::vector<CatAI*> drivers;
    const std::vector<Vector3>* path = nullptr;
};

// A coin put beside SHADE's line, 2.5 units ahead and 2.2 to the side: a
// greedy driver swerves for it and takes it, then comes back to its path;
// one without greed does not go for it.
TEST_P(Hunting, ACompetitorTurnsOffItsLineForACoinWithinReachAndComesBack) {
    for (float greed : {3.0f, 0.0f}) {
        SCOPED_TRACE(greed);
        CatAI& ai = driver("SHADE");
        ai.greed = greed;
        underWay(ai);
        Kitten& k = *ai.kitten.get();
        GameObject* coin = spareCoin(ai);
        ASSERT_NE(coin, nullptr);
        const Transform& t = k.transform();
        const float side = GetParam() % 2 ? 1.0f : -1.0f;
        coin->transform().setPosition(t.position() + t.forward() * 2.5f + t.right() * (2.2f * side));
        // No hunt under way: a lean keeps the wait from running out.
        ai.collectibleTimer = ai.leanTimer = 0;
        const float coins = k.amountOfCoins;
        auto* pop = coin->getComponent<CoinIntelligence>();
        bool hunted = false;
        const float until = run.levelTime() + 2;
        while (run.levelTime() < until && !(pop && pop->destroyForRealz)) {
            run.step();
            hunted = hunted || ai.targetCollectible.get() == coin;
        }
        EXPECT_EQ(hunted, greed > 0);
        if (greed > 0) {
            EXPECT_GT(k.amountOfCoins, coins) << "the greedy one takes it";
            EXPECT_TRUE(run.runUntil([&] { return ai.onPath; }, run.levelTime() + 6)) << "back on its path";
        }
        if (!(pop && pop->destroyForRealz)) coin->setActive(false);
    }
}

// SHADE (hot-headed) with burgers and a full temper, the player's racer
// standing 6 units ahead of it: it throws at once, unless a boulder stands
// between them.
TEST_P(Hunting, AFullTemperShootsTheRacerAheadButNeverThroughABoulder) {
    Kitten& you = *run.player();
    GameObject* boulder = run.find("BoulderEast");
    ASSERT_NE(boulder, nullptr);
    for (bool blocked : {true, false}) {
        SCOPED_TRACE(blocked ? "a boulder between" : "in the open");
        CatAI& ai = driver("SHADE");
        underWay(ai, 3);
        Kitten& k = *ai.kitten.get();
        const Transform& t = k.transform();
        const Vector3 at = t.position() + t.forward() * 6;
        you.transform().setPosition(at);
        you.transform().setRotation(t.rotation());
        if (blocked) boulder->transform().setPosition(t.position() + t.forward() * 3.2f + Vector3(0, -0.5f, 0));
        k.collectedElement.name = "BURGER";
        k.amountOfBurgers = 10;
        // Rays see the world as its last physics step left it, and a frame at
        // 72 a second may hold none: two frames take the moves in first, with
        // the temper still low.
        ai.agroMeter = 0;
        run.step(2);
        ai.agroMeter = 100;
        run.step();
        EXPECT_EQ(k.amountOfBurgers < 10, !blocked);
        if (!blocked) {
            EXPECT_EQ(ai.targetCat.get(), &you.gameObject());
        }
        if (blocked) boulder->transform().setPosition(at + Vector3(0, -50, 0));
        k.amountOfBurgers = 0;
        seconds(1);
    }
}

// Asleep, a driver with a full temper, burgers, a rival ahead and a coin
// beside its line neither hunts nor attacks; once the race is over, a volley
// under way stops and its temper no longer changes.
TEST_P(Hunting, HuntsAndAttacksStopWhileAsleepAndWhenTheRaceEnds) {
    Kitten& you = *run.player();
    CatAI& ai = driver("SHADE");
    ai.greed = 3;
    underWay(ai);
    Kitten& k = *ai.kitten.get();
    auto setUp = [&] {
        const Transform& t = k.transform();
        you.transform().setPosition(t.position() + t.forward() * 5);
        if (GameObject* coin = spareCoin(ai))
            coin->transform().setPosition(t.position() + t.forward() * 3 + t.right() * 2.5f);
        k.collectedElement.name = "BURGER";
        k.amountOfBurgers = 10;
        ai.agroMeter = 100;
        ai.collectibleTimer = ai.leanTimer = 0;
    };
    k.sleeping = true;
    setUp();
    seconds(1);
    EXPECT_EQ(k.amountOfBurgers, 10);
    EXPECT_EQ(ai.targetCollectible.get(), nullptr);
    EXPECT_EQ(ai.collectibleTimer, 0);
    EXPECT_EQ(ai.agroMeter, 100);

    k.sleeping = false;
    setUp();
    run.step();
    ASSERT_LT(k.amountOfBurgers, 10) << "awake, it throws";
    run.keepTheLevel();
    you.endRace();
    const int left = k.amountOfBurgers;
    const float meter = ai.agroMeter;
    seconds(2);
    EXPECT_EQ(k.amountOfBurgers, left) << "threw after the end";
    EXPECT_EQ(ai.agroMeter, meter);
    EXPECT_FALSE(ai.throwingRanged);
}

INSTANTIATE_TEST_SUITE_P(FootHills, Hunting, ::testing::Values(1, 2, 3));

}  // namespace

// FOOT HILLS's coins, burgers and golden burger in the real scene: the
// autopilot draws the loop and the racers race it, fixed frame steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "LevelRun.h"
#include "ai/CatAI.h"
#include "game/StoredKeys.h"
#include "objects/CoinIntelligence.h"
#include "objects/burgerScript.h"
#include "objects/goldenBurgerCollectible.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/PreferenceStore.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

constexpr const char* kLevel = "SHOEMOUNTAIN_EASY";
constexpr float kTwoMinutes = 120.0f;
// How far ahead a plain burger lobbed from a racer's top comes down on
// another racer's box: up 5 and forward 10 units a second, under gravity.
// (It lands on a racer standing anywhere from 10 to 13 units ahead.)
constexpr float kLobDistance = 11.5f;

std::vector<Kitten*> racersOf(Engine& engine) {
    std::vector<Kitten*> out;
    for (const char* tag : {"Player", "Competitor"})
        for (GameObject* o : engine.findObjectsWithTag(tag))
            if (auto* k = o->getComponent<Kitten>()) out.push_back(k);
    return out;
}

int countNamed(Engine& engine, const std::string& name) {
    int n = 0;
    for (auto& o : engine.objects()) n += !o->isDestroyed() && o->name() == name;
    return n;
}

class FootHillsRace : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.installed);
        ASSERT_TRUE(run.load(kLevel));
        ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, kTwoMinutes));
        for (GameObject* c : run.engine.findObjectsWithTag("Coin")) coins.push_back(c->ref());
        ASSERT_EQ(coins.size(), 26u);  // the crystals FOOT HILLS lays out
    }
    Kitten& competitor(size_t i) { return *run.engine.findObjectsWithTag("Competitor").at(i)->getComponent<Kitten>(); }
    // Takes a competitor out of the race: it stands where it is.
    void standStill(Kitten& k) {
        k.getComponent<CatAI>()->setEnabled(false);
        k.sleeping = true;
    }
    // The ground's surface under a point.
    Vector3 onGround(float x, float z) {
        RaycastHit hit;
        EXPECT_TRUE(physics::raycast(run.engine, {x, 60, z}, Vector3::down(), hit));
        return hit.point;
    }
    // A burger from the player's template, as a thrower makes one.
    burgerScript& throwBurger(Vector3 at, Vector3 facing, GameObject* homingTarget = nullptr) {
        GameObject* tmpl = run.player()->burgerPrefab.get();
        EXPECT_NE(tmpl, nullptr);
        GameObject& b = run.engine.instantiate(*tmpl, at, Quaternion::lookRotation(facing));
        auto* burger = b.getComponent<burgerScript>();
        burger->homingTarget = homingTarget ? homingTarget->ref() : Ref<GameObject>();
        return *burger;
    }

    LevelRun run;
    std::vector<Ref<GameObject>> coins;
};

}  // namespace

TEST_F(FootHillsRace, TwoRacersOnOneCoinInOneStepOneGetsItAndTheBoardFollows) {
    Kitten& a = competitor(0);
    Kitten& b = competitor(1);
    Kitten& player = *run.player();
    GameObject& coin = *coins[7].get();
    ASSERT_TRUE(coin.activeInHierarchy());
    const float aBefore = a.amountOfCoins, bBefore = b.amountOfCoins;
    const int allBefore = player.coinsCollectedByAll;
    // Both boxes over the coin's trigger for the next physics step.
    const Vector3 at = coin.transform().position() + Vector3(0, 1, 0);
    for (Kitten* k : {&a, &b}) {
        k->transform().setPosition(at + Vector3(k == &a ? -0.4f : 0.4f, 0, 0));
        k->rigidbody->setVelocity(Vector3::zero());
    }
    // Frames are shorter than physics steps: step until one has run.
    do run.step();
    while (run.engine.fixedStepsLastFrame() == 0);
    ASSERT_EQ(run.engine.fixedStepsLastFrame(), 1u);
    const float gained = (a.amountOfCoins - aBefore) + (b.amountOfCoins - bBefore);
    EXPECT_EQ(gained, 1.0f) << "one coin, one racer";
    Kitten& taker = a.amountOfCoins > aBefore ? a : b;
    EXPECT_EQ(player.coinsCollectedByAll, allBefore + 1) << "a competitor's coin is counted on the player's racer";
    EXPECT_FALSE(coin.getComponent<SphereCollider>()->enabled());
    if (player.coinsCollectedByAll == 1) {
        EXPECT_EQ(player.allPlayers.front().get(), &taker) << "first on the board";
    }

    run.step(int(0.55f / LevelRun::kDt));
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_EQ(a.amountOfCoins + b.amountOfCoins - aBefore - bBefore, 1.0f) << "nobody gets it twice";
}

// Every coin taken is held by exactly one racer, less the coins burgers
// knocked loose: those lie on the track as coins of their own until a racer
// takes them again.
TEST_F(FootHillsRace, RacersDrivingTheLoopCollectCoinsAndEveryCountAgrees) {
    Kitten& player = *run.player();
    std::vector<Kitten*> racers = racersOf(run.engine);
    run.keepTheLevel();  // the race may be over before the count is read
    // Whatever lines the racers drive, one coin is knocked loose late in the
    // run, so the count has one lying there or just retaken.
    run.step(int(38.0f / LevelRun::kDt));
    Kitten* holder = nullptr;
    for (Kitten* k : racers)
        if (!holder && k->amountOfCoins > 0) holder = k;
    ASSERT_NE(holder, nullptr) << "thirty-eight seconds of racing through the crystals take some";
    holder->hitWithBurger();
    run.step(int(2.0f / LevelRun::kDt));

    auto taken = [](GameObject& c) { return !c.activeSelf() || !c.getComponent<SphereCollider>()->enabled(); };
    int gone = 0;
    for (const Ref<GameObject>& c : coins) gone += taken(*c.get());
    // The knocked-loose coins: named "Coin" but neither the level's nor a
    // racer's spare (the inactive copy each keeps to drop).
    int loose = 0, looseRetaken = 0;
    for (auto& o : run.engine.objects()) {
        if (o->isDestroyed() || o->name() != "Coin") continue;
        const bool levels = std::any_of(coins.begin(), coins.end(), [&](auto& c) { return c.get() == o.get(); });
        const bool spare = std::any_of(racers.begin(), racers.end(), [&](Kitten* k) { return k->instaCoin.get() == o.get(); });
        if (levels || spare) continue;
        ++loose;
        looseRetaken += taken(*o);
    }
    EXPECT_GE(loose, 1);
    float held = 0;
    for (Kitten* k : racers) held += k->amountOfCoins;
    EXPECT_GT(gone, 0);
    EXPECT_EQ(int(held), gone + looseRetaken - loose) << gone << " of the level's coins and " << looseRetaken
                                                        << " of " << loose << " knocked-loose ones taken";
    EXPECT_EQ(player.coinsCollectedByAll, int(held));
    for (size_t i = 1; i < player.allPlayers.size(); ++i)
        EXPECT_GE(player.allPlayers[i - 1]->amountOfCoins, player.allPlayers[i]->amountOfCoins)
            << "the board's order is most coins first";
}

TEST_F(FootHillsRace, ABurgerLobbedAtAStandingCompetitorArmsFliesHitsAndExplodes) {
    // The competitor waits inside the loop, away from the others, facing
    // away from the thrower.
    Kitten& target = competitor(2);
    standStill(target);
    const Vector3 spot = onGround(0, -14) + Vector3(0, 1.3f, 0);
    target.transform().setPosition(spot);
    target.transform().setRotation(Quaternion::lookRotation(Vector3::back()));
    target.rigidbody->setVelocity(Vector3::zero());
    run.step(int(1.0f / LevelRun::kDt));
    const float massBefore = target.rigidbody->mass;
    burgerScript& burger = throwBurger(target.transform().position() + Vector3(0, 0.5f, kLobDistance), Vector3::back());
    Ref<GameObject> object = burger.gameObject().ref();
    bool armedInFlight = false;
    const float thrownAt = run.levelTime();
    while (object && run.levelTime() < thrownAt + 3) {
        run.step();
        if (object) armedInFlight |= burger.armed;
    }
    EXPECT_FALSE(object) << "the burger went when it hit";
    EXPECT_TRUE(armedInFlight);
    EXPECT_NE(target.hitWithBurgerTime, -1);
    EXPECT_FLOAT_EQ(target.rigidbody->mass, massBefore * 10);
    EXPECT_EQ(countNamed(run.engine, "BurgerPoof(Clone)"), 1);
    EXPECT_TRUE(target.burgerExplosionOnHit) << "the hit's own burst on the racer";
}

TEST_F(FootHillsRace, ABurgerThatHitsNothingIsRemovedByItsTimerAfterLanding) {
    // Thrown from the middle of the loop towards its far side, away from
    // every racer at the start.
    burgerScript& burger = throwBurger({0, 4, -16}, Vector3::back());
    Ref<GameObject> object = burger.gameObject().ref();
    run.step();
    const float launched = burger.timeStampForLaunch;
    while (run.levelTime() < launched + 2) run.step();
    ASSERT_TRUE(object);
    EXPECT_TRUE(burger.explode) << "landed after it armed";
    while (run.levelTime() < launched + 5.95f) run.step();
    EXPECT_TRUE(object) << "it waits for its timer";
    EXPECT_EQ(countNamed(run.engine, "BurgerPoof(Clone)"), 0);
    run.step(8);
    EXPECT_FALSE(object);
    EXPECT_EQ(countNamed(run.engine, "BurgerPoof(Clone)"), 1);
    for (Kitten* k : racersOf(run.engine)) EXPECT_EQ(k->hitWithBurgerTime, -1) << k->gameObject().name();
}

TEST_F(FootHillsRace, AHomingBurgerTurnsOntoADrivingCompetitorAndHitsIt) {
    run.step(int(10.0f / LevelRun::kDt));
    // The competitor with the most room round it, so nobody else is in the way.
    const std::vector<Kitten*> racers = racersOf(run.engine);
    Kitten* target = nullptr;
    float room = -1;
    for (Kitten* k : racers) {
        if (!k->competitor) continue;
        float nearest = 1e9f;
        for (Kitten* other : racers)
            if (other != k) nearest = std::min(nearest, Vector3::distance(k->transform().position(), other->transform().position()));
        if (nearest > room) room = nearest, target = k;
    }
    ASSERT_NE(target, nullptr);
    ASSERT_FALSE(target->sleeping);
    // On its own drive only, as a racer drives without its driver, whose
    // braking and second impulse would change its line in the 4 s looked at.
    if (auto* ai = target->getComponent<CatAI>()) ai->setEnabled(false);
    const Vector3 start = target->transform().position();
    const float speed = target->rigidbody->velocity().magnitude();
    EXPECT_GT(speed, 1.0f) << "a moving target";
    // Above it and to its side, facing away.
    const Vector3 side = target->transform().right();
    burgerScript& burger = throwBurger(start + side * 10 + Vector3(0, 4, 0), side, &target->gameObject());
    Ref<GameObject> object = burger.gameObject().ref();
    const float thrownAt = run.levelTime();
    float facingAtStart = 2, bestFacing = -2;
    for (int i = 0; i < int(4.0f / LevelRun::kDt) && object; ++i) {
        run.step();
        if (!object) break;
        const Vector3 to = (target->transform().position() - burger.transform().position()).normalized();
        if (facingAtStart > 1) facingAtStart = Vector3::dot(side, to);
        bestFacing = std::max(bestFacing, Vector3::dot(burger.transform().forward(), to));
    }
    EXPECT_LT(facingAtStart, 0.0f) << "launched facing away from its target";
    EXPECT_GT(bestFacing, 0.99f) << "turned onto it";
    EXPECT_FALSE(object);
    // Hit by this burger, which has no thrower: the target and nobody else
    // (the player's racer throws burgers of its own meanwhile).
    for (Kitten* k : racers)
        EXPECT_EQ(k->hitWithBurgerTime >= thrownAt && !k->lastBurgerFrom, k == target) << k->gameObject().name();
    EXPECT_GT(Vector3::distance(target->transform().position(), start), 1.0f) << "the target kept driving";
}

namespace {

// A data folder of its own for a test, removed with it.
struct DataFolder {
    std::string path;
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "yarnrace-golden-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~DataFolder() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
};

goldenBurgerCollectible* goldenBurgerOf(Engine& engine) {
    for (auto& o : engine.objects())
        if (auto* g = o->getComponent<goldenBurgerCollectible>(); g && !o->isDestroyed() && o->name() == "GoldenBurger")
            return g;
    return nullptr;
}

}  // namespace

TEST(FootHillsGoldenBurger, TheYarnStoresItInThePreferenceFileAtOnceAndTheNextGameShowsTheMarker) {
    DataFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string key = "GoldenBurger_" + std::string(kLevel);
    std::string file;
    {
        LevelRun run(false, folder.path);
        ASSERT_TRUE(run.installed);
        ASSERT_TRUE(run.load(kLevel));
        goldenBurgerCollectible* burger = goldenBurgerOf(run.engine);
        ASSERT_NE(burger, nullptr);
        EXPECT_TRUE(burger->getComponent<MeshRenderer>()->enabled());
        EXPECT_FALSE(burger->collectedBurger->activeSelf());
        file = run.engine.prefs().path();
        ASSERT_TRUE(run.runUntil([&] { return run.engine.prefs().getInt(key) == 1; }, kTwoMinutes))
            << "the autopilot's loop passes through the golden burger";
        EXPECT_TRUE(run.autopilot->drawing()) << "taken by the yarn, while drawing";
        // Read from the file by another program while this game still runs,
        // as after a kill.
        auto reader = PreferenceStore::open(file);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->getInt(key), 1);
        EXPECT_FALSE(burger->getComponent<BoxCollider>()->enabled());
        run.step(int(0.85f / LevelRun::kDt));
        EXPECT_FALSE(burger->gameObject().activeSelf());
    }
    // The next game, on the same folder.
    LevelRun again(false, folder.path);
    ASSERT_TRUE(again.load(kLevel));
    EXPECT_EQ(again.engine.prefs().path(), file);
    goldenBurgerCollectible* burger = goldenBurgerOf(again.engine);
    ASSERT_NE(burger, nullptr);
    EXPECT_FALSE(burger->getComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(burger->collectedBurger->activeInHierarchy()) << "the marker of an earlier visit";
    EXPECT_TRUE(burger->getComponent<BoxCollider>()->enabled()) << "still collectable";
}

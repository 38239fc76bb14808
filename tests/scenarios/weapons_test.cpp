// Weapons and power-ups on FOOT HILLS, as a player meets them: a crate, a
// double tap, the burger flying into a competitor; the homing lock; coin
// streaks; each power-up from its start to its timed end.
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelRun.h"
#include "ai/CatAI.h"
#include "aiming/Shooter.h"
#include "game/StoredKeys.h"
#include "objects/burgerScript.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Text3D.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

constexpr const char* kLevel = "SHOEMOUNTAIN_EASY";

// The race on the predrawn track, the autopilot's hands off the controls
// once it has started, so the test plays the controller itself.
class Weapons : public ::testing::Test {
protected:
    void SetUp() override {
        keys::Predrawn.write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load(kLevel));
        player = run.player();
        ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 5.0f));
        run.takeOver();
        hand().connected = true;
        hand().trigger = 1;
        run.step(36);
        for (GameObject* o : run.engine.findObjectsWithTag("Competitor")) rivals.push_back(o->getComponent<Kitten>());
    }
    ScriptedController::LiveHand& hand() { return run.controller->hand(Hand::Right); }
    // Two taps of the touchpad, a frame apart: well inside the 0.2 s.
    void doubleTap() {
        for (bool touch : {true, false, true, false}) {
            hand().touch = touch;
            run.step();
        }
    }
    std::vector<GameObject*> burgers() const {
        std::vector<GameObject*> out;
        for (burgerScript* b : run.engine.findObjectsOfType<burgerScript>()) out.push_back(&b->gameObject());
        return out;
    }
    // The player races alone: nobody else drives into what a test puts in
    // its way.
    void raceAlone() {
        for (Kitten* k : rivals) k->gameObject().setActive(false);
    }
    // Drives the player's racer into the trigger of `o`.
    void touch(GameObject& o) {
        o.transform().setPosition(player->transform().position());
        run.step(2);
    }

    LevelRun run;
    Kitten* player = nullptr;
    std::vector<Kitten*> rivals;
};

}  // namespace

TEST_F(Weapons, ACrateGivesTenBurgersADoubleTapThrowsOneAndAHitRivalDropsACoinTheRaceThenNeeds) {
    run.takeTheCoinsAway();
    // A crate taken with 3 burgers left leaves exactly 10.
    player->collectedElement.name = "BURGER";
    player->amountOfBurgers = 3;
    GameObject* crate = run.engine.findWithTag("SabotageElement");
    ASSERT_NE(crate, nullptr);
    touch(*crate);
    EXPECT_EQ(player->amountOfBurgers, 10);
    EXPECT_EQ(player->collectedElement.name, "BURGER");
    EXPECT_FALSE(crate->activeSelf()) << "a crate goes for good";
    EXPECT_TRUE(player->weaponHolder->activeSelf());
    EXPECT_EQ(player->weaponsText->text, "BRGR X 10");
    EXPECT_TRUE(player->weaponIndicator->activeSelf());

    // A double tap throws one from the camera.
    const size_t before = burgers().size();
    doubleTap();
    EXPECT_EQ(player->amountOfBurgers, 9);
    EXPECT_EQ(player->weaponsText->text, "BRGR X 9");
    ASSERT_EQ(burgers().size(), before + 1);
    // It carries its thrower, for the hits the player's racer is credited with.
    for (GameObject* b : burgers())
        EXPECT_EQ(b->getComponent<burgerScript>()->thrower.get(), &player->gameObject());

    // A rival holding two coins takes a burger: heavy, sooty, one coin
    // knocked loose 3 units behind it, and the coins taken by all go down.
    // It is off on its own, so nobody else drives into that coin.
    Kitten* rival = rivals.front();
    for (Kitten* k : rivals)
        if (k != rival) k->gameObject().setActive(false);
    rival->transform().setPosition(player->transform().position() + player->transform().right() * 25);
    run.step(2);
    rival->amountOfCoins = 2;
    player->coinsCollectedByAll = player->amountOfCoinsBeforeRace;  // as if every coin had been taken
    const float mass = rival->rigidbody->mass;
    rival->hitWithBurger();
    EXPECT_FLOAT_EQ(rival->rigidbody->mass, mass * 10);
    EXPECT_TRUE(rival->soot->activeSelf());
    EXPECT_EQ(rival->amountOfCoins, 1);
    ASSERT_NE(rival->instaCoinCopy.get(), nullptr);
    EXPECT_TRUE(rival->instaCoinCopy->activeSelf());
    EXPECT_EQ(player->coinsCollectedByAll, player->amountOfCoinsBeforeRace - 1);
    run.step();
    EXPECT_FALSE(player->stopTime) << "the knocked-loose coin is still out there";
    // Taken again: now every coin is, and the race ends.
    touch(*rival->instaCoinCopy.get());
    EXPECT_TRUE(player->stopTime);
}

// A thrown burger leaves from the player's racer, so it never fills the
// view, and flies where the player looks; it does not hit its own thrower.
TEST_F(Weapons, AThrownBurgerLeavesFromTheRacerAndNeverCoversTheView) {
    run.takeTheCoinsAway();
    raceAlone();
    player->collectedElement.name = "BURGER";
    player->amountOfBurgers = 10;
    const size_t before = burgers().size();
    doubleTap();
    ASSERT_EQ(burgers().size(), before + 1);
    Ref<GameObject> burger = burgers().back()->ref();
    Camera* cam = Camera::main(run.engine);
    const Vector3 look = cam->transform().forward();
    const Vector3 from = burger->transform().position();
    float most = 0;
    for (int frame = 0; frame < 72 && burger; ++frame) {
        // The model's middle: 0.35 up and ahead of the burger's origin, 0.3 across.
        most = std::max(most, test::viewShareOf(run.engine,
                                                burger->transform().transformPoint({0, 0.35f, 0.35f}), 0.3f));
        run.step();
    }
    EXPECT_LT(most, 0.02f) << "at most a sliver of the view";
    if (burger) {
        const Vector3 went = burger->transform().position() - from;
        EXPECT_GT(Vector3::dot(went, Vector3(look.x, 0, look.z).normalized()), 5.0f) << "away along the view";
    }
    EXPECT_EQ(player->hitWithBurgerTime, -1) << "not its own thrower";
}

TEST_F(Weapons, TheHomingLockFiresOnTheThirtiethFrameOfSightAndRestartsAtANewTarget) {
    run.takeTheCoinsAway();
    ASSERT_GE(rivals.size(), 2u);
    for (size_t i = 2; i < rivals.size(); ++i) rivals[i]->gameObject().setActive(false);
    // The player lets go of the trigger and the chase camera comes to rest,
    // so the sight stays where a rival is put.
    hand().trigger = 0;
    run.step(int(3 / LevelRun::kDt));
    player->collectedElement.name = "BURGER";
    player->amountOfBurgers = 10;
    Camera* cam = Camera::main(run.engine);
    ASSERT_NE(cam, nullptr);
    // Two rivals held still: one right in the sight, 12 units ahead of the
    // eyes, the other well out of it, until the test swaps them.
    for (Kitten* k : {rivals[0], rivals[1]}) {
        k->getComponent<CatAI>()->setEnabled(false);
        k->sleeping = true;
        k->rigidbody->isKinematic = true;
    }
    auto inSight = [&](Kitten* rival) {
        Transform& eye = cam->transform();
        for (Kitten* k : {rivals[0], rivals[1]})
            k->transform().setPosition(k == rival ? eye.position() + eye.forward() * 12
                                                  : eye.position() + eye.right() * 30);
    };
    // Steps until the sight has picked `rival` (the frame of the pick counts nothing).
    auto pick = [&](Kitten* rival) {
        inSight(rival);
        for (int frame = 0; frame < 4 && player->homingObject.get() != &rival->gameObject(); ++frame) run.step();
        ASSERT_EQ(player->homingObject.get(), &rival->gameObject());
        ASSERT_EQ(player->homingScan, 0);
    };
    const size_t before = burgers().size();
    pick(rivals[0]);
    run.step(20);
    EXPECT_EQ(player->homingScan, 20);
    // The sight moves to another rival: the count starts again there.
    pick(rivals[1]);
    for (int frame = 1; frame <= 29; ++frame) {
        run.step();
        ASSERT_EQ(player->homingScan, frame);
        ASSERT_EQ(burgers().size(), before) << "fired on frame " << frame;
    }
    run.step();
    ASSERT_EQ(burgers().size(), before + 1) << "the thirtieth frame fires";
    EXPECT_EQ(burgers().back()->getComponent<burgerScript>()->homingTarget.get(), &rivals[1]->gameObject());
    EXPECT_EQ(player->amountOfBurgers, 9);
    EXPECT_FALSE(player->homingLocked);
}

// The double tap's window is 0.2 s of level time, whatever the frame rate:
// two taps 0.15 s apart fire once; 0.25 s apart fire nothing, and the second
// then counts as a first.
TEST_F(Weapons, ADoubleTapIsTwoTapsWithinAFifthOfASecondOfLevelTime) {
    run.takeTheCoinsAway();
    raceAlone();
    player->collectedElement.name = "BURGER";
    const struct {
        float dt;
        float gap;  // seconds from one tap to the next
        int fired;
    } cases[] = {{1.0f / 72, 0.15f, 1}, {1.0f / 72, 0.25f, 0}, {1.0f / 30, 0.15f, 1}, {1.0f / 30, 0.25f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        SCOPED_TRACE(c.gap);
        player->amountOfBurgers = 10;
        for (int i = 0; i < 30; ++i) run.engine.step(c.dt);  // any earlier tap long expired
        // A tap counts on the first frame without the touch; the next one
        // comes `gap` seconds of level time after it.
        auto tap = [&] {
            hand().touch = true;
            run.engine.step(c.dt);
            hand().touch = false;
            run.engine.step(c.dt);
        };
        auto wait = [&](float gap) {
            for (long i = 2; i < std::lround(gap / c.dt); ++i) run.engine.step(c.dt);
        };
        tap();
        wait(c.gap);
        tap();
        EXPECT_EQ(player->amountOfBurgers, 10 - c.fired);
        if (c.fired) continue;
        // The late tap started a count of its own: one more within the window fires.
        wait(0.1f);
        tap();
        EXPECT_EQ(player->amountOfBurgers, 9) << "the late tap counted as a first";
    }
}

TEST_F(Weapons, AStreakOfCoinsBoostsFromTheFourthAndThreeQuickCoinsArePraised) {
    raceAlone();
    std::vector<GameObject*> coins = run.engine.findObjectsWithTag("Coin");
    ASSERT_GE(coins.size(), 6u);
    // Four coins within 2 s of each other: the fourth boosts.
    for (int i = 0; i < 3; ++i) {
        touch(*coins[size_t(i)]);
        run.step(36);
    }
    EXPECT_EQ(player->coinsInARow, 3);
    EXPECT_TRUE(player->positiveFeedback->activeSelf()) << "three quick coins earn a praise";
    const std::string praise = player->positiveFeedback->getComponent<Text3D>()->text;
    EXPECT_NE(std::find(player->feedback.begin(), player->feedback.end(), praise), player->feedback.end());
    touch(*coins[3]);
    EXPECT_EQ(player->coinsInARow, 4);
    // A coin after more than 2 s starts the streak again.
    run.step(int(2.5f / LevelRun::kDt));
    touch(*coins[4]);
    EXPECT_EQ(player->coinsInARow, 1);
    EXPECT_EQ(player->amountOfCoins, 5);
}

TEST_F(Weapons, EachPowerUpStartsOnADoubleTapAndEndsOnTime) {
    run.takeTheCoinsAway();
    raceAlone();
    struct Case {
        const char* element;
        int Kitten::*charges;
        bool Kitten::*on;
        float seconds;
    };
    const Case cases[] = {{"TELEPORT", &Kitten::fastForwardAmount, &Kitten::fastForward, 2},
                          {"BUBBLEGUM", &Kitten::bubbleGumAmount, &Kitten::bubbleGumBool, 5},
                          {"GHOST", &Kitten::ghostAmount, &Kitten::ghost, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        player->collectedElement.name = c.element;
        player->*c.charges = 1;
        doubleTap();
        EXPECT_TRUE(player->*c.on);
        EXPECT_EQ(player->*c.charges, 0);
        if (std::string(c.element) == "GHOST") {
            auto* body = player->body->getComponent<MeshRenderer>();
            EXPECT_EQ(body->sharedMaterial, player->ghostMaterial);
            // A ghost feels no burger.
            const float coins = player->amountOfCoins = 2;
            player->hitWithBurger();
            EXPECT_EQ(player->amountOfCoins, coins);
        }
        run.step(int((c.seconds - 0.3f) / LevelRun::kDt));
        EXPECT_TRUE(player->*c.on) << "ended early";
        run.step(int(0.5f / LevelRun::kDt));
        EXPECT_FALSE(player->*c.on) << "still on";
        // No charge left: a double tap does nothing.
        doubleTap();
        EXPECT_FALSE(player->*c.on);
    }
    EXPECT_EQ(player->body->getComponent<MeshRenderer>()->sharedMaterial, player->originalMaterialBody);
}

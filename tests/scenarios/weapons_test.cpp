// Weapons and power-ups on FOOT HILLS, as a player meets them: a crate, a
// double tap, the burger flying into a competitor; the homing lock; coin
// streaks; each power-up from its start to its timed end.
#include <gtest/gtest.h>

#include "LevelRun.h"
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

TEST_F(Weapons, TheHomingLockFiresByItselfAfterThirtyFramesOfSightAndRestartsAtANewTarget) {
    run.takeTheCoinsAway();
    player->collectedElement.name = "BURGER";
    player->amountOfBurgers = 10;
    ASSERT_GE(rivals.size(), 2u);
    Camera* cam = Camera::main(run.engine);
    ASSERT_NE(cam, nullptr);
    // Puts `rival` right in the sight, 12 units in front of the eyes, and
    // the other one well out of it.
    auto inSight = [&](Kitten* rival) {
        Transform& eye = cam->transform();
        for (Kitten* k : {rivals[0], rivals[1]}) {
            k->transform().setPosition(k == rival ? eye.position() + eye.forward() * 12
                                                  : eye.position() + eye.right() * 30);
            k->rigidbody->setVelocity(Vector3::zero());
        }
    };
    const size_t before = burgers().size();
    for (int frame = 0; frame < 20; ++frame) {
        inSight(rivals[0]);
        run.step();
    }
    EXPECT_EQ(player->homingObject.get(), &rivals[0]->gameObject());
    EXPECT_GT(player->homingScan, 10);
    EXPECT_EQ(burgers().size(), before) << "fired too early";
    // The sight moves to another rival: the count starts again there. (The
    // sight sees the rival where the last physics step put it, which a
    // frame may not have.)
    for (int frame = 0; frame < 3 && player->homingObject.get() != &rivals[1]->gameObject(); ++frame) {
        inSight(rivals[1]);
        run.step();
    }
    EXPECT_EQ(player->homingObject.get(), &rivals[1]->gameObject());
    EXPECT_EQ(player->homingScan, 0);
    int frames = 0;
    while (burgers().size() == before && frames < 60) {
        inSight(rivals[1]);
        run.step();
        ++frames;
    }
    EXPECT_GE(frames, 30) << "thirty frames of sight after the one that picked the target";
    EXPECT_LE(frames, 31);
    ASSERT_EQ(burgers().size(), before + 1);
    EXPECT_EQ(burgers().back()->getComponent<burgerScript>()->homingTarget.get(), &rivals[1]->gameObject());
    EXPECT_EQ(player->amountOfBurgers, 9);
    EXPECT_FALSE(player->homingLocked);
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

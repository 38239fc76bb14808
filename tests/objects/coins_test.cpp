// Coins and golden burgers: how they vanish, what is stored, and the menu's
// shelf of stored burgers.
#include <gtest/gtest.h>

#include "ObjectsFixture.h"
#include "game/StoredKeys.h"
#include "objects/GoldenBurgerMenuCheck.h"

using namespace yr;
using yr::test::ObjectsLevel;

TEST(Coin, ACollectedCoinGoesQuietAtOnceAndInactiveHalfASecondLaterWithoutBeingDestroyed) {
    ObjectsLevel level;
    CoinIntelligence& coin = level.coin({0, 1, 0});
    GameObject& object = coin.gameObject();
    level.step();
    EXPECT_FALSE(coin.destroyForRealz);

    // Level time is moved well past zero first, so that a stamp of zero could not pass for the
    // moment the coin was taken.
    level.run(1.0f);
    const float takenAt = level.now();
    coin.selfDestruct();
    EXPECT_TRUE(coin.destroyForRealz);
    // The stamp is the level time at the call itself, and no frame runs in between. The half
    // second below counts from it.
    EXPECT_FLOAT_EQ(coin.timestampForDestruction, takenAt);
    EXPECT_FALSE(object.getComponent<SphereCollider>()->enabled()) << "a second racer must get nothing";
    EXPECT_TRUE(object.getComponent<AudioSource>()->isPlaying());
    EXPECT_TRUE(coin.particlePop->activeSelf());
    EXPECT_FALSE(coin.visuals->activeSelf());
    EXPECT_FALSE(coin.appearPop->activeSelf()) << "the landing pop is for knocked-loose coins";

    // 0.5 s of game time: still there at 0.48, gone by 0.52.
    level.step(24);
    EXPECT_TRUE(object.activeSelf());
    // Two frames at once step over the one at 0.50 s, where rounding in the summed frame times
    // could put the coin on either side of its limit.
    level.step(2);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_FALSE(object.isDestroyed());
    EXPECT_EQ(level.engine.findWithTag("Coin"), nullptr) << "a search for coins no longer finds it";
}

TEST(Coin, TheVanishingWaitsWhileTheGameIsPaused) {
    ObjectsLevel level;
    CoinIntelligence& coin = level.coin({0, 1, 0});
    level.step();
    coin.selfDestruct();
    level.engine.time().setTimeScale(0);
    // run turns seconds into a number of frames, so the engine still steps 100 times here. Only
    // the level's clock stands still, which is what the coin must wait on.
    level.run(2.0f);
    EXPECT_TRUE(coin.gameObject().activeSelf());
    level.engine.time().setTimeScale(1);
    level.run(0.55f);
    EXPECT_FALSE(coin.gameObject().activeSelf());
}

// Who may take the golden burger, and what a visit leaves in the store.
TEST(GoldenBurger, ThePlayerAndTheYarnStoreItACompetitorTakesItAwayAndAnythingElseIsIgnored) {
    // takes means the burger vanishes for this visitor, stores that its key is written. The
    // competitor is the one row where the two differ.
    struct Case {
        const char* name;
        const char* tag;
        bool storedBefore;
        bool takes;
        bool stores;
    } cases[] = {
        {"Player", "Player", false, true, true},
        {"Yarn", "Untagged", false, true, true},
        {"Yarn", "Yarn", true, true, true},           // a second time: the key stays 1
        {"CompetitorTank", "Competitor", false, true, false},
        {"Bottle", "Untagged", false, false, false},
        {"Yarnball", "Untagged", false, false, false},  // the name must be exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " tagged " + c.tag + (c.storedBefore ? ", stored before" : ""));
        ObjectsLevel level;
        const keys::IntKey key = keys::goldenBurger(ObjectsLevel::kScene);
        // Written before the burger exists, so that the burger finds it as the mark of an earlier
        // visit.
        if (c.storedBefore) key.write(level.engine.prefs(), 1);
        goldenBurgerCollectible& burger = level.goldenBurger();
        GameObject& object = burger.gameObject();
        level.step();
        // A burger stored in an earlier visit shows the marker instead, and
        // can still be collected.
        EXPECT_EQ(object.getComponent<MeshRenderer>()->enabled(), !c.storedBefore);
        EXPECT_EQ(burger.collectedBurger->activeSelf(), c.storedBefore);
        EXPECT_TRUE(object.getComponent<BoxCollider>()->enabled());

        // The visitor's collider is handed over directly, so the result rests on its name and tag
        // and not on the physics finding an overlap.
        burger.onTriggerEnter(*level.thing(c.name, c.tag).getComponent<BoxCollider>());
        // A visitor that stores nothing must leave the key as it was: 0 for the competitor and the
        // ignored ones.
        EXPECT_EQ(key.read(level.engine.prefs()), c.stores || c.storedBefore ? 1 : 0);
        EXPECT_EQ(object.getComponent<BoxCollider>()->enabled(), !c.takes);
        EXPECT_EQ(object.getComponent<AudioSource>()->isPlaying(), c.takes);
        EXPECT_EQ(burger.particlePop->activeSelf(), c.takes);
        if (c.takes) {
            EXPECT_FALSE(object.getComponent<MeshRenderer>()->enabled());
            EXPECT_FALSE(burger.collectedBurger->activeSelf()) << "taking it hides the marker too";
        }
        // 39 frames of 0.02 s, then two more below: 0.78 s and 0.82 s lie on either side of the
        // 0.8 s limit.
        level.run(0.78f);
        EXPECT_TRUE(object.activeSelf());
        level.run(0.04f);
        EXPECT_EQ(object.activeSelf(), !c.takes) << "gone 0.8 s after it was taken";
    }
}

TEST(GoldenBurgerMenu, EachStoredBurgerShowsItsIconAndTheShortcutNeedsAllFive) {
    // shownByScene is whether an icon is already active before the menu's first frame; the empty
    // braces leave all five off.
    struct Case {
        const char* what;
        int stored[5];
        bool shownByScene[5];
        bool warp;
    } cases[] = {
        {"all five stored", {1, 1, 1, 1, 1}, {}, true},
        {"four stored", {1, 1, 0, 1, 1}, {}, false},
        {"a stored 2 is not 1", {1, 1, 1, 1, 2}, {}, false},
        {"four stored, the fifth icon shown by the scene", {1, 1, 1, 1, 0}, {false, false, false, false, true}, true},
    };
    const char* levels[5] = {"SHOEMOUNTAIN_DIFFICULT", "SHAVEICE_DIFFICULT", "PIKE_DIFFICULT", "DOGGO_DIFFICULT",
                             "CASTLE_DIFFICULT"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectsLevel level;
        // Each key is written, zeros too, before the menu object is made.
        for (int i = 0; i < 5; ++i) keys::goldenBurger(levels[i]).write(level.engine.prefs(), c.stored[i]);
        GameObject& menu = level.engine.createObject("Menu");
        auto& check = menu.addComponent<GoldenBurgerMenuCheck>();
        // Index i ties together levels[i], stored[i] and the icon, so the scene names above must
        // stay in the order of burger0 to burger4.
        Ref<GameObject>* icons[5] = {&check.burger0, &check.burger1, &check.burger2, &check.burger3, &check.burger4};
        for (int i = 0; i < 5; ++i) {
            *icons[i] = level.child(menu, "Icon", c.shownByScene[i]).ref();
        }
        // The shortcut starts active, so the rows that expect it off show that the check hides it.
        check.warp = level.child(menu, "Warp", true).ref();
        level.step();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ((*icons[i])->activeSelf(), c.stored[i] == 1 || c.shownByScene[i]) << levels[i];
        // The shortcut goes by the icons showing, not by the store. In the last row the fifth key
        // is 0 but its icon is on, so the shortcut stays; a stored 2 leaves its icon dark and the
        // shortcut goes.
        EXPECT_EQ(check.warp->activeSelf(), c.warp);
    }
}

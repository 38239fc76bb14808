// A level that breaks what racers expect of it still starts: every fault is
// one log line naming the racer, and the race goes on without the part.
#include <gtest/gtest.h>

#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "support/DrawingLevel.h"

using namespace yr;

TEST(RacerSetup, TooFewStartPositionsNoCoinAndAnUnknownModelAreLoggedAndTheRestStarts) {
    test::DrawingLevel level({.competitors = 3});
    Kitten& player = *level.playerObject->getComponent<Kitten>();
    // Two marks for four racers.
    for (Vector3 at : {Vector3(3, 0.5f, 3), Vector3(6, 0.5f, 3)}) {
        GameObject& mark = level.engine.createObject("Mark");
        mark.transform().setPosition(at);
        player.catStartPositions.push_back(mark.ref());
    }
    Log::clear();
    level.step(3);

    auto logged = [](const std::string& part) {
        for (const std::string& l : Log::lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("4 racers but only 2 start positions"));
    EXPECT_TRUE(logged("the level has no coin"));
    EXPECT_TRUE(logged("is none of the five characters"));
    ASSERT_EQ(player.allPlayers.size(), 4u);
    EXPECT_EQ(player.allPlayers[0]->transform().position(), Vector3(3, 0.5f, 3));
    EXPECT_EQ(player.allPlayers[1]->transform().position(), Vector3(6, 0.5f, 3));
    EXPECT_EQ(player.amountOfCoinsBeforeRace, 0);
    EXPECT_FALSE(player.instaCoin.get());
    for (const Ref<Kitten>& k : player.allPlayers) EXPECT_TRUE(k->sleeping) << "waiting for the count-down";
}

// Asked for a race on the predrawn track, a level that has none says so in
// one line and is drawn as usual; its racers never race a path of no points.
TEST(RacerSetup, APredrawnRaceOnALevelWithoutItsTrackSaysSoAndIsDrawnInstead) {
    test::DrawingLevel level;
    keys::Predrawn.write(level.engine.prefs(), 1);
    level.holdYarnStill();
    Log::clear();
    level.step();
    Kitten& player = *level.player;
    int said = 0;
    for (const std::string& l : Log::lines())
        said += l.find("a race on the predrawn track was asked for, but the level has no \"PredrawnTrack\" markers; "
                       "the track is drawn instead") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_FALSE(player.predrawnTrackBool) << "a drawn race, and its time a drawn race's";
    EXPECT_FALSE(level.yarn->allYarnUsed) << "the drawing is still to come";
    EXPECT_FALSE(level.yarn->countDown);

    const Vector3 s = level.yarnObject->transform().position();
    level.rollThrough({s + Vector3(0, 0, 8), s + Vector3(9, 0, 8), s + Vector3(9, 0, 0), s + Vector3(1, 0, -0.5f)});
    ASSERT_TRUE(level.yarn->allYarnUsed);
    level.step(int(5.0f / test::DrawingLevel::kDt));
    ASSERT_TRUE(level.yarn->raceStart);
    for (Kitten* k : level.competitors) {
        EXPECT_EQ(k->savedPositions, level.yarn->savedPositions) << k->gameObject().name();
        EXPECT_FALSE(k->sleeping);
    }
    EXPECT_GT(player.savedPositions->size(), 20u) << "the drawn loop";
}

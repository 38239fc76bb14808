// A level that breaks what racers expect of it still starts: every fault is
// one log line naming the racer, and the race goes on without the part.
#include <gtest/gtest.h>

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

// The hot seat on FOOT HILLS: each phase's texts, driver and track, as a
// level shows them at its start.
#include <gtest/gtest.h>

#include "LevelRun.h"
#include "game/StoredKeys.h"
#include "platform/render/Text3D.h"
#include "platform/storage/Files.h"
#include "track/SavedTrack.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

constexpr const char* kLevel = "SHOEMOUNTAIN_EASY";

std::string textOf(GameObject* o) {
    Text3D* t = o ? o->getComponent<Text3D>() : nullptr;
    return t ? t->text : "<none>";
}

// A loop of 40 points round the yarn's start, as a drawing would leave it.
std::vector<Vector3> ringAround(Vector3 centre) {
    std::vector<Vector3> ring;
    for (int i = 0; i < 40; ++i) {
        const float a = 6.2831853f * float(i) / 40.0f;
        ring.push_back(centre + Vector3(8 * std::sin(a), 0, 8 * std::cos(a) - 8));
    }
    return ring;
}

}  // namespace

TEST(HotSeatPhases, EachPhaseShowsItsTextsDrivesItsPlayerAndTakesItsTrack) {
    // Player 1 on SCRAM, player 2 on MITTENS: neither is a default, so a
    // phase reading the wrong key shows.
    struct Case {
        int phase;
        const char* indicator;
        const char* instruction;
        bool instructionShown;
        const char* driver;
        const char* other;  // the other player's character, among the competitors
        bool draws;         // else the racers take the shared file's path
        bool scoresReset;
    };
    const Case cases[] = {
        {1, "P1", "PLAYER 1 DRAW, P1 DRIVE\n", true, "SCRAM", "MITTENS", true, true},
        {11, "P2", "P2 DRIVE\n", false, "MITTENS", "SCRAM", false, false},
        {2, "P2", "PLAYER 2 DRAW, P2 DRIVE\n", true, "MITTENS", "SCRAM", true, false},
        {21, "P1", "P1 DRIVE\n", false, "SCRAM", "MITTENS", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        LevelRun run;
        run.takeOver();
        PreferenceStore& store = run.engine.prefs();
        keys::MULTIPLAYER.write(store, c.phase);
        keys::SelectedCat.write(store, 3);
        keys::SelectedCatP2.write(store, 4);
        keys::MP_P1_SCORE.write(store, 5);
        keys::MP_P2_SCORE.write(store, 7);
        // The track the other player drew, as the level before left it.
        const std::string file = trackfiles::path(run.engine, trackfiles::kSharedTrack);
        ASSERT_TRUE(run.load(kLevel));
        const std::vector<Vector3> ring = ringAround(run.find("Yarn")->transform().position());
        ASSERT_TRUE(files::writeTextAtomic(file, SavedTrack(makePath(ring)).toJSON()));
        ASSERT_TRUE(run.load(kLevel));
        run.step(3);  // the file request completes the frame after it is made

        Yarn& yarn = *run.yarn();
        Kitten& player = *run.player();
        EXPECT_EQ(yarn.multiplayerPhase, c.phase);
        EXPECT_TRUE(player.multiplayerBool);
        EXPECT_EQ(textOf(run.find("p1_ind")), c.indicator);
        GameObject* instruction = yarn.closeTheLoopText.get();
        ASSERT_NE(instruction, nullptr);
        EXPECT_EQ(textOf(instruction), c.instruction);
        EXPECT_EQ(instruction->activeSelf(), c.instructionShown);

        EXPECT_EQ(player.characterName(), c.driver);
        bool otherRaces = false;
        for (GameObject* o : run.engine.findObjectsWithTag("Competitor")) {
            const std::string& name = o->getComponent<Kitten>()->characterName();
            EXPECT_NE(name, c.driver) << "nobody races their own character";
            otherRaces = otherRaces || name == c.other;
        }
        EXPECT_TRUE(otherRaces) << c.other << " races as a competitor";

        EXPECT_EQ(keys::MP_P1_SCORE.read(store), c.scoresReset ? 0 : 5);
        EXPECT_EQ(keys::MP_P2_SCORE.read(store), c.scoresReset ? 0 : 7);

        EXPECT_EQ(yarn.allYarnUsed, !c.draws);
        EXPECT_EQ(player.loadTrackFromFileBool, !c.draws);
        if (!c.draws) {
            ASSERT_TRUE(player.savedPositions);
            EXPECT_EQ(*player.savedPositions, ring);
            for (const Ref<Kitten>& k : player.allPlayers) EXPECT_EQ(k->savedPositions, player.savedPositions);
        } else {
            EXPECT_TRUE(!player.savedPositions || player.savedPositions->empty());
        }
    }
}

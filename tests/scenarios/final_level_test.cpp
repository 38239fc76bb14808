// "CATGOD_EASY", the Rad Ivo's own level and the cup's last race, played as
// the game plays it: the real scene document, the autopilot at the
// controller, fixed frame steps. It is drawn and raced to its results over
// ten seeds and must make a race worth racing; its portals send what comes
// in to the Rad Ivo's throne; after a cup race the game goes on to the
// standings with the final level's cup slot.
#include <gtest/gtest.h>

#include <cstdio>

#include "LevelRace.h"
#include "RaceWorthRacing.h"
#include "LevelRun.h"
#include "game/LevelCatalogue.h"
#include "narrator/CatTalk.h"
#include "objects/CatGodTeleport.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "sound/SoundLibrary.h"
#include "sound/SoundSet.h"

using namespace yr;
using yr::test::LevelRun;
using yr::test::RaceRecord;

namespace {

constexpr float kTwoMinutes = 120.0f;

const std::string& finalScene() { return LevelCatalogue::game().finalLevel().scene; }

// Ten whole races: the loop drawn through every crystal within two minutes,
// four competitors raced to the results, nobody left standing longer than
// the game takes to put a racer back, and a contest: at least 30 s of
// racing, every racer at least half way round, and the autopilot's player
// winning some and losing others. Each race prints its line.
TEST(FinalLevel, OverTenSeedsTheLoopTakesEveryCrystalAndEveryRaceIsContested) {
    int wins = 0, losses = 0;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        const RaceRecord rec = yr::test::raceToResults(finalScene(), seed);
        SCOPED_TRACE(rec.line());
        std::printf("%s %s\n", finalScene().c_str(), rec.line().c_str());
        ASSERT_NO_FATAL_FAILURE(yr::test::expectRaceWorthRacing(rec));
        (rec.playerPlace == 1 ? wins : losses)++;
    }
    EXPECT_GT(wins, 0) << "the player never wins";
    EXPECT_GT(losses, 0) << "the player never loses";
}

// Before anyone draws: the Rad Ivo's own music, its own lines about its
// home, five racers on their marks, a single race that starts by drawing.
TEST(FinalLevel, StartsWithItsOwnMusicAndTheRadIvoTalkingAboutItsHome) {
    LevelRun run;
    ASSERT_TRUE(run.load(finalScene()));
    GameObject* lib = run.find("GameManagerLib");
    ASSERT_NE(lib, nullptr);
    AudioSource* music = lib->getComponent<SoundLibrary>()->soundtrackPlayer.get();
    ASSERT_TRUE(music && music->clip());
    EXPECT_EQ(music->clip()->name, sounds::radIvoOST);
    GameObject* narrator = run.find("CatGod_Onboarding");
    ASSERT_NE(narrator, nullptr);
    EXPECT_TRUE(narrator->activeInHierarchy());
    const auto& lines = narrator->getComponent<CatTalk>()->scriptedTalkText;
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines.front().find("RAD IVO"), std::string::npos) << lines.front();
    ASSERT_NE(run.player(), nullptr);
    EXPECT_EQ(run.player()->allPlayers.size(), 5u);
    EXPECT_FALSE(run.yarn()->allYarnUsed) << "a single race starts by drawing";
}

// The Rad Ivo's portals stand just off the line, beyond the crown's two
// sharp bends where a racer cutting the corner runs: whatever comes in,
// the yarn or a racer, is put on the portal's landing further round.
TEST(FinalLevel, ItsPortalsJumpTheYarnAndARacerWhoCutsTheCornerOnToTheirLandings) {
    LevelRun run;
    ASSERT_TRUE(run.load(finalScene()));
    std::vector<CatGodTeleport*> portals = run.engine.findObjectsOfType<CatGodTeleport>();
    ASSERT_EQ(portals.size(), 2u);
    for (CatGodTeleport* p : portals) ASSERT_NE(p->target.get(), nullptr) << p->gameObject().name();
    // How far from the landing `visitor` is a few frames after it was put in `portal`.
    auto intoThePortal = [](LevelRun& level, GameObject& visitor, const CatGodTeleport& portal) {
        visitor.transform().setPosition(portal.transform().position() + Vector3(0, 1, 0));
        level.step(3);
        const Vector3 at = visitor.transform().position(), to = portal.target->transform().position();
        return Vector2::distance({at.x, at.z}, {to.x, to.z});
    };

    // The yarn, while the track is drawn: it lands before the throne.
    GameObject& yarn = run.yarn()->gameObject();
    run.takeOver();
    EXPECT_LT(intoThePortal(run, yarn, *portals[0]), 1.0f);

    // A racer, once the race is on: drawn by the autopilot in a new run.
    LevelRun race;
    ASSERT_TRUE(race.load(finalScene()));
    ASSERT_TRUE(race.runUntil([&] { return race.yarn()->raceStart; }, kTwoMinutes + 10));
    const std::vector<Vector3>& path = *race.player()->savedPositions;
    for (CatGodTeleport* p : race.engine.findObjectsOfType<CatGodTeleport>()) {
        SCOPED_TRACE(p->gameObject().name());
        float nearest = 1e9f;
        const Vector3 at = p->transform().position();
        for (const Vector3& q : path) nearest = std::min(nearest, Vector2::distance({q.x, q.z}, {at.x, at.z}));
        EXPECT_GT(nearest, 2.0f) << "the drawn line runs through the portal";
        EXPECT_LT(nearest, 6.0f) << "too far from the line for a corner cutter to meet";
    }
    Kitten* cat = race.engine.findWithTag("Competitor")->getComponent<Kitten>();
    CatGodTeleport* east = race.find("PortalEast")->getComponent<CatGodTeleport>();
    EXPECT_LT(intoThePortal(race, cat->gameObject(), *east), 1.0f);
}

// The cup's last race: its results confirmed, the game writes the final
// level's cup slot to "PrevLevel", adds every racer's coins to its cup
// points and goes on to the standings, which end the cup.
TEST(FinalLevel, AfterItsCupRaceTheGameWritesPrevLevelFiveAndGoesToTheStandings) {
    LevelRun run;
    const std::string standings = LevelCatalogue::game().cupStandingsScene();
    if (run.engine.scenes().buildIndexOf(standings) < 0) {
        // Until the standings have a document of their own, an empty one.
        std::vector<std::string> order = run.engine.scenes().buildOrder();
        order.push_back(standings);
        run.engine.scenes().setBuildOrder(order);
        run.engine.scenes().registerBuilder(standings, [](Engine&, const std::string&) { return true; });
    }
    PreferenceStore& prefs = run.engine.prefs();
    keys::CUP.write(prefs, 1);
    keys::PrevLevel.write(prefs, 4);
    for (const keys::FloatKey& k : keys::cupScores()) k.write(prefs, 10.0f);
    ASSERT_TRUE(run.load(finalScene()));
    float coinsAtTheEnd = 0;
    ASSERT_TRUE(run.runUntil(
        [&] {
            if (Kitten* p = run.player(); p && p->stopTime) {
                coinsAtTheEnd = 0;
                for (const Ref<Kitten>& k : p->allPlayers) coinsAtTheEnd += k->amountOfCoins;
            }
            return run.engine.scenes().activeScene().name != finalScene();
        },
        400));
    EXPECT_EQ(run.engine.scenes().activeScene().name, standings);
    EXPECT_EQ(keys::PrevLevel.read(prefs), LevelCatalogue::game().finalLevel().cupSlot);
    EXPECT_EQ(keys::PrevLevel.read(prefs), 5);
    float points = 0;
    for (const keys::FloatKey& k : keys::cupScores()) points += k.read(prefs);
    EXPECT_GT(coinsAtTheEnd, 0.0f);
    EXPECT_FLOAT_EQ(points, 50.0f + coinsAtTheEnd);
}

}  // namespace

// SHAVE ICE and PIKE LAKE, EASY and HARD, played as the game plays them: the
// real scene documents, the autopilot at the controller, fixed frame steps.
// Each is drawn and raced to its results over ten seeds and must make a race
// worth racing; the HARD scenes race their predrawn track too; the lake's
// water and the frozen lake's ice act on the yarn and the racers. The races,
// the starts and the predrawn tracks hold DOGGO PEAK and FINAL CASTLE to the
// same (their own scenarios are in peak_and_castle_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "LevelRace.h"
#include "RaceWorthRacing.h"
#include "LevelRun.h"
#include "app/SceneLines.h"
#include "game/LevelCatalogue.h"
#include "camera/SmoothFollow.h"
#include "objects/deathGround.h"
#include "objects/monocatCattail.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/render/Text3D.h"
#include "narrator/CatTalk.h"
#include "sound/SoundLibrary.h"
#include "sound/SoundSet.h"

using namespace yr;
using yr::test::LevelRun;
using yr::test::RaceRecord;

namespace {

constexpr float kTwoMinutes = 120.0f;

struct World {
    const char* scene;
    const char* title;       // the level's menu name, in its Rad Ivo's first lines
    const char* soundtrack;  // the clip its racers choose
    bool hard;
};
const World kWorlds[] = {
    {"SHAVEICE_EASY", "SHAVE ICE", sounds::shaveIceOST, false},
    {"SHAVEICE_DIFFICULT", "SHAVE ICE", sounds::shaveIceOST, true},
    {"PIKE_EASY", "PIKE LAKE", sounds::pikeLakeOST, false},
    {"PIKE_DIFFICULT", "PIKE LAKE", sounds::pikeLakeOST, true},
    {"DOGGO_EASY", "DOGGO PEAK", sounds::doggoPeakOST, false},
    {"DOGGO_DIFFICULT", "DOGGO PEAK", sounds::doggoPeakOST, true},
    {"CASTLE_EASY", "FINAL CASTLE", sounds::finalCastleOST, false},
    {"CASTLE_DIFFICULT", "FINAL CASTLE", sounds::finalCastleOST, true},
};

std::string worldName(const ::testing::TestParamInfo<World>& info) { return info.param.scene; }

// What a racer drives on under a point (the ground, the ice on it, a slick
// lying on it), by a ray from above that passes whatever else stands there.
float groundUnder(Engine& engine, Vector3 p) {
    Vector3 from = p + Vector3(0, 30, 0);
    for (int tries = 0; tries < 6; ++tries) {
        RaycastHit hit;
        if (!physics::raycast(engine, from, Vector3::down(), hit, 80, layers::kPointer)) break;
        if (hit.gameObject->compareTag("Ground") || hit.gameObject->getComponent<monocatCattail>()) return hit.point.y;
        from = hit.point + Vector3(0, -0.01f, 0);
    }
    return -1e9f;
}

class WorldRaces : public ::testing::TestWithParam<World> {};

// Ten whole races a level: the loop drawn through every crystal within two
// minutes, four competitors raced to the results, nobody left standing
// longer than the game takes to put a racer back, and a contest: at least
// 30 s of racing, every racer at least half way round, and the autopilot's
// player winning some and losing others. Each race prints its line.
TEST_P(WorldRaces, OverTenSeedsTheLoopTakesEveryCrystalAndEveryRaceIsContested) {
    const World& w = GetParam();
    int wins = 0, losses = 0;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        const RaceRecord rec = yr::test::raceToResults(w.scene, seed);
        SCOPED_TRACE(rec.line());
        std::printf("%s %s\n", w.scene, rec.line().c_str());
        ASSERT_NO_FATAL_FAILURE(yr::test::expectRaceWorthRacing(rec));
        // The yarn rolls through the golden burger on its way round.
        if (w.hard) {
            EXPECT_TRUE(rec.goldenBurgerStored);
        }
        (rec.playerPlace == 1 ? wins : losses)++;
    }
    EXPECT_GT(wins, 0) << "the player never wins";
    EXPECT_GT(losses, 0) << "the player never loses";
}

INSTANTIATE_TEST_SUITE_P(NewWorlds, WorldRaces, ::testing::ValuesIn(kWorlds), worldName);

// What a level brings before anyone draws: its own music, the Rad Ivo
// talking about this level, five racers on their marks, and the modes the
// menu starts it in: a single race, the hot seat's first phase, a cup race
// that lines the racers up by their cup points.
class WorldStarts : public ::testing::TestWithParam<World> {};

TEST_P(WorldStarts, EachStartsWithItsMusicItsOwnLinesAndInEveryModeTheMenuStartsItIn) {
    const World& w = GetParam();
    {
        LevelRun run;
        ASSERT_TRUE(run.load(w.scene));
        GameObject* lib = run.find("GameManagerLib");
        ASSERT_NE(lib, nullptr);
        AudioSource* music = lib->getComponent<SoundLibrary>()->soundtrackPlayer.get();
        ASSERT_TRUE(music && music->clip());
        EXPECT_EQ(music->clip()->name, w.soundtrack);
        GameObject* narrator = run.find("CatGod_Onboarding");
        ASSERT_NE(narrator, nullptr);
        EXPECT_TRUE(narrator->activeInHierarchy());
        const auto& lines = narrator->getComponent<CatTalk>()->scriptedTalkText;
        ASSERT_GE(lines.size(), 3u);
        EXPECT_NE(lines.front().find(w.title), std::string::npos) << lines.front();
        ASSERT_NE(run.player(), nullptr);
        EXPECT_EQ(run.player()->allPlayers.size(), 5u);
        EXPECT_EQ(run.engine.findObjectsWithTag("Competitor").size(), 4u);
        EXPECT_FALSE(run.yarn()->allYarnUsed) << "a single race starts by drawing";
    }
    {
        // The hot seat: player 1 draws and drives.
        LevelRun run;
        keys::MULTIPLAYER.write(run.engine.prefs(), keys::kPlayer1Draws);
        ASSERT_TRUE(run.load(w.scene));
        EXPECT_EQ(run.yarn()->multiplayerPhase, keys::kPlayer1Draws);
        EXPECT_EQ(run.yarn()->closeTheLoopText->getComponent<Text3D>()->text.rfind("PLAYER 1 DRAW", 0), 0u);
    }
    if (w.hard) {
        // A cup race: the character with the most cup points starts first.
        LevelRun run;
        keys::CUP.write(run.engine.prefs(), 1);
        keys::cupScores()[size_t(keys::characterIndex("MITTENS"))].write(run.engine.prefs(), 9.0f);
        ASSERT_TRUE(run.load(w.scene));
        Kitten* player = run.player();
        ASSERT_NE(player, nullptr);
        ASSERT_FALSE(player->allPlayers.empty());
        EXPECT_EQ(player->allPlayers.front()->characterName(), "MITTENS");
        EXPECT_LT(Vector3::distance(player->allPlayers.front()->transform().position(),
                                    player->catStartPositions.front()->transform().position()),
                  1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(NewWorlds, WorldStarts, ::testing::ValuesIn(kWorlds), worldName);

// From the game's start: the menu bot picks the level and its difficulty on
// the single-race page, the level is drawn and raced to its results, and
// the game goes back to the menu.
class WorldFromTheMenu : public ::testing::TestWithParam<World> {};

TEST_P(WorldFromTheMenu, TheSingleRacePageStartsItAndItsResultsLeadBackToTheMenu) {
    const World& w = GetParam();
    LevelRun run;
    run.engine.addSystem<app::SceneLines>();
    run.pilot->bots.menu.setPlan({bots::GameMode::Single, w.title, w.hard ? "HARD" : "EASY", {}});
    ASSERT_TRUE(run.load(LevelCatalogue::game().startScene()));
    while (!run.pilot->director.runOver() && run.engine.time().time() < 400) {
        run.step();
        ASSERT_EQ(run.pilot->director.failure(run.engine), "");
    }
    std::vector<std::string> scenes;
    for (const std::string& l : Log::lines())
        if (l.starts_with("scene: ")) scenes.push_back(l.substr(7));
    EXPECT_EQ(scenes, (std::vector<std::string>{"Intro", "NewMenu", w.scene, "NewMenu"}));
    EXPECT_NE(std::find(run.messages.begin(), run.messages.end(), "results confirmed with the pointer"),
              run.messages.end());
}

INSTANTIATE_TEST_SUITE_P(NewWorlds, WorldFromTheMenu, ::testing::ValuesIn(kWorlds), worldName);

// The hot seat on PIKE LAKE, picked on the hot-seat page by its level arrow:
// four races on the one level (each player draws once and drives both
// tracks), the controller handed over between the players, and the result.
TEST(WorldHotSeat, TheHotSeatPageStartsPikeLakeAndItsFourRacesEndAtTheResult) {
    LevelRun run;
    run.engine.addSystem<app::SceneLines>();
    run.pilot->bots.menu.setPlan(
        {bots::GameMode::HotSeat, "PIKE LAKE", "EASY", {"MULTIPLAYER", "LEVELARROW_R_MP", "LEVELARROW_R_MP", "RACE_MP"}});
    ASSERT_TRUE(run.load(LevelCatalogue::game().startScene()));
    while (!run.pilot->director.runOver() && run.engine.time().time() < 1500) {
        run.step();
        ASSERT_EQ(run.pilot->director.failure(run.engine), "");
    }
    std::vector<std::string> scenes;
    for (const std::string& l : Log::lines())
        if (l.starts_with("scene: ")) scenes.push_back(l.substr(7));
    const std::vector<std::string> expected = {"Intro",     "NewMenu",          "PIKE_EASY",      "SwitchPlayers_MP",
                                               "PIKE_EASY", "PIKE_EASY",        "SwitchPlayers_MP", "PIKE_EASY",
                                               "MultiPlayerEnd", "NewMenu"};
    EXPECT_EQ(scenes, expected);
}

// The HARD scenes' predrawn track, for "ZERO" and the cup's warp: a closed
// loop of markers half a unit over the ground, close enough together for a
// racer to follow, passing every crystal near enough to take it, and a ZERO
// race on it reaches the results.
class ZeroRaces : public ::testing::TestWithParam<World> {};

TEST_P(ZeroRaces, ThePredrawnTrackIsAClosedLoopOnTheGroundThroughEveryCrystalThatAZeroRaceCompletes) {
    const World& w = GetParam();
    {
        LevelRun run;
        keys::Predrawn.write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load(w.scene));
        GameObject* track = run.find("PredrawnTrack");
        ASSERT_NE(track, nullptr);
        std::vector<Vector3> markers;
        for (Transform* m : track->transform().children()) markers.push_back(m->position());
        ASSERT_GE(markers.size(), 40u);
        for (size_t i = 0; i < markers.size(); ++i) {
            SCOPED_TRACE(i);
            const Vector3 next = markers[(i + 1) % markers.size()];  // the last leads back to the first
            EXPECT_LT(Vector3::distance(markers[i], next), 3.5f);
            EXPECT_NEAR(markers[i].y - groundUnder(run.engine, markers[i]), 0.5f, 0.15f);
        }
        for (GameObject* c : run.engine.findObjectsWithTag("Coin")) {
            float nearest = 1e9f;
            const Vector3 at = c->transform().position();
            for (const Vector3& m : markers)
                nearest = std::min(nearest, Vector2::distance({m.x, m.z}, {at.x, at.z}));
            EXPECT_LT(nearest, 1.5f) << "the track misses the crystal at " << at.x << ", " << at.z;
        }
        EXPECT_EQ(run.player()->savedPositions->size(), markers.size() + 2) << "the racers take the markers";
    }
    const RaceRecord rec = yr::test::raceToResults(w.scene, 1, true);
    SCOPED_TRACE(rec.line());
    ASSERT_TRUE(rec.resultsShown);
    EXPECT_EQ(rec.competitors, 4);
    // Everybody drives it; the ZERO race is not held to the contest's half loop.
    for (const auto& r : rec.racers) EXPECT_GE(r.loopsRound, 0.25f) << r.character;
}

INSTANTIATE_TEST_SUITE_P(NewWorlds, ZeroRaces, ::testing::Values(kWorlds[1], kWorlds[3], kWorlds[5], kWorlds[7]), worldName);

// A competitor of a race under way on the level's predrawn track, taken
// off the path for the test's own use.
class RacingOn : public ::testing::Test {
protected:
    void start(const char* scene) {
        level = std::make_unique<LevelRun>();
        LevelRun& run = *level;
        keys::Predrawn.write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load(scene));
        run.takeTheCoinsAway();
        ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 5.0f));
        run.step(36);
        // SHADE: light, so a slick turns it round quickly.
        GameObject* shade = run.find("CompetitorShade");
        ASSERT_NE(shade, nullptr);
        cat = shade->getComponent<Kitten>();
    }
    // Where a racer standing still at `at` ends up after `seconds`, set going
    // at `speed` along +x and left to slide.
    Vector3 slide(Vector3 at, float speed, float seconds) {
        LevelRun& run = *level;
        cat->sleeping = true;
        cat->transform().setPositionAndRotation(at + Vector3(0, 1.3f, 0), Quaternion::euler(0, 90, 0));
        cat->rigidbody->setAngularVelocity(Vector3::zero());
        run.step(6);
        cat->rigidbody->setVelocity({speed, 0, 0});
        run.step(int(seconds / LevelRun::kDt));
        return cat->transform().position();
    }
    std::unique_ptr<LevelRun> level;
    Kitten* cat = nullptr;
};

TEST_F(RacingOn, OnTheFrozenLakeARacerSlidesFartherThanOnTheSnow) {
    // The hard scene: the easy one has no predrawn track, and is drawn.
    start("SHAVEICE_DIFFICULT");
    LevelRun& run = *level;
    GameObject* lake = run.find("FrozenLake");
    ASSERT_NE(lake, nullptr);
    const Vector3 ice = lake->transform().position() + Vector3(-8, 0, 0);
    const Vector3 snow(-1, groundUnder(run.engine, {-1, 0, 10}), 10);
    const float onIce = slide(ice, 6, 1.0f).x - ice.x;
    const float onSnow = slide(snow, 6, 1.0f).x - snow.x;
    EXPECT_GT(onIce, onSnow * 1.3f) << "ice " << onIce << ", snow " << onSnow;
}

// The channel that the PIKE LAKE loop wades across: the yarn going in lowers
// the drawing camera, the far bank raises it again, and a racer splashes
// while it is in the water.
TEST(PikeLakeWater, TheFordLowersTheDrawingCameraUntilTheFarBankAndRacersSplashInIt) {
    LevelRun run;
    ASSERT_TRUE(run.load("PIKE_EASY"));
    auto* follow = run.find("CameraRig")->getComponent<SmoothFollow>();
    GameObject* ford = run.find("Ford");
    ASSERT_TRUE(follow && ford);
    const float drawingHeight = follow->height;
    bool lowered = false, raisedAgain = false;
    ASSERT_TRUE(run.runUntil(
        [&] {
            if (follow->height < drawingHeight - 1) lowered = true;
            if (lowered && follow->height == drawingHeight) raisedAgain = true;
            return run.autopilot->loopClosed();
        },
        kTwoMinutes));
    EXPECT_TRUE(lowered) << "the yarn crossed the ford with the camera where it was";
    EXPECT_TRUE(raisedAgain) << "the camera stayed low after the ford";

    ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, run.levelTime() + 8));
    Kitten* cat = run.engine.findWithTag("Competitor")->getComponent<Kitten>();
    GameObject* splash = cat->waterSplash.get();
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->activeSelf()) << "dry on the grid";
    cat->sleeping = true;
    const Vector3 wet = ford->transform().position(), dry = wet + Vector3(14, 0, 0);
    cat->transform().setPosition({wet.x, groundUnder(run.engine, wet) + 1.3f, wet.z});
    run.step(3);
    EXPECT_TRUE(splash->activeSelf()) << "no splash in the water";
    cat->transform().setPosition({dry.x, groundUnder(run.engine, dry) + 1.3f, dry.z});
    run.step(3);
    EXPECT_FALSE(splash->activeSelf()) << "still splashing on dry land";
}

// The HARD scenes' drops put a racer that falls in back on its path, and
// their slicks lie just off the racing line, where a racer running wide
// meets them, for the whole race.
struct Hazard {
    const char* scene;
    const char* killZones[2];  // under TrackObjects
    const char* slicks;        // the group of them under TrackObjects
};

TEST_F(RacingOn, TheHardScenesDropsPutARacerBackAndTheirSlicksLieBesideTheLineAllRace) {
    for (const Hazard& h : {Hazard{"SHAVEICE_DIFFICULT", {"Crevasse/KillZone", "Crevasse/KillZone"}, "BlackIce"},
                            Hazard{"PIKE_DIFFICULT", {"PikeHole", "DeepWater"}, "Mud"}}) {
        SCOPED_TRACE(h.scene);
        start(h.scene);
        LevelRun& run = *level;
        GameObject* objects = run.find("TrackObjects");
        ASSERT_NE(objects, nullptr);
        for (const char* name : h.killZones) {
            GameObject* zone = objects->findChild(name);
            ASSERT_TRUE(zone && zone->getComponent<deathGround>()) << name;
            cat->transform().setPosition(zone->transform().position());
            run.step(3);
            const Vector3 next = (*cat->savedPositions)[size_t(cat->nextPos)];
            EXPECT_LT(Vector3::distance(cat->transform().position(), next + Vector3(0, Kitten::kResetLift, 0)), 0.3f)
                << name;
        }
        GameObject* slicks = objects->findChild(h.slicks);
        ASSERT_NE(slicks, nullptr);
        ASSERT_GE(slicks->transform().childCount(), 3u);
        const std::vector<Vector3>& path = *cat->savedPositions;
        for (Transform* t : slicks->transform().children()) {
            SCOPED_TRACE(t->gameObject().name());
            auto* slick = t->gameObject().getComponent<monocatCattail>();
            ASSERT_NE(slick, nullptr);
            EXPECT_GT(slick->timer, run.player()->levelTimeComplete) << "it shrinks away before the race is over";
            float nearest = 1e9f;
            for (const Vector3& p : path) nearest = std::min(nearest, Vector2::distance({p.x, p.z}, {t->position().x, t->position().z}));
            EXPECT_LT(nearest, 5.0f) << "too far from the racing line";
            EXPECT_NEAR(t->position().y, groundUnder(run.engine, t->position() + Vector3(2.5f, 0, 0)), 0.2f)
                << "not lying on the ground";
        }
    }
}

}  // namespace

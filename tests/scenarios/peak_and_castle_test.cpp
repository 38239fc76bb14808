// DOGGO PEAK and FINAL CASTLE, EASY and HARD, played as the game plays them:
// the real scene documents, the autopilot at the controller, fixed frame
// steps. Each is drawn and raced to its results over ten seeds and must make
// a race worth racing; the HARD scenes race their predrawn tracks too; the
// mountain's slope slows a climbing racer, the castle's loop keeps out of its
// walls and goes through the keep by its portals, and the gorge, the moat and
// the ramps act on the racers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "LevelRace.h"
#include "LevelRun.h"
#include "app/SceneLines.h"
#include "game/LevelCatalogue.h"
#include "narrator/CatTalk.h"
#include "objects/BoosterRamp.h"
#include "objects/TeleportCylinder.h"
#include "objects/deathGround.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/render/Text3D.h"
#include "sound/SoundLibrary.h"
#include "sound/SoundSet.h"

using namespace yr;
using yr::test::LevelRun;
using yr::test::RaceRecord;

namespace {

constexpr float kTwoMinutes = 120.0f;

struct World {
    const char* scene;
    const char* title;       // the level's menu name, in its Rad Ivo's first line
    const char* soundtrack;  // the clip its racers choose
    bool hard;
};
const World kWorlds[] = {
    {"DOGGO_EASY", "DOGGO PEAK", sounds::doggoPeakOST, false},
    {"DOGGO_DIFFICULT", "DOGGO PEAK", sounds::doggoPeakOST, true},
    {"CASTLE_EASY", "FINAL CASTLE", sounds::finalCastleOST, false},
    {"CASTLE_DIFFICULT", "FINAL CASTLE", sounds::finalCastleOST, true},
};

std::string worldName(const ::testing::TestParamInfo<World>& info) { return info.param.scene; }

// What a racer drives on under a point, by a ray from above that passes
// whatever else stands there.
float groundUnder(Engine& engine, Vector3 p) {
    Vector3 from = p + Vector3(0, 30, 0);
    for (int tries = 0; tries < 6; ++tries) {
        RaycastHit hit;
        if (!physics::raycast(engine, from, Vector3::down(), hit, 80, layers::kPointer)) break;
        if (hit.gameObject->compareTag("Ground")) return hit.point.y;
        from = hit.point + Vector3(0, -0.01f, 0);
    }
    return -1e9f;
}

class WorldRaces : public ::testing::TestWithParam<World> {};

// Ten whole races a level: the loop drawn through every crystal and the
// golden burger within two minutes, four competitors raced to the results,
// nobody left standing longer than the game takes to put a racer back, and
// a contest: at least 30 s of racing, every racer at least half way round,
// and the autopilot's player winning some and losing others. Each race
// prints its line.
TEST_P(WorldRaces, OverTenSeedsTheLoopTakesEveryCrystalAndEveryRaceIsContested) {
    const World& w = GetParam();
    int wins = 0, losses = 0;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        const RaceRecord rec = yr::test::raceToResults(w.scene, seed);
        SCOPED_TRACE(rec.line());
        std::printf("%s %s\n", w.scene, rec.line().c_str());
        EXPECT_GE(rec.crystals, 12);
        ASSERT_TRUE(rec.loopClosed);
        EXPECT_LT(rec.loopClosedAt, kTwoMinutes);
        EXPECT_EQ(rec.crystalsCollected, rec.crystals);
        EXPECT_TRUE(rec.goldenBurgerStored) << "the yarn rolls through the golden burger on its way round";
        ASSERT_TRUE(rec.resultsShown) << "the race never showed its results";
        EXPECT_EQ(rec.competitors, 4);
        ASSERT_EQ(rec.racers.size(), 5u);
        EXPECT_GE(rec.raceSeconds, 30.0f);
        for (const auto& r : rec.racers) {
            EXPECT_GE(r.loopsRound, 0.5f) << r.character << " did not get half way round";
            EXPECT_LE(r.longestStill, Kitten::kStuckSeconds + 1.0f)
                << r.character << " stood at " << r.stillAt.x << ", " << r.stillAt.z;
        }
        (rec.playerPlace == 1 ? wins : losses)++;
    }
    EXPECT_GT(wins, 0) << "the player never wins";
    EXPECT_GT(losses, 0) << "the player never loses";
}

INSTANTIATE_TEST_SUITE_P(PeakAndCastle, WorldRaces, ::testing::ValuesIn(kWorlds), worldName);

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

INSTANTIATE_TEST_SUITE_P(PeakAndCastle, WorldStarts, ::testing::ValuesIn(kWorlds), worldName);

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

INSTANTIATE_TEST_SUITE_P(PeakAndCastle, WorldFromTheMenu, ::testing::ValuesIn(kWorlds), worldName);

// The HARD scenes' predrawn track, for "ZERO" and the cup's warp: a closed
// loop of markers half a unit over the ground, close enough together for a
// racer to follow (but where a portal takes it on), passing every crystal
// near enough to take it, and a ZERO race on it reaches the results with
// everybody driving.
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
        std::vector<Vector2> portals;
        for (TeleportCylinder* t : run.engine.findObjectsOfType<TeleportCylinder>())
            portals.push_back({t->transform().position().x, t->transform().position().z});
        for (size_t i = 0; i < markers.size(); ++i) {
            SCOPED_TRACE(i);
            const Vector3 next = markers[(i + 1) % markers.size()];  // the last leads back to the first
            bool throughAPortal = false;
            for (Vector2 p : portals) throughAPortal |= Vector2::distance(p, {markers[i].x, markers[i].z}) < 3.5f;
            if (!throughAPortal) {
                EXPECT_LT(Vector3::distance(markers[i], next), 3.5f);
            }
            EXPECT_NEAR(markers[i].y - groundUnder(run.engine, markers[i]), 0.5f, 0.15f);
        }
        for (GameObject* c : run.engine.findObjectsWithTag("Coin")) {
            float nearest = 1e9f;
            const Vector3 at = c->transform().position();
            for (const Vector3& m : markers) nearest = std::min(nearest, Vector2::distance({m.x, m.z}, {at.x, at.z}));
            EXPECT_LT(nearest, 1.5f) << "the track misses the crystal at " << at.x << ", " << at.z;
        }
        EXPECT_EQ(run.player()->savedPositions->size(), markers.size() + 2) << "the racers take the markers";
    }
    const RaceRecord rec = yr::test::raceToResults(w.scene, 1, true);
    SCOPED_TRACE(rec.line());
    ASSERT_TRUE(rec.resultsShown);
    EXPECT_EQ(rec.competitors, 4);
    for (const auto& r : rec.racers) EXPECT_GE(r.loopsRound, 0.25f) << r.character;
}

INSTANTIATE_TEST_SUITE_P(PeakAndCastle, ZeroRaces, ::testing::Values(kWorlds[1], kWorlds[3]), worldName);

// The castle drawn by the autopilot: every stretch of the loop keeps out of
// every wall and tower (the yarn rolled round them, through the gates), and
// the loop goes into the keep, which has no gate, by its north portal and
// out by its south one, taking the crystal inside.
TEST(FinalCastle, TheDrawnLoopKeepsOutOfTheWallsAndGoesThroughTheKeepByItsPortals) {
    LevelRun run;
    ASSERT_TRUE(run.load("CASTLE_EASY"));
    Yarn* yarn = run.yarn();
    ASSERT_NE(yarn, nullptr);
    // The walls and towers as they stand: boxes on the ground.
    struct Block {
        const Transform* t;
        Vector3 centre, half;
        std::string name;
    };
    std::vector<Block> blocks;
    for (const char* part : {"OuterWall", "InnerWall", "Keep"}) {
        GameObject* holder = run.engine.find(part);
        ASSERT_NE(holder, nullptr) << part;
        for (Transform* c : holder->transform().children())
            if (auto* box = c->gameObject().getComponent<BoxCollider>(); box && !box->isTrigger)
                blocks.push_back({c, box->center, box->size * 0.5f, c->gameObject().name()});
    }
    ASSERT_GE(blocks.size(), 20u);
    GameObject* keep = run.engine.find("Keep");
    const Vector3 north = keep->findChild("NorthDoor")->transform().position();
    const Vector3 south = keep->findChild("SouthDoor")->transform().position();

    ASSERT_TRUE(run.runUntil([&] { return run.autopilot->loopClosed(); }, kTwoMinutes));
    EXPECT_EQ(yarn->howManyStarStuffCollected, yarn->howManyStarStuff);
    const std::vector<Vector3>& path = *yarn->savedPositions;
    // The yarn's ball (radius 0.5) never overlapped a wall: each recorded
    // point, and the middle of each rolled stretch, lies outside every box
    // grown by the ball's radius.
    auto inside = [&](Vector3 p) -> const Block* {
        for (const Block& b : blocks) {
            const Vector3 l = b.t->inverseTransformPoint(p) - b.centre;
            const Vector3 s = b.t->lossyScale();
            if (std::fabs(l.x) * s.x < b.half.x * s.x + 0.45f && std::fabs(l.z) * s.z < b.half.z * s.z + 0.45f &&
                l.y * s.y < b.half.y * s.y + 0.5f)
                return &b;
        }
        return nullptr;
    };
    size_t intoNorth = path.size(), intoSouth = path.size();
    for (size_t i = 0; i < path.size(); ++i) {
        if (const Block* b = inside(path[i])) ADD_FAILURE() << "point " << i << " in " << b->name;
        if (Vector2::distance({path[i].x, path[i].z}, {north.x, north.z}) < 1e-3f) intoNorth = i;
        if (Vector2::distance({path[i].x, path[i].z}, {south.x, south.z}) < 1e-3f) intoSouth = i;
        if (i == 0 || Vector3::distance(path[i - 1], path[i]) > 2.0f) continue;  // a portal's jump
        if (const Block* b = inside((path[i - 1] + path[i]) * 0.5f)) ADD_FAILURE() << "stretch " << i << " in " << b->name;
    }
    // A portal leaves a point at its middle, and the next point is its exit.
    ASSERT_LT(intoNorth, path.size()) << "the loop never went in by the north door";
    ASSERT_LT(intoSouth, path.size()) << "the loop never came out by the south door";
    EXPECT_LT(intoNorth, intoSouth);
    const Vector3 inside1 = keep->findChild("InsideNorth")->transform().position();
    const Vector3 outside = keep->findChild("OutsideSouth")->transform().position();
    EXPECT_LT(Vector2::distance({path[intoNorth + 1].x, path[intoNorth + 1].z}, {inside1.x, inside1.z}), 0.8f);
    EXPECT_LT(Vector2::distance({path[intoSouth + 1].x, path[intoSouth + 1].z}, {outside.x, outside.z}), 0.8f);
    for (size_t i = intoNorth + 1; i <= intoSouth; ++i) {
        const Vector3 local = keep->transform().inverseTransformPoint(path[i]);
        EXPECT_LE(std::max(std::fabs(local.x), std::fabs(local.z)), 6.0f + 1e-3f) << "point " << i << " left the keep";
    }
}

// On the mountain the loop's far side stands high over its near side, and
// the slope is felt: racers climbing the east side go slower than they come
// down the west side.
TEST(DoggoPeak, TheLoopClimbsTheMountainAndTheRacersClimbSlowerThanTheyComeDown) {
    LevelRun run;
    ASSERT_TRUE(run.load("DOGGO_EASY"));
    ASSERT_TRUE(run.runUntil([&] { return run.autopilot->raceStarted(); }, kTwoMinutes + 10));
    const std::vector<Vector3>& path = *run.player()->savedPositions;
    float low = 1e9f, high = -1e9f;
    for (const Vector3& p : path) low = std::min(low, p.y), high = std::max(high, p.y);
    EXPECT_GT(high - low, 6.0f) << "the shelf over the foot";
    run.takeTheCoinsAway();
    // Every competitor's speed while climbing and while coming down, over a minute.
    double up = 0, down = 0;
    int ups = 0, downs = 0;
    const float until = run.levelTime() + 60;
    while (run.levelTime() < until) {
        run.step();
        for (GameObject* o : run.engine.findObjectsWithTag("Competitor")) {
            const Vector3 v = o->getComponent<Rigidbody>()->velocity();
            const float along = std::hypot(v.x, v.z);
            if (along < 1) continue;
            const float grade = v.y / along;
            if (grade > 0.08f) up += along, ++ups;
            if (grade < -0.08f) down += along, ++downs;
        }
    }
    ASSERT_GT(ups, 200);
    ASSERT_GT(downs, 200);
    EXPECT_LT(up / ups, 0.8 * down / downs) << "uphill " << up / ups << ", downhill " << down / downs;
}

// The drops: a racer falling into DOGGO PEAK's gorge or into the castle's
// moat is put back five units over its next path point; the yarn falling
// in while drawing starts the level again.
TEST(PeakAndCastleDrops, ARacerInTheGorgeOrTheMoatIsPutBackAndTheYarnStartsTheLevelAgain) {
    struct Drop {
        const char* scene;
        const char* zone;  // an object with a kill zone
    };
    for (const Drop& d : {Drop{"DOGGO_EASY", "KillZone"}, Drop{"CASTLE_EASY", "KillZoneWest"},
                          Drop{"CASTLE_EASY", "KillZoneNorth"}, Drop{"CASTLE_DIFFICULT", "KillZoneEastNorth"}}) {
        SCOPED_TRACE(std::string(d.scene) + " " + d.zone);
        LevelRun run;
        ASSERT_TRUE(run.load(d.scene));
        GameObject* zone = run.find(d.zone);
        ASSERT_TRUE(zone && zone->getComponent<deathGround>());
        // The yarn, some way into the drawing, rolls into it.
        ASSERT_TRUE(run.runUntil([&] { return run.yarn()->savedPositions->size() > 10; }, 20));
        GameObject* before = &run.yarn()->gameObject();
        before->transform().setPosition(zone->transform().position());
        run.step(3);
        ASSERT_NE(run.yarn(), nullptr);
        EXPECT_NE(&run.yarn()->gameObject(), before) << "the level started again";
        EXPECT_LT(run.levelTime(), 0.1f);
        // A racer on the drawn loop falls in.
        ASSERT_TRUE(run.runUntil([&] { return run.autopilot->raceStarted(); }, kTwoMinutes + 10));
        zone = run.find(d.zone);
        Kitten* cat = run.engine.findWithTag("Competitor")->getComponent<Kitten>();
        cat->transform().setPosition(zone->transform().position());
        run.step(3);
        const Vector3 next = (*cat->savedPositions)[size_t(cat->nextPos)];
        EXPECT_LT(Vector3::distance(cat->transform().position(), next + Vector3(0, Kitten::kResetLift, 0)), 0.3f);
    }
}

// The HARD scenes' ramps stand on the loop: a racer driving onto one at its
// racing speed flies towards the aim point and comes down past the ramp.
TEST(PeakAndCastleRamps, ARacerOnARampIsFlungTowardsItsAimAndComesDownPastIt) {
    struct Ramp {
        const char* scene;
        const char* ramp;  // under TrackObjects/Ramps
    };
    for (const Ramp& r : {Ramp{"DOGGO_DIFFICULT", "Kicker"}, Ramp{"DOGGO_DIFFICULT", "SkiJump"},
                          Ramp{"CASTLE_DIFFICULT", "MoatJump"}}) {
        SCOPED_TRACE(std::string(r.scene) + " " + r.ramp);
        LevelRun run;
        keys::Predrawn.write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load(r.scene));
        run.takeTheCoinsAway();
        ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 8.0f));
        GameObject* ramp = run.find("TrackObjects")->findChild(std::string("Ramps/") + r.ramp);
        ASSERT_NE(ramp, nullptr);
        const Vector3 aim = ramp->getComponent<BoosterRamp>()->aimHere->transform().position();
        Kitten* cat = run.find("CompetitorShade")->getComponent<Kitten>();
        cat->sleeping = true;  // nobody steers it off the ramp
        // Driving onto the ramp's low end along its heading at 7 units a second.
        const Vector3 heading = ramp->transform().forward();
        Vector3 flatHeading(heading.x, 0, heading.z);
        flatHeading = flatHeading.normalized();
        Vector3 foot = ramp->transform().position() - flatHeading * 5.0f;
        foot.y = groundUnder(run.engine, foot) + 1.3f;
        cat->transform().setPositionAndRotation(foot, Quaternion::lookRotation(flatHeading, Vector3::up()));
        cat->rigidbody->setVelocity(flatHeading * 7.0f);
        bool falling = false, landed = false;
        float highest = -1e9f;
        for (int i = 0; i < 300 && !landed; ++i) {
            run.step();
            const Vector3 p = cat->transform().position();
            highest = std::max(highest, p.y - groundUnder(run.engine, p));
            const float vy = cat->rigidbody->velocity().y;
            if (vy < -1.0f) falling = true;
            else if (falling && vy > -0.2f) landed = true;
        }
        ASSERT_TRUE(landed);
        const Vector3 p = cat->transform().position();
        EXPECT_GT(highest, 1.5f) << "it flew";
        // Flung the aim's way: it comes down past the ramp, on the line to the aim.
        const Vector3 from = ramp->transform().position();
        const Vector2 toAim = Vector2(aim.x - from.x, aim.z - from.z).normalized();
        const Vector2 flown(p.x - from.x, p.z - from.z);
        EXPECT_GT(Vector2::dot(flown, toAim), 4.0f) << "it came down short of the ramp's far side";
        EXPECT_GT(Vector2::dot(flown.normalized(), toAim), std::cos(25.0f * 3.14159265f / 180)) << "landed at " << p.x << ", " << p.z;
    }
}

}  // namespace

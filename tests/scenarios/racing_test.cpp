// FOOT HILLS (and the tutorial's race) raced as a player races it: the real scene, the autopilot on the
// scripted controller drawing the loop and then driving, fixed frame steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "LevelRun.h"
#include "ai/CatAI.h"
#include "game/StoredKeys.h"
#include "platform/render/Animator.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

constexpr const char* kLevel = "SHOEMOUNTAIN_EASY";

std::vector<Kitten*> activeRacers(Engine& engine) {
    std::vector<Kitten*> out;
    for (const char* tag : {"Player", "Competitor"})
        for (GameObject* o : engine.findObjectsWithTag(tag))
            if (auto* k = o->getComponent<Kitten>()) out.push_back(k);
    return out;
}

}  // namespace

TEST(Racing, FiveRacersStartAndNoCharacterRacesTwiceWhicheverThePlayerPicks) {
    for (int chosen = 0; chosen < 5; ++chosen) {
        SCOPED_TRACE(keys::kCharacters[size_t(chosen)]);
        LevelRun run;
        keys::SelectedCat.write(run.engine.prefs(), chosen);
        ASSERT_TRUE(run.load(kLevel));
        Kitten* player = run.player();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->characterName(), keys::kCharacters[size_t(chosen)]);
        const std::vector<Kitten*> racers = activeRacers(run.engine);
        ASSERT_EQ(racers.size(), 5u);
        std::set<std::string> characters;
        for (Kitten* k : racers) characters.insert(k->characterName());
        EXPECT_EQ(characters.size(), 5u) << "a character races twice";
        // The player's racer lists every racer, and each stands on its own mark.
        ASSERT_EQ(player->allPlayers.size(), 5u);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_LT(Vector3::distance(player->allPlayers[i]->transform().position(),
                                        player->catStartPositions[i]->transform().position()),
                      1e-3f);
        // Tuned for its character: the big ones are heavier or lighter as
        // their table says, and only the player's racer gets wheels.
        EXPECT_FALSE(player->wheels.empty());
        for (Kitten* k : racers) {
            if (k->characterName() == "MITTENS") {
                EXPECT_FLOAT_EQ(k->rigidbody->mass, 0.13f);
            }
            if (k->characterName() == "SHADE") {
                EXPECT_FLOAT_EQ(k->directionReactionSpeed, 2.1f);
            }
            if (auto* ai = k->getComponent<CatAI>(); ai && k->characterName() == "TANK") {
                EXPECT_FLOAT_EQ(ai->agro, 0.8f);
            }
        }
    }
}

// The tutorial's competitors drive to the scene's calm temper, not their
// characters': their meters, which the characters' own tempers fill in 6 to
// 17 s, are not full after 30 s of racing, so nobody attacks a new player.
TEST(Racing, TheTutorialsCompetitorsKeepTheScenesCalmTemperAndDoNotAttackInTheFirstHalfMinute) {
    LevelRun run;
    keys::Predrawn.write(run.engine.prefs(), 1);
    ASSERT_TRUE(run.load("ONBOARDING_EASY"));
    ASSERT_TRUE(run.runUntil([&] { return run.autopilot->raceStarted(); }, 20));
    run.takeTheCoinsAway();
    run.player()->levelTimeComplete = 600;
    std::vector<CatAI*> drivers;
    for (GameObject* o : run.engine.findObjectsWithTag("Competitor"))
        if (auto* ai = o->getComponent<CatAI>(); ai && o->activeInHierarchy()) drivers.push_back(ai);
    ASSERT_EQ(drivers.size(), 4u);
    for (CatAI* ai : drivers) {
        SCOPED_TRACE(ai->gameObject().name());
        EXPECT_FLOAT_EQ(ai->agro, 0.1f);
        EXPECT_FLOAT_EQ(ai->carefulness, 0.9f);
    }
    float fullest = 0;
    const float until = run.levelTime() + 30;
    while (run.levelTime() < until) {
        run.step();
        for (CatAI* ai : drivers) fullest = std::max(fullest, ai->agroMeter);
    }
    EXPECT_GT(fullest, 0) << "the meters run";
    EXPECT_LT(fullest, 100);
}

TEST(Racing, EveryRacerLapsTheDrawnLoopAndDrivesAndBrakesWithItsPoses) {
    LevelRun run;
    ASSERT_TRUE(run.load(kLevel));
    ASSERT_TRUE(run.runUntil([&] { return run.autopilot->raceStarted(); }, 130));
    run.takeTheCoinsAway();
    // Laps take their time; the level's own clock would end the race first.
    run.player()->levelTimeComplete = 600;
    const float start = run.levelTime();
    // The racers drive: the player's racer with the trigger held leans
    // forward on its driving layer.
    run.runUntil([&] { return false; }, start + 75);
    const auto& tallies = run.autopilot->race().tallies();
    ASSERT_EQ(tallies.size(), 5u);
    for (const auto& t : tallies) {
        SCOPED_TRACE(t.character);
        EXPECT_GE(t.loops, 1) << "at path point " << t.racer->nextPos;
        EXPECT_EQ(t.racer->savedPositions, run.yarn()->savedPositions) << "every racer shares the drawn list";
    }
    Kitten* player = run.player();
    Animator* anim = player->anim.get();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->getLayerWeight(2), 1.0f);
    EXPECT_NEAR(anim->getFloat("RaceSpeed"), player->zWheelSpeed, 0.5f) << "the pose follows the forward speed";

    // Let go of the trigger: the racer brakes, its crouch layer takes over
    // and it slows to a standstill. The rivals leave first, so none of them
    // bumps it back up to speed.
    for (GameObject* o : run.engine.findObjectsWithTag("Competitor")) o->setActive(false);
    run.takeOver();
    const float driving = player->rigidbody->velocity().magnitude();
    run.step(144);
    EXPECT_EQ(anim->getLayerWeight(7), 1.0f);
    EXPECT_LT(player->rigidbody->velocity().magnitude(), driving * 0.2f);
}

TEST(Racing, TheZeroRaceStartsFromTheCountDownOnThePredrawnPath) {
    LevelRun run;
    keys::Predrawn.write(run.engine.prefs(), 1);
    ASSERT_TRUE(run.load(kLevel));
    Kitten* player = run.player();
    GameObject* markers = run.find("PredrawnTrack");
    ASSERT_NE(markers, nullptr);
    const size_t n = markers->transform().childCount();
    ASSERT_GE(n, 20u);
    // N markers, then the first point twice more.
    ASSERT_EQ(player->savedPositions->size(), n + 2);
    EXPECT_EQ((*player->savedPositions)[n], (*player->savedPositions)[0]);
    EXPECT_EQ((*player->savedPositions)[n + 1], (*player->savedPositions)[0]);
    EXPECT_TRUE(run.yarn()->allYarnUsed) << "no drawing";
    // The count-down starts at once and lets everybody go after 4.5 s.
    ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 5.0f));
    for (Kitten* k : activeRacers(run.engine)) {
        EXPECT_FALSE(k->sleeping);
        EXPECT_EQ(k->savedPositions, player->savedPositions) << k->characterName() << " has a path of its own";
    }
    run.takeTheCoinsAway();
    run.runUntil([&] { return false; }, 75);
    for (const auto& t : run.autopilot->race().tallies()) EXPECT_GE(t.loops, 1) << t.character;
}

// A racer the game has to put back: on the path 5 above its next point.
class RacerPutBack : public ::testing::Test {
protected:
    void SetUp() override {
        keys::Predrawn.write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load(kLevel));
        run.takeTheCoinsAway();
        ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 5.0f));
        run.step(72);
        for (GameObject* o : run.engine.findObjectsWithTag("Competitor"))
            if (auto* k = o->getComponent<Kitten>(); k && !rival) rival = k;
        ASSERT_NE(rival, nullptr);
    }
    // Within a step of 5 above a point of its path (the same frame may move
    // its next point on).
    bool putBackOnPath(Kitten& k) const {
        float nearest = 1e9f;
        for (Vector3 p : *k.savedPositions)
            nearest = std::min(nearest, Vector3::distance(k.transform().position(), p + Vector3(0, Kitten::kResetLift, 0)));
        return nearest < 0.3f;
    }
    LevelRun run;
    Kitten* rival = nullptr;
};

TEST_F(RacerPutBack, ACompetitorFarAboveItsPathWhileGroundedOrAnyRacerVeryFarAwayIsPutBackAtOnce) {
    // 20 above its next point and standing on something (as on a roof):
    // back in its next frame.
    rival->transform().setPosition(rival->transform().position() + Vector3(0, 20, 0));
    rival->grounded = true;
    rival->onFrame();
    EXPECT_TRUE(putBackOnPath(*rival));
    EXPECT_TRUE(rival->zap.get() && rival->zap2.get()) << "two zaps mark the jump";
    // The player's racer 150 above in the air: reset even though it flies.
    Kitten* player = run.player();
    player->transform().setPosition(player->transform().position() + Vector3(0, 150, 0));
    player->grounded = false;
    run.step();
    EXPECT_TRUE(putBackOnPath(*player));
}

TEST_F(RacerPutBack, ARacerHeldInPlaceWhileDrivingIsPutBackAfterFiveAndAHalfSecondsButNotWhileBraking) {
    // Pinned where it stands, as a wall would hold it.
    auto hold = [&](Kitten& k, float seconds) {
        const Vector3 at = k.transform().position();
        const float until = run.levelTime() + seconds;
        while (run.levelTime() < until) {
            k.transform().setPosition(at);
            k.rigidbody->setVelocity(Vector3::zero());
            run.step();
            if (Vector3::distance(k.transform().position(), at) > 3) return true;  // put back
        }
        return false;
    };
    rival->stuckPos = rival->transform().position();
    rival->stuckTimeStamp = run.levelTime();
    EXPECT_FALSE(hold(*rival, 5.3f)) << "put back too early";
    EXPECT_TRUE(hold(*rival, 0.5f)) << "still held after 5.5 s of driving";

    // The player lets go of the trigger: a braking racer is never stuck.
    run.takeOver();
    run.step(2);
    EXPECT_FALSE(hold(*run.player(), 8.0f));
}

TEST_F(RacerPutBack, RollLeansTheRacerAndSetsTheCurveFlags) {
    Kitten* player = run.player();
    struct Case {
        float roll;
        float displace;
        bool left, right;
    };
    // displaceAmount = roll / 360 × -0.3, past ±0.05 a curve.
    const Case cases[] = {{90, -0.075f, true, false}, {-30, 0.025f, false, false}, {-180, 0.15f, false, true},
                          {720, -0.3f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        player->fineControls(c.roll);
        EXPECT_NEAR(player->displaceAmount, c.displace, 1e-6f);
        EXPECT_EQ(player->anim->getBool("CurveL"), c.left);
        EXPECT_EQ(player->anim->getBool("CurveR"), c.right);
        // The model and the box shift sideways together.
        EXPECT_NEAR(player->catControls->transform().localPosition().x, c.displace * 10, 1e-5f);
    }
}

TEST_F(RacerPutBack, AFlickShovesSidewaysAndBlocksTheNextForOneAndAHalfSecondsEvenInTheAir) {
    Kitten* player = run.player();
    run.takeOver();
    auto& hand = run.controller->hand(Hand::Right);
    hand.connected = true;
    hand.trigger = 1;
    auto sideways = [&] { return Vector3::dot(player->rigidbody->velocity(), player->transform().right()); };

    // In the air: no shove, but the block starts. (Wait out any flick the
    // autopilot made first.)
    run.step(int(1.6f / LevelRun::kDt));
    player->grounded = false;
    const float sidewaysBefore = sideways();
    hand.acceleration = Vector3(25, 0, 0);
    const float before = run.levelTime();
    run.step();
    EXPECT_NEAR(player->remoteSwipeRecoilTimeStamp, before + 1.5f, 0.05f);
    EXPECT_LT(std::fabs(sideways() - sidewaysBefore), 0.3f) << "shoved in the air";
    hand.acceleration = Vector3::zero();

    // Blocked: a flick within the 1.5 s does nothing.
    run.step(36);
    const float blockedUntil = player->remoteSwipeRecoilTimeStamp;
    hand.acceleration = Vector3(25, 0, 0);
    run.step();
    EXPECT_EQ(player->remoteSwipeRecoilTimeStamp, blockedUntil);
    hand.acceleration = Vector3::zero();

    // After the block, grounded: a shove of 25 × 5 to the right.
    run.runUntil([&] { return run.levelTime() > blockedUntil + 0.05f; }, blockedUntil + 1);
    player->grounded = true;
    const float was = sideways();
    hand.acceleration = Vector3(25, 0, 0);
    run.step(3);
    EXPECT_GT(sideways() - was, 0.5f) << "no shove to the right";
    EXPECT_GT(player->remoteSwipeRecoilTimeStamp, blockedUntil + 1.0f);
}

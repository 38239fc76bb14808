// The yarn while the player draws: recording, travel, loop closure, crystals,
// and the count-down that releases the racers.
#include <gtest/gtest.h>

#include <cmath>

#include "narrator/CatTalk.h"
#include "support/DrawingLevel.h"
#include "track/RaceEvents.h"

using namespace yr;
using yr::test::DrawingLevel;

namespace {

// A level whose yarn only the test moves.
struct StillYarn : DrawingLevel {
    explicit StillYarn(Options o = Options{}) : DrawingLevel(o) {
        holdYarnStill();
        step();  // set-up, and the start point is recorded
    }
};

}  // namespace

TEST(YarnRecording, EveryHalfUnitAndTheFirstSegmentIsNotTravel) {
    StillYarn level;
    auto& path = *level.yarn->savedPositions;
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0], Vector3(10, 0.5f, 0));

    // Steps of 0.2: a point is taken once the yarn is more than 0.5 away
    // from the last one, so every third step, 0.6 apart.
    for (int i = 1; i <= 15; ++i) level.moveYarnTo({10 + 0.2f * float(i), 0.5f, 0});
    ASSERT_EQ(path.size(), 6u);
    for (size_t i = 1; i < path.size(); ++i) EXPECT_NEAR(path[i].x - path[i - 1].x, 0.6f, 1e-4f) << i;
    // Five segments recorded; the first one is left out of the travel.
    EXPECT_NEAR(level.yarn->distanceRolled, 4 * 0.6f, 1e-4f);

    // Exactly 0.5 is not more than 0.5.
    const Vector3 last = path.back();
    level.moveYarnTo(last + Vector3(0.5f, 0, 0));
    EXPECT_EQ(path.size(), 6u);
}

TEST(YarnRecording, PointingOffTheGroundPausesItAndTheGapBecomesOneSegment) {
    StillYarn level;
    auto& path = *level.yarn->savedPositions;
    level.moveYarnTo({11, 0.5f, 0});
    ASSERT_EQ(path.size(), 2u);

    // The head looks at the wall: the pointer pauses the yarn.
    level.head->transform().setLocalEulerAngles({0, 0, 0});
    level.rollThrough({{16, 0.5f, 0}});
    EXPECT_TRUE(level.yarn->mousePause);
    EXPECT_EQ(path.size(), 2u);

    // Back on the ground: the next point lies 5 units on.
    level.head->transform().setLocalEulerAngles({40, 0, 0});
    level.step();
    level.step();
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[2], Vector3(16, 0.5f, 0));
    EXPECT_NEAR(level.yarn->distanceRolled, 5.0f, 1e-4f);
}

TEST(YarnLoop, ClosesOnlyAfterMoreThanThirtyUnitsAndWithinTwoOfTheStart) {
    struct Case {
        const char* what;
        float side;   // of the square the yarn goes round
        Vector3 end;  // where it stops, from the start
        bool closes;
    };
    // Travel counts from the second point on: the short loop ends on the
    // start with 29.2 units, the long ones come near it with over 30.
    const Case cases[] = {
        {"short loop back to the start", 6.2f, {0, 0, 0}, false},
        {"long enough, back at the start", 7.5f, {0, 0, 0}, true},
        {"long enough, 1.9 off the start", 7.5f, {1.9f, 0, 0}, true},
        {"long enough, 2.1 off the start", 7.5f, {2.1f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StillYarn level;
        const Vector3 s = level.yarnObject->transform().position();
        const float a = c.side;
        // Round the square, then straight up to the end point along x, so
        // the yarn comes no nearer the start than the end point is.
        level.rollThrough({s + Vector3(0, 0, a), s + Vector3(a, 0, a), s + Vector3(a, 0, -2.5f),
                           s + Vector3(c.end.x, 0, -2.5f), s + c.end});
        EXPECT_EQ(level.yarn->allYarnUsed, c.closes) << "travel " << level.yarn->distanceRolled;
        EXPECT_EQ(level.yarn->countDown, c.closes);
    }
}

TEST(YarnLoop, ClosingHandsThePathToThePlayerAndPreparesTheRace) {
    StillYarn level;
    level.hotspot->transform().setPosition({1, 0, 1});
    const Vector3 s = level.yarnObject->transform().position();
    level.rollThrough({s + Vector3(0, 0, 8), s + Vector3(9, 0, 8), s + Vector3(9, 0, 0), s + Vector3(1, 0, -0.5f)});
    Yarn& y = *level.yarn;
    ASSERT_TRUE(y.allYarnUsed);

    // The closing point is where the yarn came within 2 of the start; the
    // yarn goes back to the start and stops.
    const auto& path = *y.savedPositions;
    EXPECT_LT(Vector3::distance(path.back(), path.front()), Yarn::kCloseRadius);
    EXPECT_GT(Vector3::distance(path.back(), path.front()), Yarn::kCloseRadius - 0.11f);
    EXPECT_NEAR(level.yarnObject->transform().position().x, path.front().x, 1e-4f);
    EXPECT_NEAR(level.yarnObject->transform().position().z, path.front().z, 1e-4f);
    auto* body = level.yarnObject->getComponent<Rigidbody>();
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->detectCollisions);

    EXPECT_EQ(level.player->savedPositions, y.savedPositions) << "one shared list";
    EXPECT_EQ(DrawingLevel::textOf(level.feedback), "SNAP!");
    EXPECT_TRUE(level.feedback->activeSelf());
    EXPECT_TRUE(level.finishHorn->activeSelf());
    for (GameObject* hidden : {level.startFlag, level.instruction, level.crystalIcon, level.counter, level.ball,
                               level.hotspot, level.pointerLine})
        EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    EXPECT_TRUE(level.follow->enabled());
    EXPECT_EQ(level.follow->target.get(), level.playerObject);
    EXPECT_EQ(level.follow->height, 4);
    EXPECT_EQ(level.follow->distance, 5);

    // The praise text goes after one second, while the racers still wait.
    level.step(45);
    EXPECT_TRUE(level.feedback->activeSelf());
    level.step(10);
    EXPECT_FALSE(level.feedback->activeSelf());
    EXPECT_EQ(level.player->positiveFeedbackTimeStamp, -1);
}

TEST(YarnCrystals, ACrystalRolledThroughTwiceCountsOnce) {
    DrawingLevel::Options options;
    options.crystals = {{10, 0.5f, 5}, {10, 0.5f, 10}};
    StillYarn level(options);
    GameObject& a = *level.crystals[0];
    GameObject& b = *level.crystals[1];
    Yarn& y = *level.yarn;
    EXPECT_EQ(y.howManyStarStuff, 2);
    EXPECT_EQ(DrawingLevel::textOf(level.counter), "0/2");
    EXPECT_EQ(a.layer(), layers::IgnoreRaycast) << "the pointer passes crystals while drawing";

    level.rollThrough({{10, 0.5f, 5}});
    EXPECT_EQ(y.howManyStarStuffCollected, 1);
    EXPECT_TRUE(a.getComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(b.getComponent<AudioSource>()->isPlaying());
    auto* inner = a.findChild("StarStuff/InnerStar")->getComponent<MeshRenderer>();
    EXPECT_EQ(inner->material().color, Color::cyan());
    EXPECT_FALSE(a.getComponent<SphereCollider>()->enabled());

    // Out, back through it, and on short of the second.
    level.rollThrough({{10, 0.5f, 2}, {10, 0.5f, 5}, {10, 0.5f, 7}});
    EXPECT_EQ(y.howManyStarStuffCollected, 1);
    EXPECT_EQ(DrawingLevel::textOf(level.counter), "1/2");
    EXPECT_EQ(DrawingLevel::textOf(level.instruction), Yarn::kCollectText);

    level.rollThrough({{10, 0.5f, 10}});
    EXPECT_EQ(y.howManyStarStuffCollected, 2);
    EXPECT_EQ(DrawingLevel::textOf(level.counter), "2/2");
    EXPECT_EQ(DrawingLevel::textOf(level.instruction), Yarn::kAllFoundText);

    // Closing the loop gives the crystals back to the race as coins.
    y.prepareGame();
    EXPECT_TRUE(a.getComponent<SphereCollider>()->enabled());
}

// The count-down, row by row on one level: each row sets the time since the
// loop closed and runs the count-down once.
TEST(YarnCountDown, MarksAndReleaseFollowStrictBounds) {
    struct Variant {
        const char* what;
        bool predrawn, loadedFromFile;
    };
    for (Variant v : {Variant{"drawn", false, false}, Variant{"predrawn", true, false},
                      Variant{"hot-seat file", false, true}}) {
        SCOPED_TRACE(v.what);
        DrawingLevel::Options options;
        options.competitors = 3;
        StillYarn level(options);
        Yarn& y = *level.yarn;
        Kitten& player = *level.player;
        player.predrawnTrackBool = v.predrawn;
        player.loadTrackFromFileBool = v.loadedFromFile;
        // The competitor with the player's character is taken out at set-up.
        GameObject& out = level.competitors[2]->gameObject();
        out.setActive(false);
        const PathList ownPath = makePath({{1, 2, 3}});
        for (Kitten* c : level.competitors) c->savedPositions = ownPath;
        y.savedPositions->push_back({10, 0.5f, 3});
        y.prepareGame();
        y.countDown = true;

        struct Row {
            float t;
            int markShown;  // -1: none; 0..2: that number; 3: GO
            bool playerAwake, competitorsReleased, competitorsAwake;
        };
        const Row rows[] = {
            {0.5f, -1, false, false, false}, {1.0f, -1, false, false, false}, {1.5f, 0, false, false, false},
            {2.0f, 0, false, false, false},  {2.5f, 1, false, false, false},  {3.0f, 1, false, false, false},
            {3.5f, 2, false, false, false},  {4.0f, 2, false, false, false},  {4.25f, 3, true, true, false},
            {4.5f, 3, true, true, false},    {4.6f, -1, true, true, true},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE("t = " + std::to_string(r.t));
            y.countDownTimeStamp = level.levelTime() - r.t;
            y.checkForCountDown();
            for (int m = 0; m < 4; ++m) EXPECT_EQ(level.marks[m]->activeSelf(), m == r.markShown) << "mark " << m;
            EXPECT_EQ(!player.sleeping, r.playerAwake);
            EXPECT_EQ(player.raceStartTimeStamp != -1, r.playerAwake);
            auto* playerBox = level.playerObject->getComponent<BoxCollider>();
            EXPECT_EQ(playerBox->isTrigger, !r.playerAwake);
            EXPECT_EQ(level.playerObject->layer(), r.playerAwake ? layers::Default : layers::IgnoreRaycast);
            for (int i = 0; i < 2; ++i) {
                Kitten& c = *level.competitors[size_t(i)];
                EXPECT_EQ(c.getComponent<CatAI>()->enabled(), r.competitorsReleased) << i;
                EXPECT_EQ(c.getComponent<Rigidbody>()->useGravity, r.competitorsReleased) << i;
                EXPECT_EQ(!c.sleeping, r.competitorsAwake) << i;
                const bool drawnPathGiven = r.competitorsAwake && !v.predrawn && !v.loadedFromFile;
                EXPECT_EQ(c.savedPositions == y.savedPositions, drawnPathGiven) << i;
            }
            EXPECT_EQ(y.raceStart, r.competitorsAwake);
        }
        EXPECT_FALSE(y.countDown);
        EXPECT_FALSE(level.indicator->activeSelf());
        Kitten& left = *level.competitors[2];
        EXPECT_TRUE(left.sleeping) << "a deactivated competitor never wakes";
        EXPECT_EQ(left.savedPositions, ownPath);
        EXPECT_EQ(left.raceStartTimeStamp, -1);
    }
}

TEST(YarnCountDown, RunsInRealTimeAfterTheLoopCloses) {
    StillYarn level;
    const Vector3 s = level.yarnObject->transform().position();
    level.rollThrough({s + Vector3(0, 0, 8), s + Vector3(9, 0, 8), s + Vector3(9, 0, 0), s + Vector3(0.5f, 0, -0.5f)});
    ASSERT_TRUE(level.yarn->countDown);
    const float closed = level.yarn->countDownTimeStamp;
    float playerFree = -1, competitorsFree = -1;
    for (int i = 0; i < 300 && competitorsFree < 0; ++i) {
        level.step();
        const float t = level.levelTime() - closed;
        if (playerFree < 0 && !level.player->sleeping) playerFree = t;
        if (!level.competitors[0]->sleeping) competitorsFree = t;
    }
    EXPECT_GT(playerFree, 4.0f);
    EXPECT_LT(playerFree, 4.0f + 1.5f * DrawingLevel::kDt);
    EXPECT_GT(competitorsFree, 4.5f);
    EXPECT_LT(competitorsFree, 4.5f + 1.5f * DrawingLevel::kDt);
    EXPECT_EQ(level.competitors[0]->savedPositions, level.yarn->savedPositions);
}

namespace {

// A racer of another kind, which only listens: the yarn reaches every racer
// through the race events alone, in this order.
struct ListeningRacer : Component, RaceEvents {
    YR_COMPONENT(ListeningRacer)
    std::vector<std::pair<std::string, float>> heard;
    const PathList* given = nullptr;
    PathList own;
    void trackDrawn(const PathList&) override { heard.emplace_back("drawn", 0); }
    void trackFromFile(const std::shared_ptr<Material>*) override { heard.emplace_back("file", 0); }
    void trackKept(const PathList&, const std::shared_ptr<Material>*) override { heard.emplace_back("kept", 0); }
    void countDownReleases(float now) override { heard.emplace_back("released", now); }
    void raceStarts(float now, const PathList* drawnPath) override {
        heard.emplace_back("started", now);
        given = drawnPath;
    }
    bool racesOnOwnPath() const override { return false; }
    int headingForPoint() const override { return 0; }
    const PathList& racePath() const override { return own; }
};

}  // namespace

TEST(YarnCountDown, ACompetitorHearsItsReleaseOnEveryStepOfTheLastHalfSecondThenOneStart) {
    DrawingLevel level;
    GameObject& other = level.engine.createObject("Listener");
    other.setTag("Competitor");
    auto& listener = other.addComponent<ListeningRacer>();
    level.holdYarnStill();
    level.step();
    const Vector3 s = level.yarnObject->transform().position();
    level.rollThrough({s + Vector3(0, 0, 8), s + Vector3(9, 0, 8), s + Vector3(9, 0, 0), s + Vector3(0.5f, 0, -0.5f)});
    ASSERT_TRUE(level.yarn->countDown);
    const float closed = level.yarn->countDownTimeStamp;
    for (int i = 0; i < 300 && !level.yarn->raceStart; ++i) level.step();
    ASSERT_TRUE(level.yarn->raceStart);

    ASSERT_GE(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard.back().first, "started");
    EXPECT_GT(listener.heard.back().second - closed, 4.5f);
    // 0.5 s of 0.02 s steps, give or take the bounds' strictness.
    const size_t releases = listener.heard.size() - 1;
    EXPECT_GE(releases, 24u);
    EXPECT_LE(releases, 25u);
    for (size_t i = 0; i < releases; ++i) {
        EXPECT_EQ(listener.heard[i].first, "released") << i;
        EXPECT_GT(listener.heard[i].second - closed, 4.0f) << i;
        EXPECT_LT(listener.heard[i].second - closed, 4.5f) << i;
    }
    ASSERT_NE(listener.given, nullptr) << "a drawn race hands on the drawn path";
    EXPECT_EQ(*listener.given, level.yarn->savedPositions) << "the yarn's own list object";
    EXPECT_EQ(level.player->savedPositions, level.yarn->savedPositions);
}

TEST(YarnRecording, ACopyOfATemplateRecordsIntoItsOwnList) {
    Engine engine;
    GameObject& tmpl = engine.createObject("YarnTemplate");
    tmpl.setActive(false);
    Yarn& original = tmpl.addComponent<Yarn>();
    GameObject& copy = engine.instantiate(tmpl);
    copy.setName("Yarn");
    copy.setActive(true);
    copy.transform().setPosition({5, 0.5f, 5});
    engine.step(0.02f);
    copy.transform().setPosition({6, 0.5f, 5});
    engine.step(0.02f);
    EXPECT_EQ(copy.getComponent<Yarn>()->savedPositions->size(), 2u);
    EXPECT_TRUE(original.savedPositions->empty());
}

// Closing the loop ends the intro (it teaches drawing) in every level; only
// the tutorial goes on to its second sequence.
TEST(YarnLoop, ClosingTheLoopEndsTheIntroAndInTheTutorialSwitchesTheNarratorToItsSecondSequence) {
    for (bool onboarding : {true, false}) {
        SCOPED_TRACE(onboarding ? "onboarding level" : "race level");
        StillYarn level;
        level.overlord->getComponent<OverLordGameLogic>()->onboardingLevel = onboarding;
        GameObject& narrator = level.engine.createObject("CatGod_Onboarding");
        auto& talk = narrator.addComponent<CatTalk>();
        talk.scriptedTalkText = {"DRAW A LOOP", "THROUGH EVERY CRYSTAL"};
        talk.scriptedTalkText2 = {"NOW RACE!"};
        talk.talkSpeed = 0;
        level.step();
        const Vector3 s = level.yarnObject->transform().position();
        level.rollThrough({s + Vector3(0, 0, 8), s + Vector3(9, 0, 8), s + Vector3(9, 0, 0), s + Vector3(1, 0, -0.5f)});
        ASSERT_TRUE(level.yarn->allYarnUsed);
        EXPECT_TRUE(talk.cancelScriptedStart);
        level.step(20);  // a character a frame
        EXPECT_EQ(talk.tempText == "NOW RACE!", onboarding) << talk.tempText;
    }
}

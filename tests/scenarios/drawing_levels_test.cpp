// The levels played from their start to the start of the race, as a player
// would: the real scene documents, the drawing autopilot on the scripted
// controller, fixed frame steps.
#include <gtest/gtest.h>

#include "LevelRun.h"
#include "ai/CatAI.h"
#include "camera/SmoothFollow.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Text3D.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "racer/CatGodAnnouncementController.h"
#include "racer/RankingSystemControls.h"
#include "track/TraverseCalculator.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

constexpr float kTwoMinutes = 120.0f;

bool contentFault(const std::string& line) { return line.find(".json: ") != std::string::npos; }

std::string textOf(GameObject* o) {
    Text3D* t = o ? o->getComponent<Text3D>() : nullptr;
    return t ? t->text : "<no text>";
}

// The ground under a point at the bottom of a racer: the ray starts inside
// the racer's own box, which it therefore does not see.
float groundBelow(Engine& engine, Vector3 p) {
    RaycastHit hit;
    if (!physics::raycast(engine, p + Vector3(0, 0.3f, 0), Vector3::down(), hit) || !hit.gameObject->compareTag("Ground"))
        return -1e9f;
    return hit.point.y;
}

TEST(Levels, AutopilotClosesEveryLevelsLoopTheFirstTimeWithinTwoMinutes) {
    std::vector<std::string> order;
    {
        LevelRun probe;
        ASSERT_TRUE(probe.installed);
        order = probe.engine.scenes().buildOrder();
    }
    int levels = 0;
    for (const std::string& scene : order) {
        SCOPED_TRACE(scene);
        LevelRun run;  // a fresh game for every level
        ASSERT_TRUE(run.load(scene));
        for (const std::string& line : Log::lines())
            if (contentFault(line)) ADD_FAILURE() << line;
        Yarn* yarn = run.yarn();
        if (!yarn) continue;  // not a level
        ++levels;

        const auto crystals = run.engine.findObjectsWithTag("Coin");
        ASSERT_TRUE(run.runUntil([&] { return run.autopilot->loopClosed(); }, kTwoMinutes))
            << "still drawing after two minutes, " << yarn->howManyStarStuffCollected << " of "
            << yarn->howManyStarStuff << " crystals, " << yarn->distanceRolled << " units";
        EXPECT_EQ(run.autopilot->replans(), 0) << "the plan did not hold";

        // Closed by the rules: more than 30 units, back near the first point,
        // the path shared with the player's racer.
        const std::vector<Vector3>& path = *yarn->savedPositions;
        ASSERT_GE(path.size(), 3u);
        EXPECT_GT(yarn->distanceRolled, 30.0f);
        EXPECT_LT(Vector3::distance(path.back(), path.front()), 2.0f);
        ASSERT_NE(run.player(), nullptr);
        EXPECT_EQ(run.player()->savedPositions, yarn->savedPositions);

        // Every crystal counted once, turned cyan, and shown on the counter.
        EXPECT_GE(crystals.size(), 12u);
        EXPECT_EQ(yarn->howManyStarStuff, int(crystals.size()));
        EXPECT_EQ(yarn->howManyStarStuffCollected, yarn->howManyStarStuff);
        for (GameObject* c : crystals) {
            GameObject* inner = c->findChild("StarStuff/InnerStar");
            ASSERT_NE(inner, nullptr);
            EXPECT_EQ(inner->getComponent<MeshRenderer>()->material().color, Color::cyan());
        }
        const std::string all = std::to_string(crystals.size());
        EXPECT_EQ(textOf(yarn->starStuffText.get()), all + "/" + all);
        EXPECT_EQ(textOf(yarn->closeTheLoopText.get()), Yarn::kAllFoundText);

        ASSERT_FALSE(run.messages.empty());
        EXPECT_EQ(run.messages.front().rfind("loop closed: " + std::to_string(path.size()) + " points, ", 0), 0u)
            << run.messages.front();
        EXPECT_NE(run.messages.front().find(all + " of " + all + " crystals collected"), std::string::npos)
            << run.messages.front();
    }
    EXPECT_GE(levels, 1);
}

class FootHills : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.installed);
        ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
        yarn = run.yarn();
        ASSERT_NE(yarn, nullptr);
        ASSERT_TRUE(run.runUntil([&] { return run.autopilot->loopClosed(); }, kTwoMinutes));
        // Four: the competitor of the player's own character stays home.
        for (GameObject* c : run.engine.findObjectsWithTag("Competitor")) competitors.push_back(c);
        ASSERT_EQ(competitors.size(), 4u);
    }

    LevelRun run;
    Yarn* yarn = nullptr;
    std::vector<GameObject*> competitors;
};

TEST_F(FootHills, TheCountDownShowsItsMarksThenLetsThePlayerGoFirstAndTheCompetitorsAfter) {
    GameObject* marks[4] = {yarn->countDown1.get(), yarn->countDown2.get(), yarn->countDown3.get(),
                            yarn->countDownGo.get()};
    for (GameObject* m : marks) ASSERT_NE(m, nullptr);
    EXPECT_NE(textOf(marks[3]).find("GO"), std::string::npos) << "the start mark says go";
    float firstShown[4] = {-1, -1, -1, -1}, lastShown[4] = {-1, -1, -1, -1};
    float playerWoke = -1;
    bool competitorWokeEarly = false;
    Kitten* player = run.player();
    const float frame = LevelRun::kDt + 0.021f;  // the marks change in the fixed steps of a frame
    while (!yarn->raceStart && run.levelTime() < yarn->countDownTimeStamp + 8) {
        run.step();
        const float t = run.levelTime() - yarn->countDownTimeStamp;
        for (int k = 0; k < 4; ++k)
            if (marks[k]->activeSelf()) {
                if (firstShown[k] < 0) firstShown[k] = t;
                lastShown[k] = t;
            }
        if (!player->sleeping && playerWoke < 0) {
            playerWoke = t;
            // Released: a solid box that falls, on the default layer.
            EXPECT_FALSE(player->getComponent<BoxCollider>()->isTrigger);
            EXPECT_TRUE(player->getComponent<Rigidbody>()->useGravity);
            EXPECT_EQ(player->gameObject().layer(), layers::Default);
        }
        if (!yarn->raceStart)
            for (GameObject* c : competitors) competitorWokeEarly |= !c->getComponent<Kitten>()->sleeping;
    }
    ASSERT_TRUE(yarn->raceStart);
    const float windows[4][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 4.5f}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(firstShown[k], windows[k][0]);
        EXPECT_LT(firstShown[k], windows[k][0] + frame);
        EXPECT_LT(lastShown[k], windows[k][1] + frame);
        EXPECT_FALSE(marks[k]->activeSelf()) << "every mark is gone once the race runs";
    }
    EXPECT_GT(playerWoke, 4.0f);
    EXPECT_LT(playerWoke, 4.5f);
    EXPECT_FALSE(competitorWokeEarly) << "competitors wait until the count-down is over";

    for (GameObject* c : competitors) {
        SCOPED_TRACE(c->name());
        auto* k = c->getComponent<Kitten>();
        EXPECT_FALSE(k->sleeping);
        EXPECT_EQ(k->savedPositions, yarn->savedPositions) << "all racers drive the drawn path";
        EXPECT_TRUE(c->getComponent<CatAI>()->enabled());
        EXPECT_FALSE(c->getComponent<BoxCollider>()->isTrigger);
        EXPECT_EQ(c->layer(), layers::Default);
    }
    // The view now chases the player's racer; the hotspot has gone, and so
    // has the indicator over the player.
    auto* follow = run.find("CameraRig")->getComponent<SmoothFollow>();
    EXPECT_EQ(follow->target.get(), &player->gameObject());
    EXPECT_EQ(run.find("Hotspot"), nullptr);
    EXPECT_EQ(run.find("p1_ind"), nullptr);
    run.step();  // the autopilot sees the start at the beginning of the next frame
    ASSERT_EQ(run.messages.size(), 3u);
    EXPECT_EQ(run.messages[1].rfind("track kept: ", 0), 0u) << run.messages[1];
    EXPECT_EQ(run.messages.back().rfind("race started: ", 0), 0u) << run.messages.back();
}

TEST_F(FootHills, ReleasedRacersDriveUprightOnTheGround) {
    ASSERT_TRUE(run.runUntil([&] { return yarn->raceStart; }, run.levelTime() + 8));
    run.step(int(2.0f / LevelRun::kDt));
    std::vector<GameObject*> racers = competitors;
    racers.push_back(&run.player()->gameObject());
    for (GameObject* r : racers) {
        SCOPED_TRACE(r->name());
        auto* box = r->getComponent<BoxCollider>();
        const Vector3 bottom = r->transform().transformPoint(box->center - Vector3(0, box->size.y * 0.5f, 0));
        EXPECT_NEAR(bottom.y, groundBelow(run.engine, bottom), 0.35f) << "resting on the grass";
        EXPECT_GT(Vector3::dot(r->transform().up(), Vector3::up()), 0.95f) << "on its wheels";
        // Driving along the ground, not bouncing off it.
        EXPECT_LT(std::fabs(r->getComponent<Rigidbody>()->velocity().y), 1.0f);
    }
}

// What the two pictures of the level must show, checked where the camera
// puts things on the screen, and on the picture itself where the drawing
// backend is there.
class FootHillsPictures : public ::testing::Test {
protected:
    LevelRun run{true};

    struct OnScreen {
        bool inView = false;
        int x = 0, y = 0;
    };
    OnScreen project(Vector3 world) const {
        const Camera* cam = Camera::main(const_cast<Engine&>(run.engine));
        const Screen& s = const_cast<Engine&>(run.engine).screen();
        const Vector3 p = cam->worldToScreenPoint(world, s.width, s.height);
        OnScreen o;
        o.x = int(p.x), o.y = int(p.y);
        o.inView = p.z > cam->nearClip && p.x >= 0 && p.y >= 0 && p.x < float(s.width) && p.y < float(s.height);
        return o;
    }
    void expectInView(GameObject* o, const char* what) {
        ASSERT_NE(o, nullptr) << what;
        EXPECT_TRUE(o->activeInHierarchy()) << what;
        EXPECT_TRUE(project(o->transform().position()).inView) << what << " is out of the picture";
    }
};

TEST_F(FootHillsPictures, DrawingShowsTheYarnItsTrailAndTheTextsAndTheStartShowsEveryRacer) {
    ASSERT_TRUE(run.installed);
    ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
    Yarn* yarn = run.yarn();
    ASSERT_NE(yarn, nullptr);

    // Some way into the drawing.
    ASSERT_TRUE(run.runUntil([&] { return run.levelTime() > 12; }, 13));
    ASSERT_TRUE(run.autopilot->drawing());
    GameObject& ball = *yarn->yarnVisual.get();
    expectInView(&ball, "the yarn");
    auto* trail = yarn->gameObject().getComponentInChildren<LineRenderer>();
    ASSERT_NE(trail, nullptr);
    ASSERT_GT(trail->positions.size(), 20u) << "the trail follows the yarn";
    EXPECT_TRUE(project(trail->positions[trail->positions.size() - 6]).inView) << "the trail is out of the picture";
    expectInView(yarn->closeTheLoopText.get(), "the instruction text");
    expectInView(yarn->starStuffText.get(), "the crystal counter");
    expectInView(yarn->starStuffSymbol.get(), "the crystal icon");
    if (auto* gfx = run.engine.system<GlRenderSystem>()) {
        const Image picture = gfx->renderNow(run.engine);
        // Round where the ball's centre falls, since the pointer's line or a
        // crystal may cross its middle pixel.
        const OnScreen at = project(ball.transform().position());
        const int cx = at.x * picture.width / run.engine.screen().width,
                  cy = at.y * picture.height / run.engine.screen().height;
        int pink = 0;
        for (int y = cy - 4; y <= cy + 4; ++y)
            for (int x = cx - 4; x <= cx + 4; ++x) {
                if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
                const Color c = picture.pixel(x, y);
                pink += c.r > c.g + 0.2f;
            }
        EXPECT_GE(pink, 20) << "the yarn's pink, not the grass, round where the yarn is";
    }

    // Just after the start: the start mark over the racers.
    ASSERT_TRUE(run.runUntil([&] { return run.autopilot->playerReleased(); }, kTwoMinutes));
    run.step(int(0.2f / LevelRun::kDt));
    expectInView(yarn->countDownGo.get(), "the start mark");
    expectInView(&run.player()->gameObject(), "the player's racer");
    for (GameObject* c : run.engine.findObjectsWithTag("Competitor")) expectInView(c, c->name().c_str());
}

}  // namespace

TEST(FootHillsBoards, RacersAreWiredToTheLiveAndFinalBoardsAndTheAnnouncementIsThere) {
    LevelRun run;
    ASSERT_TRUE(run.installed);
    ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
    Kitten* player = run.player();
    ASSERT_NE(player, nullptr);
    GameObject* live = player->RankingSystemGO.get();
    GameObject* final = player->RankingSystemGOFinalResults.get();
    ASSERT_TRUE(live && final);
    EXPECT_NE(live, final);
    EXPECT_NE(live->getComponent<RankingSystemControls>(), nullptr);
    EXPECT_NE(final->getComponent<RankingSystemControls>(), nullptr);
    // Both panels wait hidden until the race shows them.
    EXPECT_FALSE(live->activeInHierarchy());
    EXPECT_FALSE(final->activeInHierarchy());
    // Every competitor changes its face on the same live board.
    for (GameObject* c : run.engine.findObjectsWithTag("Competitor"))
        EXPECT_EQ(c->getComponent<Kitten>()->RankingSystemGO.get(), live) << c->name();

    GameObject* announcements = run.find("CatGodAnnouncements");
    ASSERT_NE(announcements, nullptr);
    auto* verdict = announcements->getComponent<CatGodAnnouncementController>();
    ASSERT_NE(verdict, nullptr);
    ASSERT_TRUE(verdict->win && verdict->lose);
    EXPECT_FALSE(verdict->win->activeSelf());
    verdict->enableWin();
    EXPECT_TRUE(verdict->win->activeInHierarchy());
}

TEST(FootHillsRacers, ThePlayersRacerKeepsItsLastTraversedIndexWhileItWaits) {
    LevelRun run;
    ASSERT_TRUE(run.installed);
    ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
    Kitten* player = run.player();
    ASSERT_NE(player, nullptr);
    auto* calc = player->getComponent<TraverseCalculator>();
    ASSERT_NE(calc, nullptr) << "the AI reads the player's progress from it";
    EXPECT_EQ(calc->kitten.get(), player);

    // A path whose point 2 lies under the waiting racer: near the start any
    // index may be taken, so the nearest point's own index is.
    const Vector3 at = player->transform().position();
    player->savedPositions = makePath({at + Vector3(30, 0, 0), at + Vector3(10, 0, 0), at + Vector3(0.2f, 0, 0),
                                       at + Vector3(5, 0, 0)});
    run.step();
    EXPECT_EQ(calc->LastTraversedIndex(), 2);
    EXPECT_EQ(calc->lastTraversedPoint, at + Vector3(0.2f, 0, 0));
}

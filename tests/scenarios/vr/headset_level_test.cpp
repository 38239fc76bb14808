// FOOT HILLS played in the test headset: the level bot decides where
// the right hand points and when its button is held, and those become the
// hand's aim pose and button in the runtime, so everything the game sees
// comes through OpenXR. Every frame goes back with both eyes.
#include <gtest/gtest.h>

#include "game/LevelCatalogue.h"
#include "bots/EveryBot.h"
#include "platform/render/Camera.h"
#include "racer/Kitten.h"
#include "support/XrFixture.h"
#include "track/Yarn.h"

using namespace yr;

namespace {

// The hand the bot asks for, as the headset would report it.
void handToHeadset(Engine& engine, ScriptedController& pilot, Input& scratch) {
    GameObject* anchor = engine.find(kRightHandAnchorName);
    Camera* camera = Camera::main(engine);
    if (!anchor || !camera) return;
    SampleContext ctx{engine, scratch, engine.time().unscaledDeltaTime()};
    ctx.handSpace[int(Hand::Right)] = anchor->transform().parent();
    ctx.camera = camera;
    ctx.cameraTransform = &camera->transform();
    ControllerFrame frame;
    pilot.sample(ctx, frame);
    const HandState& h = frame.hand(Hand::Right);
    // The head stays still, so the camera's local pose is its own: the
    // tracking space lies on it. Into OpenXR's axes: z mirrored.
    const Quaternion baseInv = Quaternion::inverse(camera->transform().localRotation());
    const Vector3 p = baseInv * (h.position - camera->transform().localPosition());
    const Quaternion q = baseInv * h.orientation;
    xrtest::setHand(1, {{-q.x, -q.y, q.z, q.w}, {p.x, p.y, -p.z}});
    xrtest::setHandActive(1, h.connected);
    xrtest::setInput(1, "/input/a/click", h.primary.held ? 1.0f : 0.0f);
    xrtest::setInput(1, "/input/trigger/value", h.trigger);
}

}  // namespace

TEST(HeadsetLevel, FootHillsIsDrawnByPointingAScriptedHandAndTheRaceStarts) {
    xrtest::Config config;
    config.width = 40;  // small eyes: the frames are checked, not looked at
    config.height = 44;
    test::XrGame game(config);
    ASSERT_TRUE(game.installed);
    ASSERT_TRUE(game.inHeadset());
    xrtest::setHandActive(0, false);  // one controller, as the game expects

    ScriptedController pilot;
    bots::Autopilot everyBot(pilot);
    bots::LevelBot& autopilot = everyBot.bots.level;
    Input scratch;

    ASSERT_TRUE(game.engine.scenes().loadScene(LevelCatalogue::game().firstLevelScene()));
    game.step();
    GameObject* yarnObject = game.engine.find("Yarn");
    ASSERT_NE(yarnObject, nullptr);
    Yarn* yarn = yarnObject->getComponent<Yarn>();
    ASSERT_NE(yarn, nullptr);

    long frames = 0;
    while (!autopilot.raceStarted() && game.engine.time().timeSinceLevelLoad() < 130.0f) {
        handToHeadset(game.engine, pilot, scratch);
        game.step();
        ++frames;
    }
    ASSERT_TRUE(autopilot.loopClosed()) << yarn->howManyStarStuffCollected << " of " << yarn->howManyStarStuff
                                        << " crystals, " << yarn->distanceRolled << " units";
    ASSERT_TRUE(autopilot.raceStarted());
    EXPECT_EQ(yarn->howManyStarStuffCollected, yarn->howManyStarStuff);
    EXPECT_GT(yarn->distanceRolled, 30.0f);
    ASSERT_NE(game.engine.findWithTag("Player"), nullptr);
    EXPECT_EQ(game.engine.findWithTag("Player")->getComponent<Kitten>()->savedPositions, yarn->savedPositions);

    // The pointing was the headset's: the anchor holds the runtime's pose.
    EXPECT_TRUE(game.vr().connected(Hand::Right));
    EXPECT_FALSE(game.vr().connected(Hand::Left));

    // Every frame went back to the headset with both eyes.
    const auto& submitted = xrtest::frames();
    EXPECT_EQ(long(submitted.size()), frames + 1);
    size_t stereo = 0;
    for (const auto& f : submitted) stereo += f.views.size() == 2;
    EXPECT_EQ(stereo, submitted.size());
    EXPECT_EQ(xrtest::misuse(), std::vector<std::string>{});
    EXPECT_EQ(game.env.findings(), "");
}

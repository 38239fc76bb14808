// FOOT HILLS played in the test headset: the level bot decides where
// the right hand points and when its button is held, and those become the
// hand's aim pose and button in the runtime, so everything the game sees
// comes through OpenXR. Every frame goes back with both eyes. And what a
// player feels there: the world stays level while drawing, and the chase
// camera's turns darken the view's edges.
//
// With YARNRACE_TEST_PICTURES set, the comfort scenarios draw eyes of the
// size the software renderer's preset gives a 1440 x 1584 headset and write
// the left eye as headset-drawing-level.png and headset-turn-vignette.png.
#include <gtest/gtest.h>

#include "bots/EveryBot.h"
#include "camera/SmoothFollow.h"
#include "game/LevelCatalogue.h"
#include "game/StoredKeys.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vr/Comfort.h"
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
    // The anchor's parent is the headset's tracking space, whose origin is
    // the head at rest: the pose in it is the runtime's, with OpenXR's z
    // mirrored.
    const Vector3 p = h.position;
    const Quaternion q = h.orientation;
    xrtest::setHand(1, {{-q.x, -q.y, q.z, q.w}, {p.x, p.y, -p.z}});
    xrtest::setHandActive(1, h.connected);
    xrtest::setInput(1, "/input/a/click", h.primary.held ? 1.0f : 0.0f);
    xrtest::setInput(1, "/input/trigger/value", h.trigger);
}

bool picturesWanted() { return std::getenv("YARNRACE_TEST_PICTURES") != nullptr; }

// Small eyes for checking; the preset's size for pictures.
xrtest::Config eyes() {
    xrtest::Config config;
    config.width = picturesWanted() ? 720 : 40;
    config.height = picturesWanted() ? 792 : 44;
    return config;
}

void saveLeftEye(const char* name) {
    if (!picturesWanted() || xrtest::frames().empty()) return;
    const xrtest::SubmittedView& eye = xrtest::frames().back().views.at(0);
    Image img;
    img.width = eye.width;
    img.height = eye.height;
    img.rgba = eye.rgba;
    std::string error;
    if (!img.savePng(name, &error)) ADD_FAILURE() << error;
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

TEST(HeadsetLevel, WhileDrawingTheWorldStaysLevelAndTheHeadAloneLooksDown) {
    test::XrGame game(eyes());
    ASSERT_TRUE(game.inHeadset());
    xrtest::setHandActive(0, false);
    ScriptedController pilot;
    bots::Autopilot everyBot(pilot);
    Input scratch;
    ASSERT_TRUE(game.engine.scenes().loadScene(LevelCatalogue::game().firstLevelScene()));
    game.step();
    // The player looks down at the yarn, 30 degrees, and draws for two seconds.
    xrtest::setHead(test::xrPose(0, 0, 0, 0, -30));
    for (int i = 0; i < 144; ++i) {
        handToHeadset(game.engine, pilot, scratch);
        game.step();
    }
    GameObject* rig = game.engine.find(kCameraRigName);
    ASSERT_NE(rig, nullptr);
    ASSERT_GT(Vector3::angle(rig->transform().up(), Vector3::up()), 30.0f) << "the drawing rig looks down";
    const Transform& cam = Camera::main(game.engine)->transform();
    // Only the head's 30 degrees: none of the rig's downward look, no roll.
    EXPECT_NEAR(Vector3::angle(cam.forward(), Vector3{cam.forward().x, 0, cam.forward().z}), 30.0f, 0.01f);
    EXPECT_NEAR(cam.right().y, 0.0f, 1e-4f);
    if (picturesWanted()) {
        xrtest::keepPictures(true);
        handToHeadset(game.engine, pilot, scratch);
        game.step();
        saveLeftEye("headset-drawing-level.png");
    }
    EXPECT_EQ(xrtest::misuse(), std::vector<std::string>{});
}

TEST(HeadsetLevel, TheChaseCamerasTurnDarkensTheEdgesByTheSettingAndAStraightClearsThem) {
    // A racer of the game's own: it drives straight at 10 units a second,
    // then round a bend at 60 degrees a second, then straight again; the rig
    // chases it as it chases the player's racer.
    struct Case {
        int stored;  // "ComfortVignette"
        VignetteSetting inForce;
    } cases[] = {{0, VignetteSetting::Light}, {2, VignetteSetting::Light}, {3, VignetteSetting::Strong},
                 {1, VignetteSetting::Off}};
    float lightest = 0, strongest = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        test::XrGame game(eyes());
        ASSERT_TRUE(game.inHeadset());
        keys::ComfortVignette.write(game.engine.prefs(), c.stored);
        GameObject& racer = game.engine.createObject("Racer");
        GameObject& rig = game.engine.createObject(kCameraRigName);
        GameObject& head = game.engine.createObject("Main Camera", &rig.transform());
        head.addComponent<Camera>();
        head.transform().setLocalEulerAngles({-22, 0, 0});
        auto& follow = rig.addComponent<SmoothFollow>();
        follow.target = &racer;
        follow.height = 4;
        follow.distance = 5;
        rig.transform().setPosition({0, 4, -5});
        const float speed = 10, rate = 60;  // units/s, degrees/s
        float heading = 0;
        auto drive = [&](float seconds, float turn) {
            float darkest = 0;
            for (int i = 0; i < int(seconds * 72); ++i) {
                heading += turn / 72;
                racer.transform().setRotation(Quaternion::euler(0, heading, 0));
                racer.transform().setPosition(racer.transform().position() + racer.transform().forward() * (speed / 72));
                game.step();
                darkest = std::max(darkest, head.getComponent<Camera>()->veil.vignette);
            }
            return darkest;
        };
        drive(1, 0);
        EXPECT_EQ(game.vr().vignetteInForce(game.engine), c.inForce);
        EXPECT_EQ(drive(1, 0), 0.0f) << "driving straight on is steady";
        const float turning = drive(1.5f, rate);
        const float reach = vignetteReach(c.inForce);
        // At least what the turn alone gives, (60 - 6) / (90 - 6) of the
        // reach, once the rig's heading has caught up with the racer's.
        EXPECT_GE(turning, reach * 54 / 84 - 0.02f);
        EXPECT_LE(turning, reach + 1e-6f);
        drive(1, 0);
        EXPECT_EQ(drive(1, 0), 0.0f) << "the straight after the bend is steady again";
        if (c.inForce == VignetteSetting::Light) lightest = turning;
        if (c.inForce == VignetteSetting::Strong) strongest = turning;
    }
    EXPECT_GT(strongest, lightest);
}

TEST(HeadsetLevel, FootHillsRaceDarkensTheViewsEdgesOnlyWhileTheChaseCameraTurnsOrChangesSpeed) {
    test::XrGame game(eyes());
    ASSERT_TRUE(game.inHeadset());
    xrtest::setHandActive(0, false);
    keys::Predrawn.write(game.engine.prefs(), 1);
    ASSERT_TRUE(game.engine.scenes().loadScene(LevelCatalogue::game().firstLevelScene()));
    game.step();
    Camera* camera = Camera::main(game.engine);
    ASSERT_NE(camera, nullptr);
    // The rig glides from where the level has it down behind the racer (and
    // the view darkens as it does); once there, waiting for the start, the
    // view is steady.
    game.step(72 * 2);
    float waiting = 0;
    for (int i = 0; i < 72; ++i) {
        game.step();
        waiting = std::max(waiting, camera->veil.vignette);
    }
    EXPECT_EQ(waiting, 0.0f);
    // Trigger held: the player's racer drives the predrawn loop for twelve
    // seconds; the chase camera swings round its bends.
    xrtest::setInput(1, "/input/trigger/value", 1);
    float darkest = 0;
    int steadyFrames = 0, frames = 0;
    bool pictured = false;
    for (int i = 0; i < 72 * 12; ++i) {
        game.step();
        const float v = camera->veil.vignette;
        steadyFrames += v == 0;
        ++frames;
        darkest = std::max(darkest, v);
        // The first frame well into a bend, for the picture.
        if (picturesWanted() && !pictured && v > 0.55f) {
            xrtest::keepPictures(true);
            game.step();
            xrtest::keepPictures(false);
            saveLeftEye("headset-turn-vignette.png");
            pictured = true;
        }
    }
    EXPECT_GT(darkest, 0.2f) << "the chase camera never turned enough to darken the view";
    EXPECT_LE(darkest, vignetteReach(VignetteSetting::Light) + 1e-6f);
    EXPECT_GT(steadyFrames, 0) << "never steady";
    EXPECT_LT(steadyFrames, frames) << "always steady";
    std::printf("FOOT HILLS in the headset: vignette up to %.2f, clear %d of %d racing frames\n", darkest, steadyFrames,
                frames);
    EXPECT_EQ(xrtest::misuse(), std::vector<std::string>{});
}

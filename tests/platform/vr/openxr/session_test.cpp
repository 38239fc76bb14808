// The game in the test headset: the session's life, the frames it submits,
// and what the headset's poses do to the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/XrFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "platform/vr/Comfort.h"
#include "platform/vr/TrackingSpace.h"

using namespace yr;
using yr::test::XrGame;

namespace {

// The camera rig as the levels have it, turned and off the origin, with a
// box straight ahead of the head to be seen.
struct RigScene {
    // The engine creates these objects and this struct frees nothing, so the pointers hold no
    // longer than the engine does. The tests declare the scene after the game, and it goes first.
    GameObject* rig;
    GameObject* head;
    GameObject* right;
    GameObject* left;
    Camera* camera;

    // Builds the objects by the names of the anchors, so that poses written to the rig's parts can
    // be read back through these pointers. Head and hands are children of the rig, which makes
    // their local poses rig-relative.
    explicit RigScene(Engine& engine) {
        rig = &engine.createObject(kCameraRigName);
        head = &engine.createObject("Head", &rig->transform());
        camera = &head->addComponent<Camera>();
        camera->isMain = true;
        right = &engine.createObject(kRightHandAnchorName, &rig->transform());
        left = &engine.createObject(kLeftHandAnchorName, &rig->transform());
        // At the origin and unturned, local and world poses would be the same numbers, and mixing
        // them up would go unnoticed.
        rig->transform().setPosition({3, 1, -2});
        rig->transform().setEulerAngles({0, 30, 0});
        // The tilt gives the head a rest rotation of its own; tracked poses are expected to be
        // laid on top of it, not to replace it.
        head->transform().setLocalEulerAngles({-10, 0, 0});
        GameObject& box = engine.createObject("Box");
        // The rig's place and turn must be set before this line: transformPoint uses them to put
        // the box 4 units ahead in the rig's space.
        box.transform().setPosition(rig->transform().transformPoint({0, 0, 4}));
        box.transform().setLocalScale({1, 1, 1});
        auto& r = box.addComponent<MeshRenderer>();
        r.mesh = engine.assets().get<Mesh>("cube");
    }
};

}  // namespace

TEST(OpenXrSession, StartsOnTheGamesContextAndEndsCleanly) {
    // Kept outside the block, because the report is read after the game and its environment are
    // gone.
    std::string report;
    {
        XrGame game;
        report = game.env.report;
        ASSERT_TRUE(game.installed);
        ASSERT_TRUE(game.inHeadset()) << "not connected";
        RigScene scene(game.engine);
        EXPECT_TRUE(xrtest::sessionExists());
        // One step must submit exactly one frame, so five steps give five, with a single layer and
        // one view for each eye.
        game.step(5);
        EXPECT_TRUE(xrtest::sessionRunning());
        ASSERT_EQ(xrtest::frames().size(), 5u);
        for (const xrtest::SubmittedFrame& f : xrtest::frames()) {
            EXPECT_EQ(f.layers, 1);
            EXPECT_EQ(f.views.size(), 2u);
            EXPECT_TRUE(f.layerSpaceIsLocal);
        }
        // One swapchain for each eye, still alive while the session runs.
        EXPECT_EQ(xrtest::liveSwapchains(), 2);
        EXPECT_EQ(xrtest::misuse(), std::vector<std::string>{});
        EXPECT_EQ(game.env.findings(), "");
    }
    // The engine took the session, its images and the instance with it,
    // ending the running session the way the API wants.
    EXPECT_FALSE(xrtest::sessionExists());
    EXPECT_EQ(xrtest::liveSwapchains(), 0);
    EXPECT_EQ(xrtest::misuse(), std::vector<std::string>{});
    // An empty path means there is no report to read, and the check is skipped. Otherwise the file
    // must be empty even after the teardown, which the findings check inside the block came too
    // early to see.
    if (!report.empty()) {
        std::ifstream in(report);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "") << "the validation layer saw the game quit";
    }
}

TEST(OpenXrSession, BothEyesGoBackEveryFrameWithThePosesAndFieldsOfViewTheRuntimeGave) {
    xrtest::Config config;
    // The four angles differ from side to side and from eye to eye, so swapped eyes or swapped
    // edges would show: the left eye reaches 0.9 to the left, the right eye 0.7.
    config.fov[0] = {-0.9f, 0.7f, 0.8f, -0.75f};
    config.fov[1] = {-0.7f, 0.9f, 0.8f, -0.75f};
    config.ipd = 0.07f;
    XrGame game(config);
    ASSERT_TRUE(game.inHeadset());
    RigScene scene(game.engine);
    // Each frame the head is somewhere else; the views must follow it.
    const xrtest::Pose heads[] = {test::xrPose(0, 0, 0), test::xrPose(0.1f, 0.05f, -0.2f, 30, 0),
                                  test::xrPose(-0.2f, 0.1f, 0.1f, -45, 20)};
    for (const xrtest::Pose& h : heads) {
        xrtest::setHead(h);
        game.step();
    }
    ASSERT_EQ(xrtest::frames().size(), 3u);
    for (size_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const auto& views = xrtest::frames()[f].views;
        ASSERT_EQ(views.size(), 2u);
        const auto& q = heads[f].orientation;
        for (int e = 0; e < 2; ++e) {
            // The eye sits half the eye distance to the side of the head, along the head's own x.
            const float side = (e == 0 ? -0.5f : 0.5f) * config.ipd;
            // This is the first column of the rotation matrix of q, stored x, y, z, w: the
            // direction of the head's x axis. For the second pose, a yaw of 30 degrees, it is
            // (0.866, 0, -0.5). The left eye has side -0.035 and so belongs at x 0.1 - 0.030 =
            // 0.070 and z -0.2 + 0.0175 = -0.1825.
            const float rx = 1 - 2 * (q[1] * q[1] + q[2] * q[2]), ry = 2 * (q[0] * q[1] + q[3] * q[2]),
                        rz = 2 * (q[0] * q[2] - q[3] * q[1]);
            EXPECT_NEAR(views[e].pose.position[0], heads[f].position[0] + side * rx, 1e-5f);
            EXPECT_NEAR(views[e].pose.position[1], heads[f].position[1] + side * ry, 1e-5f);
            EXPECT_NEAR(views[e].pose.position[2], heads[f].position[2] + side * rz, 1e-5f);
            // Both eyes share the head's orientation. The components are compared one by one, so q
            // and -q, though the same rotation, would not match.
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(views[e].pose.orientation[i], q[i], 1e-5f);
            // Compared exactly, without a tolerance: the angles must go back as given, not be
            // worked out again from a projection matrix.
            EXPECT_EQ(views[e].fov.left, config.fov[e].left);
            EXPECT_EQ(views[e].fov.right, config.fov[e].right);
            EXPECT_EQ(views[e].fov.up, config.fov[e].up);
            EXPECT_EQ(views[e].fov.down, config.fov[e].down);
            EXPECT_EQ(views[e].width, config.width);
            EXPECT_EQ(views[e].height, config.height);
        }
    }
    EXPECT_EQ(xrtest::misuse(), std::vector<std::string>{});
    EXPECT_EQ(game.env.findings(), "");
}

TEST(OpenXrSession, EachEyeSeesTheSceneFromItsOwnPlace) {
    xrtest::Config config;
    config.ipd = 0.5f;  // wide apart, so the box shifts by many pixels
    XrGame game(config);
    ASSERT_TRUE(game.inHeadset());
    RigScene scene(game.engine);
    // Undoes the scene's tilt, so the box lies straight ahead and the two eyes differ in nothing
    // but their sideways place.
    scene.head->transform().setLocalEulerAngles({0, 0, 0});
    // Must be on before the step, since the pixels compared below come from that frame.
    xrtest::keepPictures(true);
    game.step();
    ASSERT_EQ(xrtest::frames().size(), 1u);
    const auto& views = xrtest::frames()[0].views;
    ASSERT_EQ(views.size(), 2u);
    // The box's columns in each picture: the left eye sees it further right.
    auto boxCentre = [](const xrtest::SubmittedView& v) {
        double sum = 0;
        int n = 0;
        // This holds as long as the box leaves the top left pixel free.
        const uint8_t* clear = &v.rgba[0];  // a corner shows the background
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x) {
                // Four bytes a pixel, rows from the top without padding. The casts make the index
                // arithmetic run in size_t, not int.
                const uint8_t* p = &v.rgba[(size_t(y) * size_t(v.width) + size_t(x)) * 4];
                // The summed difference of red, green and blue must pass 30, so slight shading or
                // rounding does not count as the box. Alpha is left out.
                if (std::abs(p[0] - clear[0]) + std::abs(p[1] - clear[1]) + std::abs(p[2] - clear[2]) > 30) {
                    sum += x;
                    ++n;
                }
            }
        // The mean column cannot be negative, so -1 clearly means that no pixel stood out, and the
        // checks for at least 0 below catch it.
        return n > 0 ? sum / n : -1.0;
    };
    const double left = boxCentre(views[0]), right = boxCentre(views[1]);
    ASSERT_GE(left, 0) << "the left eye shows no box";
    ASSERT_GE(right, 0) << "the right eye shows no box";
    EXPECT_GT(left - right, 3.0) << "left " << left << ", right " << right;
}

TEST(OpenXrSession, TheWorldStandsInFrontOfTheSkyInEachEyeWithOrWithoutMultisampling) {
    // The sky is drawn behind whatever the depth buffer holds: an eye drawn
    // with samples but without its depth showed the sky over the whole world.
    for (int samples : {0, 2}) {
        SCOPED_TRACE(samples);
        XrGame game;
        ASSERT_TRUE(game.inHeadset());
        RigScene scene(game.engine);
        scene.head->transform().setLocalEulerAngles({0, 0, 0});
        scene.camera->antiAliasing = samples;
        auto& sky = game.engine.createObject("Environment").addComponent<SceneEnvironment>();
        sky.sky = true;
        sky.fog = false;
        GameObject& box = *game.engine.find("Box");
        box.transform().setLocalScale({3, 3, 1});
        auto& material = *(box.getComponent<MeshRenderer>()->sharedMaterial = std::make_shared<Material>());
        material.color = Color::red();
        material.lit = false;
        xrtest::keepPictures(true);
        game.step(2);
        ASSERT_EQ(game.engine.system<GlRenderSystem>()->stats().samples, samples);
        const auto& views = xrtest::frames().back().views;
        ASSERT_EQ(views.size(), 2u);
        for (const xrtest::SubmittedView& v : views) {
            const uint8_t* p = &v.rgba[(size_t(v.height / 2) * size_t(v.width) + size_t(v.width / 2)) * 4];
            EXPECT_GT(p[0], 200) << "the box's red, not the sky";
            EXPECT_LT(p[2], 60) << "the box's red, not the sky";
        }
    }
}

TEST(OpenXrSession, TheScreenOverlayIsDrawnInTheMiddleOfEachEye) {
    // The help (F1), and the quit prompt the same way, are the game's own
    // text over the view: in the headset they must be on both eyes.
    XrGame game;
    ASSERT_TRUE(game.inHeadset());
    RigScene scene(game.engine);
    xrtest::keepPictures(true);
    // The picture without the help, to compare with. Nothing in the scene or the head pose changes
    // between the two steps, so a difference comes from the overlay.
    game.step();
    game.vr().setHelpShown(true);
    game.step();
    ASSERT_EQ(xrtest::frames().size(), 2u);
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(e);
        const auto& before = xrtest::frames()[0].views[size_t(e)];
        const auto& after = xrtest::frames()[1].views[size_t(e)];
        // Must stop the test on failure: the row comparison takes its length from the first
        // picture and would read past the end of a smaller second one.
        ASSERT_EQ(before.rgba.size(), after.rgba.size());
        // Rows inside the middle box changed; the top and bottom rows did not.
        auto rowChanged = [&](int y) {
            const size_t row = size_t(before.width) * 4;
            return !std::equal(before.rgba.begin() + long(size_t(y) * row), before.rgba.begin() + long(size_t(y + 1) * row),
                               after.rgba.begin() + long(size_t(y) * row));
        };
        bool middle = false;
        // The middle half of the rows: with a height of 104 that is 26 up to and including 77. One
        // changed row is enough.
        for (int y = before.height / 4; y < before.height * 3 / 4; ++y) middle |= rowChanged(y);
        EXPECT_TRUE(middle) << "no overlay in the view";
        EXPECT_FALSE(rowChanged(0));
        EXPECT_FALSE(rowChanged(before.height - 1));
    }
}

TEST(OpenXrSession, EyeImagesFollowTheRecommendedSizeTimesTheRenderScale) {
    struct Case {
        float scale;
        // The recommended size is 96 by 104, so a scale of 1.5 gives 144 by 156 and 0.5 gives 48
        // by 52.
        int width, height;
    } cases[] = {{1.0f, 96, 104}, {0.5f, 48, 52}, {1.5f, 144, 156}};
    XrGame game;
    ASSERT_TRUE(game.inHeadset());
    RigScene scene(game.engine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // The scale changes while the session runs, and the very next frame must already have
        // images of the new size.
        game.vr().setRenderScale(c.scale);
        game.step();
        const auto& v = xrtest::frames().back().views;
        ASSERT_EQ(v.size(), 2u);
        for (const auto& eye : v) {
            // The first two checks are on the image itself, the third on the part of it handed
            // over as the view: the full width must be used, not a corner of a larger image.
            EXPECT_EQ(eye.swapchainWidth, c.width);
            EXPECT_EQ(eye.swapchainHeight, c.height);
            EXPECT_EQ(eye.width, c.width);
        }
    }
    // Three sizes were used one after the other; a count above two would mean that images of an
    // earlier size are still held.
    EXPECT_EQ(xrtest::liveSwapchains(), 2) << "old images were not let go";
}

TEST(OpenXrSession, TheHeadAndTheHandsSitInALevelTrackingSpaceOnTheRig) {
    XrGame game;
    ASSERT_TRUE(game.inHeadset());
    RigScene scene(game.engine);
    game.step();  // the view's origin: the head at rest
    // OpenXR: x right, y up, -z ahead; the game: +z ahead.
    xrtest::setHead(test::xrPose(0.1f, 0.2f, -0.3f, 90, 0));
    xrtest::Pose rolled{{0, 0, std::sin(0.5f * 30 * kDeg2Rad), std::cos(0.5f * 30 * kDeg2Rad)}, {0.3f, -0.2f, -0.5f}};
    xrtest::setHand(1, rolled);
    xrtest::setHand(0, test::xrPose(-0.3f, -0.2f, -0.4f, 0, 45));
    game.step();

    // The space stands where the camera was placed in the rig, turned with
    // the rig's heading (30) but not with the camera's own downward look.
    GameObject* space = game.engine.find(TrackingSpace::kName);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->transform().parent(), &scene.rig->transform());
    for (GameObject* o : {scene.head, scene.right, scene.left}) EXPECT_EQ(o->transform().parent(), &space->transform());
    EXPECT_LT(Vector3::distance(space->transform().position(), {3, 1, -2}), 1e-4f);
    EXPECT_LT(Quaternion::angle(space->transform().rotation(), Quaternion::euler(0, 30, 0)), 0.01f);

    // In it the head is the camera's pose, and each aim pose its anchor's.
    Transform& cam = scene.head->transform();
    EXPECT_LT(Vector3::distance(cam.localPosition(), {0.1f, 0.2f, 0.3f}), 1e-4f);
    // Yaw 90 to the left in OpenXR looks along the space's -x.
    EXPECT_LT(Vector3::distance(cam.localRotation() * Vector3::forward(), {-1, 0, 0}), 1e-4f);
    Transform& right = scene.right->transform();
    EXPECT_LT(Vector3::distance(right.localPosition(), {0.3f, -0.2f, 0.5f}), 1e-4f);
    // A roll to the left in OpenXR (about +z, towards the viewer) reads as a
    // positive local z angle, as gameplay reads the roll.
    float z = right.localEulerAngles().z;
    EXPECT_NEAR(z > 180 ? z - 360 : z, 30.0f, 1e-2f);
    // Pitched up 45 degrees: the left hand points up and ahead.
    EXPECT_LT(Vector3::distance(scene.left->transform().localRotation() * Vector3::forward(), Vector3{0, 1, 1}.normalized()),
              1e-4f);
    EXPECT_TRUE(game.vr().connected(Hand::Right));
    EXPECT_TRUE(game.vr().connected(Hand::Left));
}

TEST(OpenXrSession, ATiltedRigLeavesTheWorldLevelAndTheHeadAloneLooksDown) {
    // The rigs the game makes: the drawing rig looking down, the chase camera
    // looking down at its racer and rolled by its sideways speed, a roll alone.
    const Vector3 tilts[] = {{45, 180, 0}, {38, 70, 8}, {0, 0, 20}};
    for (const Vector3& tilt : tilts) {
        SCOPED_TRACE(::testing::Message() << "rig " << tilt);
        XrGame game;
        ASSERT_TRUE(game.inHeadset());
        RigScene scene(game.engine);
        scene.rig->transform().setEulerAngles(tilt);
        // A ground that reaches the horizon, 2 units below, under a blue sky.
        GameObject& ground = game.engine.createObject("Ground");
        ground.transform().setPosition(scene.rig->transform().position() + Vector3{0, -2, 0});
        ground.transform().setLocalScale({4000, 0.01f, 4000});
        auto& r = ground.addComponent<MeshRenderer>();
        r.mesh = game.engine.assets().get<Mesh>("cube");
        r.sharedMaterial = std::make_shared<Material>();
        r.sharedMaterial->color = Color::green();
        r.sharedMaterial->lit = false;
        scene.camera->clearColor = Color::blue();
        game.engine.find("Box")->setActive(false);
        game.step();

        // The head at rest looks along the rig's heading, level.
        const Transform& cam = scene.head->transform();
        const Quaternion heading = levelled(Quaternion::euler(tilt));  // the camera's own pitch adds none
        EXPECT_LT(Quaternion::angle(cam.rotation(), heading), 0.01f);

        // The head looks down 20 degrees: the view pitches, it does not roll,
        // and the horizon runs straight across the left eye, 20 degrees up.
        xrtest::setHead(test::xrPose(0, 0, 0, 0, -20));
        xrtest::keepPictures(true);
        game.step();
        EXPECT_NEAR(Vector3::angle(cam.forward(), heading * Vector3::forward()), 20.0f, 0.01f);
        EXPECT_NEAR(cam.right().y, 0.0f, 1e-4f) << "the view rolls";
        const xrtest::SubmittedView& eye = xrtest::frames().back().views.at(0);
        auto horizonRow = [&](int x) {
            for (int y = 0; y < eye.height; ++y)
                if (eye.rgba[(size_t(y) * size_t(eye.width) + size_t(x)) * 4 + 1] > 128) return y;
            return -1;
        };
        // Rows by the eye's tangents: its angles up 0.8 and down -0.85 (radians).
        const float up = std::tan(0.8f), down = std::tan(-0.85f);
        const float expected = (up - std::tan(20 * kDeg2Rad)) / (up - down) * float(eye.height);
        for (int x : {eye.width / 10, eye.width / 2, eye.width * 9 / 10}) {
            SCOPED_TRACE(x);
            EXPECT_NEAR(horizonRow(x), expected, 1.5f);
        }
    }
}

TEST(OpenXrSession, TheViewsOriginGoesToTheHeadAtTheStartAndWhenTheRuntimeRecentres) {
    XrGame game;
    ASSERT_TRUE(game.inHeadset());
    RigScene scene(game.engine);
    Transform& cam = scene.head->transform();
    // Seated, 0.45 m below where the runtime has its origin, off to the
    // side and turned 40 degrees to the left when the session starts.
    xrtest::setHead(test::xrPose(0.2f, -0.45f, 0.1f, 40, 0));
    game.step();
    // The eyes are where the rig has them, facing the rig's way.
    EXPECT_LT(cam.localPosition().magnitude(), 1e-4f);
    EXPECT_LT(Quaternion::angle(cam.localRotation(), Quaternion::identity()), 0.01f);
    EXPECT_LT(Vector3::distance(cam.position(), scene.rig->transform().position()), 1e-4f);

    // Standing up and turning a quarter further: the view follows from there.
    xrtest::setHead(test::xrPose(0.2f, 0.0f, 0.1f, 130, 0));
    game.step();
    EXPECT_NEAR(cam.localPosition().y, 0.45f, 1e-4f);
    EXPECT_LT(Vector3::distance(cam.localRotation() * Vector3::forward(), {-1, 0, 0}), 1e-4f);

    // The runtime recentres, two frames on: until then nothing changes,
    // from then on the head is the origin again.
    const int before = game.headset()->session()->recentres();
    xrtest::recentreLocal(2);
    game.step();
    EXPECT_NEAR(cam.localPosition().y, 0.45f, 1e-4f);
    game.step();
    EXPECT_LT(cam.localPosition().magnitude(), 1e-4f);
    EXPECT_LT(Quaternion::angle(cam.localRotation(), Quaternion::identity()), 0.01f);
    EXPECT_EQ(game.headset()->session()->recentres(), before + 1);
    EXPECT_EQ(xrtest::misuse(), std::vector<std::string>{});
    EXPECT_EQ(game.env.findings(), "");
}

TEST(OpenXrSession, AShortPressOfBackIsTheGamesBackAndAHeldOneRecentres) {
    XrGame game;
    ASSERT_TRUE(game.inHeadset());
    RigScene scene(game.engine);
    Transform& cam = scene.head->transform();
    Input& input = Input::of(game.engine);
    game.step();
    xrtest::setHead(test::xrPose(0.3f, 0.1f, -0.2f, 30, 0));
    // Holds the right hand's back button for `frames`, then lets go; how
    // many times the game saw the escape key pressed meanwhile and on the
    // release.
    auto press = [&](int frames) {
        int seen = 0;
        xrtest::setInput(1, "/input/b/click", 1);
        for (int i = 0; i < frames; ++i) {
            game.step();
            seen += input.keyPressed(Key::Escape);
        }
        xrtest::setInput(1, "/input/b/click", 0);
        game.step();
        seen += input.keyPressed(Key::Escape);
        return seen;
    };
    const float held = OpenXrController::kRecentreHold;
    EXPECT_EQ(press(int(held * 0.5f * 72)), 1) << "a short press is one back, when it ends";
    EXPECT_GT(cam.localPosition().magnitude(), 0.3f) << "and leaves the view where it was";
    EXPECT_EQ(press(int(held * 72) + 2), 0) << "a long one is no back at all";
    EXPECT_LT(cam.localPosition().magnitude(), 1e-4f) << "but recentres";
    EXPECT_LT(Quaternion::angle(cam.localRotation(), Quaternion::identity()), 0.01f);
}

TEST(OpenXrSession, TheVignetteFollowsTheRigsTurnAndACutFadesInFromBlack) {
    XrGame game;
    ASSERT_TRUE(game.inHeadset());
    RigScene scene(game.engine);
    xrtest::keepPictures(true);
    game.step(10);
    // The light default of a headset, and a corner of the left eye as it was.
    EXPECT_EQ(game.vr().vignetteInForce(game.engine), VignetteSetting::Light);
    auto corner = [&] {
        const xrtest::SubmittedView& eye = xrtest::frames().back().views.at(0);
        const uint8_t* p = &eye.rgba[(size_t(eye.height - 2) * size_t(eye.width) + 1) * 4];
        return int(p[0]) + p[1] + p[2];
    };
    const int clearCorner = corner();
    ASSERT_GT(clearCorner, 60);
    EXPECT_EQ(scene.camera->veil.vignette, 0.0f);

    // The rig turns at 90 degrees a second, as a chase camera swings round.
    for (int i = 0; i < 72; ++i) {
        scene.rig->transform().setRotation(Quaternion::euler(0, 90.0f / 72, 0) * scene.rig->transform().rotation());
        game.step();
    }
    EXPECT_NEAR(scene.camera->veil.vignette, vignetteReach(VignetteSetting::Light), 0.02f);
    EXPECT_LT(corner(), clearCorner / 4) << "the eye's corner did not darken";
    game.step(72);
    EXPECT_EQ(scene.camera->veil.vignette, 0.0f) << "steady again";

    // A respawn puts the rig 20 units back: that frame is black, and the view
    // is clear again 0.3 s on.
    scene.rig->transform().setPosition(scene.rig->transform().position() + Vector3{0, 0, -20});
    game.step();
    EXPECT_EQ(scene.camera->veil.fade, 1.0f);
    EXPECT_EQ(corner(), 0);
    const xrtest::SubmittedView& eye = xrtest::frames().back().views.at(0);
    EXPECT_EQ(eye.rgba[(size_t(eye.height / 2) * size_t(eye.width) + size_t(eye.width / 2)) * 4 + 2], 0) << "the middle";
    game.step(int(std::ceil(ComfortView::kFadeSeconds * 72)));
    EXPECT_EQ(scene.camera->veil.fade, 0.0f);
    EXPECT_EQ(scene.camera->veil.vignette, 0.0f) << "the cut was taken for motion";
}

TEST(OpenXrSession, EveryProfileInTheBindingsGivesTheGamesControls) {
    struct Case {
        const char* profile;
        int hand;
        const char* primary;
        const char* back;
        const char* trigger;
        float pulled;  // what the trigger reads pulled
    } cases[] = {
        {"/interaction_profiles/khr/simple_controller", 1, "/input/select/click", "/input/menu/click", "/input/select/click", 1.0f},
        {"/interaction_profiles/oculus/touch_controller", 1, "/input/a/click", "/input/b/click", "/input/trigger/value", 0.8f},
        {"/interaction_profiles/oculus/touch_controller", 0, "/input/x/click", "/input/menu/click", "/input/trigger/value", 0.8f},
        {"/interaction_profiles/valve/index_controller", 1, "/input/a/click", "/input/b/click", "/input/trigger/value", 0.8f},
        {"/interaction_profiles/htc/vive_controller", 0, "/input/trackpad/click", "/input/menu/click", "/input/trigger/value", 0.8f},
        {"/interaction_profiles/oculus/go_controller", 1, "/input/trackpad/click", "/input/back/click", "/input/trigger/click", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + (c.hand ? " right" : " left"));
        xrtest::Config config;
        config.profile = c.profile;
        XrGame game(config);
        ASSERT_TRUE(game.inHeadset());
        RigScene scene(game.engine);
        game.step();
        EXPECT_EQ(xrtest::boundProfile(), c.profile);
        const Hand hand = c.hand ? Hand::Right : Hand::Left;
        EXPECT_FALSE(game.vr().hand(hand).primary.held);
        EXPECT_FALSE(game.vr().hand(hand).back.held);
        EXPECT_EQ(game.vr().hand(hand).trigger, 0.0f);

        xrtest::setInput(c.hand, c.primary, 1);
        game.step();
        EXPECT_TRUE(game.vr().hand(hand).primary.pressed);
        xrtest::setInput(c.hand, c.primary, 0);
        xrtest::setInput(c.hand, c.back, 1);
        game.step();
        EXPECT_TRUE(game.vr().hand(hand).primary.released);
        // Back counts when it comes up again (held long, it recentres).
        xrtest::setInput(c.hand, c.back, 0);
        xrtest::setInput(c.hand, c.trigger, c.pulled);
        game.step();
        EXPECT_TRUE(game.vr().hand(hand).back.pressed);
        EXPECT_TRUE(game.vr().hand(hand).back.released);
        EXPECT_NEAR(game.vr().hand(hand).trigger, c.pulled, 1e-6f);
        EXPECT_TRUE(game.vr().hand(hand).triggerButton.held);
        EXPECT_EQ(game.env.findings(), "");
    }
}

TEST(OpenXrSession, TheThumbstickIsTheTouchpadAndTheHandsVelocityGivesTheAcceleration) {
    XrGame game;
    ASSERT_TRUE(game.inHeadset());
    RigScene scene(game.engine);
    // The right hand turned a quarter to the left: its own x is OpenXR's -z.
    xrtest::setHand(1, test::xrPose(0.2f, -0.3f, -0.4f, 90, 0));
    xrtest::setHandVelocity(1, {0, 0, 0});
    // Acceleration comes from the difference between two frames' velocities, so this step at rest
    // supplies the earlier one.
    game.step();
    xrtest::setInput(1, "/input/thumbstick/touch", 1);
    xrtest::setInput2(1, "/input/thumbstick", 0.5f, -0.25f);
    // 1 m/s along OpenXR's -z within one frame (1/72 s): 72 m/s² along the
    // controller's own x (right).
    xrtest::setHandVelocity(1, {0, 0, -1});
    game.step();
    const HandState& h = game.vr().hand(Hand::Right);
    EXPECT_TRUE(h.touch.held);
    EXPECT_NEAR(h.touchPosition.x, 0.5f, 1e-6f);
    EXPECT_NEAR(h.touchPosition.y, -0.25f, 1e-6f);
    EXPECT_NEAR(h.linearAcceleration.x, 72.0f, 0.01f);
    EXPECT_NEAR(h.linearAcceleration.y, 0.0f, 0.01f);
    EXPECT_NEAR(h.linearAcceleration.z, 0.0f, 0.01f);
    game.step();  // the same velocity: no acceleration
    // Read afresh after the step. The velocity did not change, so (1 - 1) * 72 = 0.
    EXPECT_NEAR(game.vr().hand(Hand::Right).linearAcceleration.magnitude(), 0.0f, 1e-3f);
}

TEST(OpenXrSession, PerformanceLevelsGoToTheRuntime) {
    // The extension's levels: power saving 0, sustained low 25, high 50, boost 75.
    const int expected[] = {0, 25, 50, 75};
    XrGame game;
    ASSERT_TRUE(game.inHeadset());
    RigScene scene(game.engine);
    // One level rises while the other falls, so the two differ in each round and swapped domains
    // would show: at level 1 the CPU must get 25 and the GPU 50.
    for (int level = 0; level <= 3; ++level) {
        game.vr().setCpuLevel(level);
        game.vr().setGpuLevel(3 - level);
        game.step();
        EXPECT_EQ(xrtest::performanceLevel(xrtest::Domain::Cpu), expected[level]);
        EXPECT_EQ(xrtest::performanceLevel(xrtest::Domain::Gpu), expected[3 - level]);
    }
}

TEST(OpenXrSession, LosingTheFocusPausesLikeTheBackButtonUnlessAlreadyStill) {
    for (bool alreadyPaused : {false, true}) {
        SCOPED_TRACE(alreadyPaused ? "paused already" : "running");
        XrGame game;
        ASSERT_TRUE(game.inHeadset());
        RigScene scene(game.engine);
        game.step();
        // The trigger is held before the focus goes, so there is something to let go of. It is not
        // reset later in the test.
        xrtest::setInput(1, "/input/trigger/value", 1);
        game.step();
        ASSERT_TRUE(game.vr().hand(Hand::Right).triggerButton.held);
        // A time scale of zero is how a game that already stands still is told apart.
        if (alreadyPaused) game.engine.time().setTimeScale(0);

        xrtest::setFocused(false);
        game.step();
        Input& input = Input::of(game.engine);
        // A running game gets one Escape release and one back release, the same signals a player's
        // back button gives. A still game gets neither.
        EXPECT_EQ(input.keyReleased(Key::Escape), !alreadyPaused);
        EXPECT_EQ(game.vr().hand(Hand::Right).back.released, !alreadyPaused);
        EXPECT_FALSE(game.vr().hand(Hand::Right).triggerButton.held) << "the controls must let go";
        EXPECT_TRUE(game.vr().connected(Hand::Right)) << "the pointer must not jump to the gaze";
        game.step();
        EXPECT_FALSE(input.keyReleased(Key::Escape)) << "one pause, not one a frame";
        EXPECT_EQ(xrtest::frames().back().views.size(), 2u) << "a visible session still shows frames";

        xrtest::setFocused(true);
        game.step();
        // The runtime has reported the trigger as pulled throughout, so it is held again at once.
        // Regaining the focus must not send another Escape.
        EXPECT_TRUE(game.vr().hand(Hand::Right).triggerButton.held);
        EXPECT_FALSE(input.keyReleased(Key::Escape));
    }
}

TEST(OpenXrSession, TheRuntimeStoppingTheSessionEndsTheRun) {
    XrGame game;
    ASSERT_TRUE(game.inHeadset());
    RigScene scene(game.engine);
    game.step(3);
    xrtest::requestStop();
    // One step must be enough to see the request, end the session properly and ask the engine to
    // quit.
    game.step();
    EXPECT_TRUE(game.engine.quitRequested());
    EXPECT_FALSE(xrtest::sessionRunning()) << "the session was not ended";
    EXPECT_EQ(xrtest::misuse(), std::vector<std::string>{});
    EXPECT_EQ(game.env.findings(), "");
}

TEST(OpenXrSession, ARuntimeThatGoesAwayLeavesTheDesktopControlsWithOneLine) {
    for (bool wholeRuntime : {false, true}) {
        SCOPED_TRACE(wholeRuntime ? "instance lost" : "session lost");
        XrGame game;
        ASSERT_TRUE(game.inHeadset());
        RigScene scene(game.engine);
        game.step(3);
        Log::clear();
        if (wholeRuntime) xrtest::loseInstance();
        else xrtest::loseSession();
        game.step();
        EXPECT_FALSE(game.inHeadset());
        EXPECT_FALSE(game.engine.quitRequested());
        int lines = 0;
        for (const std::string& l : Log::lines()) lines += l.find("headset") != std::string::npos;
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(game.headset()->describe().find("headset"), std::string::npos) << game.headset()->describe();
        const size_t frames = xrtest::frames().size();
        game.step(5);  // the game goes on, without the headset
        EXPECT_EQ(xrtest::frames().size(), frames);
        // The camera and the anchors are back in the rig, the camera at its
        // own pose there, and no tracking space is left.
        for (GameObject* o : {scene.head, scene.right, scene.left})
            EXPECT_EQ(o->transform().parent(), &scene.rig->transform()) << o->name();
        EXPECT_LT(Quaternion::angle(scene.head->transform().localRotation(), Quaternion::euler(-10, 0, 0)), 0.01f);
        EXPECT_EQ(game.engine.find(TrackingSpace::kName), nullptr);
    }
}

TEST(OpenXrSession, NoRuntimeOrNoHeadsetSaysSoOnceAndPlaysOnTheDesktop) {
    struct Case {
        const char* name;
        const char* manifest;  // nullptr: the test runtime
        bool headset;
        const char* says;
    } cases[] = {{"no runtime", "/nonexistent/active_runtime.json", true, "no OpenXR runtime"},
                 {"no headset", nullptr, false, "no headset"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        xrtest::Config config;
        config.headset = c.headset;
        test::XrEnvironment env;
        // Must come before installPlatform, which looks for the runtime. The last argument lets it
        // replace a value already set.
        if (c.manifest) setenv("XR_RUNTIME_JSON", c.manifest, 1);
        xrtest::reset(config);
        Engine engine;
        app::PlatformOptions options;
        options.headless = true;
        options.controller.kind = ControllerKind::Vr;
        // Vr is asked for outright, yet a missing runtime or headset must not make the
        // installation fail.
        ASSERT_TRUE(app::installPlatform(engine, options));
        std::vector<std::string> said;
        for (const std::string& l : Log::lines())
            if (l.find("headset") != std::string::npos) said.push_back(l);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(c.says), std::string::npos) << said[0];
        EXPECT_NE(said[0].find("desktop controls"), std::string::npos) << said[0];
        // No OpenXR backend may stay behind half set up, and the step after this must work without
        // one.
        EXPECT_EQ(VrRuntime::of(engine).backendAs<OpenXrController>(), nullptr);
        engine.step(1.0f / 72);
        EXPECT_FALSE(xrtest::sessionExists());
    }
}

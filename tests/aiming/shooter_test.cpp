// The aiming component at level start and during the drawing phase.
#include <gtest/gtest.h>

#include "game/StoredKeys.h"
#include "platform/storage/PreferenceStore.h"
#include "support/DrawingLevel.h"

using namespace yr;
using yr::test::DrawingLevel;

// Every row gets a level of its own and one step, and the graphics settings and the references the
// shooter keeps are read after that step. Everything the set-up should notice must therefore be in
// place before level.step().
TEST(ShooterSetUp, QualityPresetAndPerformanceLevels) {
    struct Case {
        std::optional<int> stored;
        float renderScale;
        int antiAliasing;
    };
    // Unset, 4, 5 and the unknown numbers 6 and -1 all end at anti-aliasing 2, but only 5 raises
    // the scale, to 1.5. An unknown number must give the same picture as no stored number, 1.0 and
    // 2.
    const Case cases[] = {{std::nullopt, 1.0f, 2}, {1, 0.5f, 0}, {2, 0.6f, 4}, {3, 1.25f, 0},
                          {4, 1.0f, 2},            {5, 1.5f, 2}, {6, 1.0f, 2}, {-1, 1.0f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "unset");
        DrawingLevel level;
        // Nothing is written for std::nullopt, so that row runs with the key missing rather than
        // with some default stored.
        if (c.stored) keys::IngameQuality.write(level.engine.prefs(), *c.stored);
        // A second camera that is not the main one, added before the step, shows that the set-up
        // turns occlusion culling off beyond the head's own camera.
        GameObject& menuCam = level.engine.createObject("MenuCam");
        auto& other = menuCam.addComponent<Camera>();
        other.isMain = false;
        level.step();
        auto* camera = level.head->getComponent<Camera>();
        EXPECT_FLOAT_EQ(level.vr.renderScale(), c.renderScale);
        EXPECT_FLOAT_EQ(camera->renderScale, c.renderScale);
        EXPECT_EQ(camera->antiAliasing, c.antiAliasing);
        EXPECT_EQ(level.vr.cpuLevel(), 3);
        EXPECT_EQ(level.vr.gpuLevel(), 3);
        EXPECT_FALSE(other.occlusionCulling);
        EXPECT_EQ(level.shooter->kittenCat.get(), level.player);
        EXPECT_EQ(level.shooter->CloseTheLoopText.get(), level.instruction);
        EXPECT_EQ(level.shooter->doubleTapTimeStamp, -1);
        EXPECT_EQ(level.shooter->selectedObject.get(), level.playerObject);
    }
}

// With both controllers present the right one wins. The left is used only when the right is
// missing, and the head only when both are, which is also the one case where controllerIsActive is
// false.
TEST(ShooterSetUp, PointerSourceIsTheRightHandThenTheLeftThenTheHead) {
    struct Case {
        bool right, left;
        int source;  // 0 right model, 1 left model, 2 the camera
    };
    for (Case c : {Case{true, true, 0}, Case{true, false, 0}, Case{false, true, 1}, Case{false, false, 2}}) {
        DrawingLevel::Options o;
        o.rightController = c.right;
        o.leftController = c.left;
        DrawingLevel level(o);
        level.step();
        // Indexed by Case::source, so the order here has to match the numbering given at that
        // field.
        GameObject* expected[] = {level.rightModel, level.leftModel, level.head};
        EXPECT_EQ(level.shooter->rayCastMe.get(), expected[c.source]) << c.right << c.left;
        EXPECT_EQ(level.shooter->controllerIsActive, c.source != 2);
    }
}

// One frame of the drawing aim with the pointer on the ground or on the
// wall, with and without the hotspot.
TEST(DrawingAim, GroundWallAndTheHotspot) {
    for (bool withController : {false, true})
        for (bool displayHotspot : {false, true}) {
            SCOPED_TRACE(std::string(withController ? "controller" : "head") +
                         (displayHotspot ? ", hotspot" : ", no hotspot"));
            DrawingLevel::Options o;
            o.rightController = withController;
            o.displayHotspot = displayHotspot;
            DrawingLevel level(o);
            Yarn& y = *level.yarn;
            // The start of the aiming line is compared exactly with the yarn's position after a
            // step, so the yarn must not be moving meanwhile.
            level.holdYarnStill();
            const Vector3 groundPoint{14, 0, 3};
            // Turns both the right hand and the head to the same point and then runs one frame, so
            // the same calls serve the runs with and without a controller.
            auto pointAt = [&](Vector3 p) {
                level.pad->hand(Hand::Right).aimAt = p;
                Transform& head = level.head->transform();
                head.setRotation(Quaternion::lookRotation(p - head.position()));
                level.step();
            };
            auto* pointer = level.pointerLine->getComponent<LineRenderer>();
            auto* aim = level.aimLine->getComponent<LineRenderer>();
            // Paused by hand first, so that a false after the step can only come from the aim
            // clearing it.
            y.mousePause = true;

            pointAt(groundPoint);
            EXPECT_NEAR(Vector3::distance(y.playerLooksAt, groundPoint), 0, 1e-3f);
            EXPECT_EQ(y.mousePause, !displayHotspot) << "only the hotspot un-pauses the yarn";
            if (displayHotspot) {
                EXPECT_NEAR(Vector3::distance(level.hotspot->transform().position(), groundPoint), 0, 1e-3f);
            }
            // The size is tested before positions[1] is read. Comparing the whole condition with
            // withController also makes the head-only runs fail if such a line appears.
            EXPECT_EQ(pointer->positions.size() == 2 && pointer->positions[1] == y.playerLooksAt, withController)
                << "the pointer line is drawn only from a controller";
            // The aiming line runs from the yarn to the hotspot while the button is held.
            aim->positions = {{1, 1, 1}, {2, 2, 2}};
            // The press goes to the hand and to input pointer 0 alike, and both are released again
            // below.
            level.pad->hand(Hand::Right).primary = true;
            level.input.feedPointer(0, InputSource::Script, true);
            pointAt(groundPoint);
            if (displayHotspot) {
                // The line already held two points, (1,1,1) and (2,2,2), so its size proves
                // little; the next two checks show that both were rewritten.
                ASSERT_EQ(aim->positions.size(), 2u);
                EXPECT_EQ(aim->positions[0], level.yarnObject->transform().position());
                EXPECT_NEAR(Vector3::distance(aim->positions[1], groundPoint), 0, 1e-3f);
            }
            level.pad->hand(Hand::Right).primary = false;
            level.input.feedPointer(0, InputSource::Script, false);
            // Two frames pass with the button up before the line is read, so nothing is claimed
            // about the first of them.
            pointAt(groundPoint);
            pointAt(groundPoint);
            if (displayHotspot) {
                EXPECT_EQ(aim->positions, (std::vector<Vector3>{Vector3::zero(), Vector3::zero()}));
            }

            // Anything that is not ground pauses the yarn and leaves the point.
            const Vector3 before = y.playerLooksAt;
            pointAt({0, 5, 60});
            EXPECT_TRUE(y.mousePause);
            EXPECT_EQ(y.playerLooksAt, before);
            pointAt(groundPoint);
            // Without the hotspot nothing lifts the pause, so the flag is still true from the
            // wall.
            EXPECT_EQ(y.mousePause, !displayHotspot);
        }
}

TEST(DrawingAim, StopsOnceTheYarnIsUsedAndTheRaceTakesTheHotspot) {
    DrawingLevel level;
    level.holdYarnStill();
    level.step();
    level.yarn->allYarnUsed = true;
    // The test above shows a running aim clearing this flag, so its surviving the next step is the
    // sign that the aim has stopped.
    level.yarn->mousePause = true;
    level.step();
    EXPECT_TRUE(level.yarn->mousePause) << "the aim no longer runs while the racers wait";
    EXPECT_TRUE(level.shooter->hotspot);

    // Waking the player starts the race. The hotspot was checked as still present just before, so
    // its loss belongs to this one step and not to the yarn running out.
    level.player->sleeping = false;
    level.step();
    EXPECT_FALSE(level.shooter->displayHotspot);
    EXPECT_FALSE(level.shooter->hotspot) << "destroyed on the first racing frame";
}

// The small scripts of the intro, showcase and menu scenes, each on objects
// made here: the showcase that takes turns, the two figures that swap, the
// spinning wheel, skipping a scene, and the performance settings.
#include <gtest/gtest.h>

#include "flow/IntroSpinWheel.h"
#include "flow/LevelSwitchMarketing.h"
#include "flow/NextScene.h"
#include "flow/SkipScene.h"
#include "flow/characterSwitcherMenu.h"
#include "flow/throttlingForLevels.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/vr/ScriptedController.h"
#include "platform/vr/VrRuntime.h"

using namespace yr;

namespace {

// The frame counts below rest on this value: 25 steps make 0.5 s and 50 make one second, so
// changing it means recounting the loops.
constexpr float kDt = 0.02f;

// Which of `objects` show, as "x.x" for shown and hidden.
std::string showing(const std::vector<GameObject*>& objects) {
    std::string s;
    for (GameObject* o : objects) s += o->activeSelf() ? 'x' : '.';
    return s;
}

}  // namespace

TEST(SceneScripts, TheShowcaseShowsOneEntryAtATimeInTurn) {
    struct Case {
        int entries;
        std::vector<std::string> afterEachStep;  // one step every `speed` seconds
    };
    const Case cases[] = {
        {3, {"x..", ".x.", "..x", "x..", ".x."}},
        // A single entry is hidden and shown again at every step.
        {1, {"x", "x", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        Engine engine;
        std::vector<GameObject*> entries;
        LevelSwitchMarketing* show = nullptr;
        {
            Engine::BuildScope scope(engine);
            GameObject& o = engine.createObject("Showcase");
            show = &o.addComponent<LevelSwitchMarketing>();
            show->speed = 0.5f;
            for (int i = 0; i < c.entries; ++i) {
                entries.push_back(&engine.createObject("Entry" + std::to_string(i), &o.transform()));
                // Only the first entry starts active, so the first expected text already holds
                // before the script has switched anything.
                entries.back()->setActive(i == 0);
                show->levels.push_back(entries.back());
            }
        }
        // The interval is counted from this first step: 24 more frames reach 0.48 s, and the 25th
        // completes the 0.5 s of `speed`.
        engine.step(kDt);
        EXPECT_EQ(showing(entries), c.afterEachStep.front());
        for (size_t i = 1; i < c.afterEachStep.size(); ++i) {
            // Just before the step nothing has changed; at it the next shows.
            for (int f = 0; f < 24; ++f) engine.step(kDt);
            EXPECT_EQ(showing(entries), c.afterEachStep[i - 1]) << "step " << i << ", a frame early";
            engine.step(kDt);
            EXPECT_EQ(showing(entries), c.afterEachStep[i]) << "step " << i;
        }
        // Five texts mean four switches, and 4 % 3 = 1, the middle entry of ".x.". The 3 is fixed,
        // so a case with another number of entries needs its own divisor; a single entry stays at
        // 0.
        EXPECT_EQ(show->levelArrayPointer, c.entries == 1 ? 0 : int((c.afterEachStep.size() - 1) % 3));
    }
}

TEST(SceneScripts, TwoFiguresSwapEverySoManySeconds) {
    Engine engine;
    GameObject *first, *second;
    {
        Engine::BuildScope scope(engine);
        GameObject& o = engine.createObject("Cats");
        first = &engine.createObject("LUDO", &o.transform());
        second = &engine.createObject("SHADE", &o.transform());
        second->setActive(false);
        // The script is handed only the interval and no pointer to either figure, so it has to
        // find the two itself among the objects made here.
        o.addComponent<characterSwitcherMenu>().switchInterval = 1.0f;
    }
    const char* expected[] = {"x.", ".x", "x.", ".x"};
    engine.step(kDt);
    EXPECT_EQ(showing({first, second}), expected[0]);
    for (int s = 1; s < 4; ++s) {
        // 50 frames of 0.02 s are one whole interval. Unlike the showcase test, this one looks
        // only after the swap is due, not a frame before it.
        for (int f = 0; f < 50; ++f) engine.step(kDt);
        EXPECT_EQ(showing({first, second}), expected[s]) << s;
    }
}

TEST(SceneScripts, TheWheelTurnsFiftyDegreesBackAFrameWhateverTheFrameTime) {
    Engine engine;
    GameObject& wheel = engine.createObject("Wheel");
    wheel.addComponent<IntroSpinWheel>();
    // A turn scaled by the frame time would be five times larger in the second pass; both must
    // give the same 50 degrees.
    for (float dt : {0.01f, 0.05f}) {
        const Quaternion before = wheel.transform().localRotation();
        engine.step(dt);
        // The second pass starts where the first ended, so the earlier rotation is taken out
        // first. What is left is this frame's turn in the wheel's own axes.
        const Quaternion turn = Quaternion::inverse(before) * wheel.transform().localRotation();
        // The angle between two rotations has no sign, so a turn the wrong way would pass here
        // too; the checks on `forward` settle the direction.
        EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), turn), 50.0f, 1e-3f) << dt;
        // About its own x axis, backwards: the forward axis tips up.
        const Vector3 forward = turn * Vector3::forward();
        // Fifty degrees back about x takes (0, 0, 1) to about (0, 0.77, 0.64). The other way y
        // would be -0.77, and about another axis x would not stay 0.
        EXPECT_NEAR(forward.x, 0, 1e-5f);
        EXPECT_GT(forward.y, 0.7f);
    }
}

TEST(SceneScripts, SkipSceneGoesToTheNextSceneOfTheBuildOrderOnBackOrAClick) {
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "click" : "back");
        Engine engine;
        for (const char* name : {"Showcase", "Next"})
            engine.scenes().registerBuilder(name, [](Engine& e, const std::string& n) {
                // Only the showcase gets a skipper; "Next" is built empty, so nothing there can
                // react to the same tap and leave again.
                if (n == "Showcase") e.createObject("Skipper").addComponent<SkipScene>();
                return true;
            });
        engine.scenes().setBuildOrder({"Showcase", "Next"});
        auto backend = std::make_unique<ScriptedController>();
        // Taken before the pointer is moved away: the move hands over ownership but leaves the
        // object where it is, so the test can still tap on it.
        ScriptedController& pad = *backend;
        VrRuntime::of(engine).setBackend(std::move(backend));
        ASSERT_TRUE(engine.scenes().loadScene("Showcase"));
        engine.step(kDt);
        // Two frames without input come first, to show that the scene does not move on by itself.
        engine.step(kDt);
        EXPECT_EQ(engine.scenes().activeScene().name, "Showcase");
        if (click)
            pad.tap(ScriptButton::ofPointer(0));
        else
            pad.tap(Key::Escape);
        engine.step(kDt);
        engine.step(kDt);
        EXPECT_EQ(engine.scenes().activeScene().name, "Next");
    }
}

TEST(SceneScripts, NextSceneHidesTheOpeningAnimationAndThrottlingSetsTheScenesPerformance) {
    Engine engine;
    GameObject* animation;
    Camera* camera;
    {
        Engine::BuildScope scope(engine);
        animation = &engine.createObject("Opening");
        engine.createObject("Scene").addComponent<NextScene>().mainAnimation = animation;
        GameObject& cam = engine.createObject("Main Camera");
        camera = &cam.addComponent<Camera>();
        camera->isMain = true;
        cam.addComponent<throttlingForLevels>();
    }
    // A single step has to be enough for both scripts to have done their work.
    engine.step(kDt);
    EXPECT_FALSE(animation->activeSelf());
    const VrRuntime& vr = VrRuntime::of(engine);
    EXPECT_EQ(vr.renderScale(), 1.5f);
    EXPECT_EQ(vr.gpuLevel(), 1);
    EXPECT_EQ(vr.cpuLevel(), 2);
    EXPECT_EQ(camera->antiAliasing, 2);
}

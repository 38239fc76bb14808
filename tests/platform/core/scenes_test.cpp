// Scene changes, survivors, and the clock.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace yr;

namespace {

// Registers the builders without running them; a builder runs when its scene is loaded. The build
// order gives Intro index 0 and Level index 1, which is what loadScene(1) relies on.
void twoScenes(Engine& engine) {
    engine.scenes().setBuildOrder({"Intro", "Level"});
    engine.scenes().registerBuilder("Intro", [](Engine& e, const std::string&) {
        GameObject& lib = e.createObject("GameManagerLib");
        // Only the parent is marked as a survivor; the child has to be carried along with it.
        // IntroOnly is the counterpart that must go.
        e.createObject("LibChild", &lib.transform());
        lib.markSurvivesSceneLoads();
        e.createObject("IntroOnly");
        return true;
    });
    engine.scenes().registerBuilder("Level", [](Engine& e, const std::string&) {
        e.createObject("LevelThing");
        return true;
    });
}

TEST(Scenes, LoadReplacesAtFrameBoundaryAndKeepsSurvivors) {
    Engine engine;
    twoScenes(engine);
    ASSERT_TRUE(engine.scenes().loadScene("Intro"));
    EXPECT_EQ(engine.find("IntroOnly"), nullptr);  // not before the next frame
    engine.step(0.3f);
    EXPECT_EQ(engine.scenes().activeScene().name, "Intro");
    EXPECT_EQ(engine.scenes().activeScene().buildIndex, 0);
    // A Ref turns false once its object is destroyed, so these two can be tested after the scene
    // change, where a plain pointer would dangle.
    Ref<GameObject> intro(engine.find("IntroOnly"));
    Ref<GameObject> lib(engine.find("GameManagerLib"));
    ASSERT_TRUE(intro && lib);
    engine.step(0.3f);
    // The frame that performs the load counts in full: 0.3 + 0.3 = 0.6. After the second load this
    // clock restarts, while time() runs on to 0.7.
    EXPECT_NEAR(engine.time().timeSinceLevelLoad(), 0.6f, 1e-6f);

    ASSERT_TRUE(engine.scenes().loadScene(1));
    engine.step(0.1f);
    EXPECT_EQ(engine.scenes().activeScene().name, "Level");
    EXPECT_FALSE(intro);
    EXPECT_TRUE(lib);
    EXPECT_NE(engine.find("LibChild"), nullptr);
    EXPECT_NE(engine.find("LevelThing"), nullptr);
    EXPECT_NEAR(engine.time().timeSinceLevelLoad(), 0.1f, 1e-6f);
    EXPECT_NEAR(engine.time().time(), 0.7f, 1e-5f);
}

TEST(Scenes, UnknownSceneIsLoggedAndIgnored) {
    Engine engine;
    twoScenes(engine);
    Log::clear();
    EXPECT_FALSE(engine.scenes().loadScene("Nowhere"));
    EXPECT_FALSE(engine.scenes().loadScene(7));
    // A refused request must leave nothing behind for the next frame to load.
    EXPECT_FALSE(engine.scenes().hasPendingLoad());
    EXPECT_TRUE(Log::contains("Nowhere"));
}

TEST(Time, FixedStepCountFollowsScaledTime) {
    // With steps of 0.02 s, a 0.05 s frame is worth 2.5 steps, so the remainder has to carry over
    // for ten frames to make 25. At half scale a 0.02 s frame gives half a step, hence 50 steps in
    // 100 frames.
    struct Case {
        float frameTime, timeScale;
        int frames, expectedSteps;
    } cases[] = {
        {0.02f, 1, 50, 50},  {1 / 72.0f, 1, 72, 50},  {0.05f, 1, 10, 25},  {0.02f, 0.5f, 100, 50},
        {0.02f, 0, 100, 0},  {0.01f, 2, 10, 10},
        {1.0f, 1, 3, 50},  // each frame is clamped to 1/3 s
        {1.0f, 2, 3, 51},  // 2/3 s a frame, but at most 17 steps are caught up
    };
    for (auto& c : cases) {
        // A fresh engine for each case, so no remainder of a step leaks into the next.
        Engine engine;
        engine.time().setTimeScale(c.timeScale);
        size_t steps = 0;
        for (int i = 0; i < c.frames; ++i) {
            engine.step(c.frameTime);
            steps += engine.fixedStepsLastFrame();
        }
        EXPECT_EQ(int(steps), c.expectedSteps) << c.frameTime << " x" << c.timeScale;
    }
}

TEST(Time, TimeScaleZeroStopsScaledClocks) {
    Engine engine;
    engine.step(0.1f);
    engine.time().setTimeScale(0);
    float before = engine.time().time();
    engine.step(0.1f);
    EXPECT_EQ(engine.time().time(), before);
    EXPECT_EQ(engine.time().deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), 0.1f);
}

}  // namespace

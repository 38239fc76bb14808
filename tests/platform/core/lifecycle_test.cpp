// The order in which the engine calls component hooks, including objects made
// and destroyed in the middle of a frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using namespace yr;
using ::testing::ElementsAre;

namespace {

// Every Recorder appends here, up to its destroy hook. It is a global so that the record can still
// be read after the component that wrote it has been freed.
std::vector<std::string> gEvents;

class Recorder : public Component {
    YR_COMPONENT(Recorder)
public:
    explicit Recorder(std::string l = "?") : label(std::move(l)) {}
    std::string label;
    bool spawnOnFirstFrame = false;
    bool destroySelfOnSecondFrame = false;
    int frames = 0;

    void log(const char* what) { gEvents.push_back(label + ":" + what); }
    void onCreate() override { log("create"); }
    void onStart() override { log("start"); }
    void onEnable() override { log("enable"); }
    void onDisable() override { log("disable"); }
    void onFixedStep() override { log("fixed"); }
    // The counter is raised before it is tested, so the first call sees 1 and the second sees 2.
    void onFrame() override {
        log("frame");
        ++frames;
        if (spawnOnFirstFrame && frames == 1) {
            // The new object is made while frame hooks are being run. B keeps both flags false, so
            // it neither spawns nor destroys anything.
            auto& o = engine().createObject("child");
            o.addComponent<Recorder>("B");
        }
        // This only marks the object, so the running hook can return normally.
        if (destroySelfOnSecondFrame && frames == 2) engine().destroy(gameObject());
    }
    void onAfterFrame() override { log("after"); }
    void onDestroy() override { log("destroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gEvents.clear(); }
    Engine engine;
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
    auto& a = engine.createObject("a").addComponent<Recorder>("A");
    a.spawnOnFirstFrame = true;
    a.destroySelfOnSecondFrame = true;
    // Create and enable run inside addComponent(), before any step. The flags set after it are
    // still in time because only onFrame() reads them.
    EXPECT_THAT(gEvents, ElementsAre("A:create", "A:enable"));
    gEvents.clear();

    engine.step(0.02f);  // one fixed step
    engine.step(0.02f);
    engine.step(0.02f);
    // B is created too late for the frame and after hooks of frame 1. In frame 2, A loses its
    // after hook as soon as it is marked, but disable and destroy wait until B:after has run.
    EXPECT_THAT(gEvents, ElementsAre(
                             // frame 1: A starts, steps, spawns B mid-frame
                             "A:start", "A:fixed", "A:frame", "B:create", "B:enable", "A:after",
                             // frame 2: B starts before the fixed steps; A marks itself destroyed
                             "B:start", "A:fixed", "B:fixed", "A:frame", "B:frame", "B:after",
                             "A:disable", "A:destroy",
                             // frame 3: only B is left
                             "B:fixed", "B:frame", "B:after"));
}

TEST_F(LifecycleTest, DisabledAndInactiveGetOnlyWhatTheyShould) {
    GameObject& parent = engine.createObject("parent");
    GameObject& child = engine.createObject("child", &parent.transform());
    parent.setActive(false);
    auto& r = child.addComponent<Recorder>("C");
    EXPECT_TRUE(gEvents.empty());  // not created while inactive
    engine.step(0.02f);
    EXPECT_TRUE(gEvents.empty());

    // Activating the parent delivers the delayed hooks at once, without a step.
    parent.setActive(true);
    EXPECT_THAT(gEvents, ElementsAre("C:create", "C:enable"));
    gEvents.clear();
    // C is disabled before its first step, so start is still owed and comes only after it is
    // enabled again.
    r.setEnabled(false);
    engine.step(0.02f);  // disabled: no start, no hooks
    EXPECT_THAT(gEvents, ElementsAre("C:disable"));
    gEvents.clear();
    r.setEnabled(true);
    engine.step(0.02f);
    EXPECT_THAT(gEvents, ElementsAre("C:enable", "C:start", "C:fixed", "C:frame", "C:after"));
    gEvents.clear();
    // The parent's state reaches the child's place in the hierarchy but not its own flag. C gets
    // its disable hook here, so the later destruction adds only destroy, not a second disable.
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    engine.step(0.02f);
    engine.destroy(parent);
    engine.step(0.02f);
    EXPECT_THAT(gEvents, ElementsAre("C:disable", "C:destroy"));
}

TEST_F(LifecycleTest, BuildScopeDefersHooksUntilWired) {
    {
        // The inner braces matter: the delayed hooks run when scope is destroyed at the closing
        // brace.
        Engine::BuildScope scope(engine);
        engine.createObject("x").addComponent<Recorder>("X");
        EXPECT_TRUE(gEvents.empty());
    }
    EXPECT_THAT(gEvents, ElementsAre("X:create", "X:enable"));
}

TEST_F(LifecycleTest, DestroyMarksAtOnceAndFreesAtFrameEnd) {
    GameObject& a = engine.createObject("target");
    GameObject& kid = engine.createObject("kid", &a.transform());
    // Handles are taken before destruction, because the references a and kid are invalid after the
    // step and must not be used then.
    Ref<GameObject> ra(a), rk(kid);
    engine.destroy(a);
    EXPECT_EQ(engine.find("target"), nullptr);  // finds skip it at once
    // Destroying a parent marks its children in the same call.
    EXPECT_TRUE(kid.isDestroyed());
    EXPECT_NE(ra.get(), nullptr);  // still there until the frame ends
    engine.step(0.02f);
    EXPECT_EQ(ra.get(), nullptr);
    EXPECT_EQ(rk.get(), nullptr);
    EXPECT_EQ(engine.objectCount(), 0u);
}

}  // namespace

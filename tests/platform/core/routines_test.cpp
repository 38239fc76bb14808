// Routines and delayed calls: when they resume, and that they die with their
// owner.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using namespace yr;

namespace {

// Counts how often a suspended routine's locals have been destroyed. It is held by shared_ptr so
// that a test can still read the count after the worker itself is gone.
struct Tracker {
    int destroyed = 0;
};

class Worker : public Component {
    YR_COMPONENT(Worker)
public:
    std::vector<std::string> log;
    std::shared_ptr<Tracker> tracker;
    bool flag = false;
    int delayedCalls = 0;

    void fire() { ++delayedCalls; }

    // Each log entry marks the wait that has just ended, so log.back() tells a test where the
    // routine is standing.
    Routine waits() {
        log.push_back("begin");
        co_await nextFrame();
        log.push_back("frame " + std::to_string(engine().time().frameCount()));
        co_await waitSeconds(1.0f);
        log.push_back("second");
        co_await waitUntil([this] { return flag; });
        log.push_back("flag");
        // The nested routine runs up to its own first wait within the same step, and its end
        // resumes this one without costing another frame.
        co_await nested();
        log.push_back("end");
    }
    Routine nested() {
        log.push_back("nested");
        co_await nextFrame();
        log.push_back("nested done");
    }
    Routine atOnce() {
        log.push_back("at once");
        co_return;
    }
    Routine holdsResource() {
        // The guard lives in the routine's frame and the loop below never ends, so its destructor
        // runs only when the suspended frame is destroyed from outside. The tracker must be set
        // before the routine begins, as the destructor dereferences it.
        struct Guard {
            std::shared_ptr<Tracker> t;
            ~Guard() { ++t->destroyed; }
        } guard{tracker};
        for (;;) co_await waitSeconds(10);
    }
};

TEST(Routines, WaitsResumeInOrder) {
    Engine engine;
    auto& w = engine.createObject("w").addComponent<Worker>();
    engine.step(0.02f);
    w.startRoutine(w.waits());
    EXPECT_EQ(w.log, std::vector<std::string>{"begin"});  // ran at once up to its first wait
    engine.step(0.02f);
    EXPECT_EQ(w.log.back(), "frame 2");
    // The one-second wait starts in the step that logged "frame 2", so 49 steps fall just short of
    // it and the 50th completes it.
    for (int i = 0; i < 49; ++i) engine.step(0.02f);
    EXPECT_EQ(w.log.back(), "frame 2");  // 0.98 s
    engine.step(0.02f);
    EXPECT_EQ(w.log.back(), "second");
    // A step with the flag still down shows that the condition really holds the routine back.
    engine.step(0.02f);
    EXPECT_EQ(w.log.back(), "second");
    w.flag = true;
    engine.step(0.02f);
    EXPECT_EQ(w.log.back(), "nested");
    engine.step(0.02f);
    EXPECT_EQ(w.log.back(), "end");
    EXPECT_EQ(engine.scheduler().routineCount(), 0u);
}

TEST(Routines, StandStillAtTimeScaleZero) {
    Engine engine;
    auto& w = engine.createObject("w").addComponent<Worker>();
    engine.step(0.02f);
    w.startRoutine(w.waits());
    // Takes the routine into its one-second wait, so that both it and the delayed call are pending
    // when time stops.
    engine.step(0.02f);
    w.invoke("fire", 0.5f, &Worker::fire);
    engine.time().setTimeScale(0);
    // Ten seconds of real frames, far longer than either delay.
    for (int i = 0; i < 500; ++i) engine.step(0.02f);
    EXPECT_EQ(w.log.back(), "frame 2");
    EXPECT_EQ(w.delayedCalls, 0);
    EXPECT_TRUE(w.isInvoking("fire"));
    engine.time().setTimeScale(1);
    // One second of scaled time: just enough for the wait, and twice the call's delay, so a count
    // of 1 also shows that it does not repeat.
    for (int i = 0; i < 50; ++i) engine.step(0.02f);
    EXPECT_EQ(w.log.back(), "second");
    EXPECT_EQ(w.delayedCalls, 1);
    EXPECT_FALSE(w.isInvoking("fire"));
}

TEST(Routines, EndWithOwnerDestroyOrDeactivation) {
    auto tracker = std::make_shared<Tracker>();
    Engine engine;
    GameObject& a = engine.createObject("a");
    GameObject& b = engine.createObject("b");
    auto& wa = a.addComponent<Worker>();
    auto& wb = b.addComponent<Worker>();
    wa.tracker = wb.tracker = tracker;
    engine.step(0.02f);
    wa.startRoutine(wa.holdsResource());
    wb.startRoutine(wb.holdsResource());
    wa.invoke("fire", 0.1f, &Worker::fire);
    EXPECT_EQ(engine.scheduler().routineCount(), 2u);

    // Deactivation ends the routine at once, with no step in between; the destroyed object is
    // checked after the next step.
    b.setActive(false);
    EXPECT_EQ(tracker->destroyed, 1);  // the suspended routine's locals are destroyed
    engine.destroy(a);
    engine.step(0.02f);
    EXPECT_EQ(tracker->destroyed, 2);
    EXPECT_EQ(engine.scheduler().routineCount(), 0u);
    EXPECT_EQ(engine.scheduler().invokeCount(), 0u);
    for (int i = 0; i < 10; ++i) engine.step(0.02f);  // the cancelled call never fires
}

TEST(Routines, CancelAndStop) {
    Engine engine;
    auto& w = engine.createObject("w").addComponent<Worker>();
    w.tracker = std::make_shared<Tracker>();
    engine.step(0.02f);
    RoutineId id = w.startRoutine(w.holdsResource());
    w.invoke("fire", 0.1f, &Worker::fire);
    // Two calls pend under one name, and a single cancel must remove both. The 20 steps below
    // cover 0.4 s, past either delay.
    w.invoke("fire", 0.2f, &Worker::fire);
    w.cancelInvoke("fire");
    w.stopRoutine(id);
    EXPECT_EQ(w.tracker->destroyed, 1);
    for (int i = 0; i < 20; ++i) engine.step(0.02f);
    EXPECT_EQ(w.delayedCalls, 0);
}

TEST(Routines, OneThatEndsBeforeItsFirstWaitStillGetsItsOwnId) {
    // It is gone by the time start returns (the sanitizer build caught the
    // id being read from it then).
    Engine engine;
    auto& w = engine.createObject("w").addComponent<Worker>();
    const RoutineId first = w.startRoutine(w.atOnce());
    // The first routine is already over here, yet its id must not be handed out again.
    const RoutineId second = w.startRoutine(w.atOnce());
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(w.log, (std::vector<std::string>{"at once", "at once"}));
    w.stopRoutine(first);  // long over: nothing to stop
    engine.step(0.02f);
}

}  // namespace

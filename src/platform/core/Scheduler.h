#pragma once
// Runs the routines and delayed calls of all components.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"

namespace yr {

class Component;
class Time;

struct RoutineTask {
    enum class Wait { Ready, Frames, Seconds, Condition };

    RoutineId id = 0;
    Component* owner = nullptr;
    Routine root;
    std::coroutine_handle<> top;  // innermost running routine
    Wait wait = Wait::Ready;
    uint64_t resumeFrame = 0;
    double dueTime = 0;
    std::function<bool()> condition;
    bool running = false;
    bool killed = false;
    class Scheduler* scheduler = nullptr;
};

class Scheduler {
public:
    // Waits fall due this much early, so that 50 steps of 0.02 make one second
    // although 0.02 is not exact in binary.
    static constexpr double kTimeTolerance = 1e-6;

    explicit Scheduler(const Time& time) : time_(time) { invokes_.reserve(32); }
    ~Scheduler();

    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(const Component& owner);

    void invoke(Component& owner, std::string name, double dueTime, std::function<void()> fn);
    // The same for an operation of the owner, kept without a function object
    // (which would take memory from the heap for each call).
    void invoke(Component& owner, std::string name, double dueTime, void (Component::*method)());
    void cancelInvoke(const Component& owner, std::string_view name);  // empty name: all
    bool isInvoking(const Component& owner, std::string_view name) const;

    // Resumes every routine whose wait is over, then runs due delayed calls.
    void runDue(uint64_t frame);
    // Drops everything the component owns (it is being destroyed).
    void forget(const Component& owner);

    size_t routineCount() const;
    size_t invokeCount() const { return invokes_.size(); }

    // Used by the waits.
    uint64_t frame() const { return frame_; }
    double scaledTime() const;

private:
    struct Invoke {
        Component* owner;
        std::string name;
        double due;
        std::function<void()> fn;
        bool cancelled = false;
        void (Component::*method)() = nullptr;  // instead of fn
    };
    void resume(RoutineTask& task);
    void sweep();

    const Time& time_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<std::unique_ptr<RoutineTask>> spare_;  // ended tasks, to be used again
    std::vector<Invoke> invokes_;
    RoutineId nextId_ = 1;
    uint64_t frame_ = 0;
    int runDepth_ = 0;
};

}  // namespace yr

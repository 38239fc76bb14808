#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace yr {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        // The parent becomes the frame to resume next, since the child is finished; returning its
        // handle continues it straight away, without waiting for a frame.
        if (p.task) p.task->top = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

namespace {

// Free frames by size, in steps of 64 bytes up to 4 KB; larger frames come
// straight from the heap. One set per thread, as engines run on one thread.
constexpr std::size_t kFrameStep = 64, kFrameClasses = 64;
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* freeFrames[kFrameClasses] = {};

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = (size + kFrameStep - 1) / kFrameStep;
    if (c == 0 || c >= kFrameClasses) return ::operator new(size);
    if (FreeFrame* f = freeFrames[c]) {
        freeFrames[c] = f->next;
        return f;
    }
    return ::operator new(c * kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = (size + kFrameStep - 1) / kFrameStep;
    if (c == 0 || c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames[c];
    freeFrames[c] = f;
}

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends; the game goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::error("routine failed with an unknown exception");
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = handle_.promise();
    child.task = parent.promise().task;
    child.continuation = parent;
    // If A awaits B, top moves from A to B, so a wait inside B later resumes B and not A.
    if (child.task) child.task->top = handle_;
    return handle_;
}

void WaitFrames::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* t = h.promise().task;
    if (!t) return;
    t->wait = RoutineTask::Wait::Frames;
    // Counts below 1 become 1 before the cast, so a wait of 0 or -3 at frame 100 resumes at 101
    // and a negative number cannot wrap to a huge one.
    t->resumeFrame = t->scheduler->frame() + uint64_t(frames < 1 ? 1 : frames);
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* t = h.promise().task;
    if (!t) return;
    t->wait = RoutineTask::Wait::Seconds;
    t->dueTime = t->scheduler->scaledTime() + double(seconds);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    RoutineTask* t = h.promise().task;
    if (!t) return;
    t->wait = RoutineTask::Wait::Condition;
    t->condition = std::move(condition);
}

Scheduler::~Scheduler() {
    // Frames are destroyed outermost first; nested routines go with them.
    tasks_.clear();
}

double Scheduler::scaledTime() const { return time_.timeExact(); }

RoutineId Scheduler::start(Component& owner, Routine routine) {
    if (!routine.valid() || routine.done()) return 0;
    std::unique_ptr<RoutineTask> task;
    if (spare_.empty()) {
        task = std::make_unique<RoutineTask>();
    } else {
        task = std::move(spare_.back());
        spare_.pop_back();
    }
    task->id = nextId_++;
    task->owner = &owner;
    task->scheduler = this;
    task->top = routine.handle();
    routine.handle().promise().task = task.get();
    task->root = std::move(routine);
    RoutineTask* raw = task.get();
    const RoutineId id = raw->id;
    tasks_.push_back(std::move(task));
    // Runs at once up to its first wait; one that ends there is swept away
    // below, so its id is kept aside.
    resume(*raw);
    if (runDepth_ == 0) sweep();
    return id;
}

void Scheduler::resume(RoutineTask& task) {
    // Cleared before resuming, because the routine sets its next wait while it runs.
    task.wait = RoutineTask::Wait::Ready;
    task.condition = nullptr;
    task.running = true;
    ++runDepth_;
    task.top.resume();
    --runDepth_;
    task.running = false;
    if (task.root.done()) task.killed = true;
}

void Scheduler::stop(RoutineId id) {
    for (auto& t : tasks_)
        if (t->id == id) t->killed = true;
    if (runDepth_ == 0) sweep();
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& t : tasks_)
        if (t->owner == &owner) t->killed = true;
    if (runDepth_ == 0) sweep();
}

void Scheduler::forget(const Component& owner) {
    stopAll(owner);
    cancelInvoke(owner, {});
}

void Scheduler::sweep() {
    // Ended tasks give up their routine now, in order, and wait to be used
    // again, so starting routines allocates nothing once a race has warmed.
    size_t kept = 0;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        std::unique_ptr<RoutineTask>& t = tasks_[i];
        if (!t->killed || t->running) {
            if (kept != i) tasks_[kept] = std::move(t);
            ++kept;
            continue;
        }
        std::unique_ptr<RoutineTask> done = std::move(t);
        done->root = Routine{};
        *done = RoutineTask{};
        spare_.push_back(std::move(done));
    }
    tasks_.resize(kept);
    std::erase_if(invokes_, [](const Invoke& i) { return i.cancelled; });
}

void Scheduler::invoke(Component& owner, std::string name, double dueTime, std::function<void()> fn) {
    invokes_.push_back(Invoke{&owner, std::move(name), dueTime, std::move(fn)});
}

void Scheduler::invoke(Component& owner, std::string name, double dueTime, void (Component::*method)()) {
    invokes_.push_back(Invoke{&owner, std::move(name), dueTime, {}});
    invokes_.back().method = method;
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view name) {
    // An empty name matches every call of the owner, which is how forget() clears them all.
    for (auto& i : invokes_)
        if (i.owner == &owner && (name.empty() || i.name == name)) i.cancelled = true;
    if (runDepth_ == 0) sweep();
}

bool Scheduler::isInvoking(const Component& owner, std::string_view name) const {
    for (auto& i : invokes_)
        if (!i.cancelled && i.owner == &owner && (name.empty() || i.name == name)) return true;
    return false;
}

size_t Scheduler::routineCount() const {
    size_t n = 0;
    for (auto& t : tasks_)
        if (!t->killed) ++n;
    return n;
}

void Scheduler::runDue(uint64_t frame) {
    frame_ = frame;
    const double now = scaledTime() + kTimeTolerance;
    ++runDepth_;
    // Routines started during this pass run their first step at once and
    // are not resumed again until a later frame.
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.killed || t.running) continue;
        bool due = false;
        switch (t.wait) {
            case RoutineTask::Wait::Ready: due = true; break;
            case RoutineTask::Wait::Frames: due = frame >= t.resumeFrame; break;
            case RoutineTask::Wait::Seconds: due = now >= t.dueTime; break;
            case RoutineTask::Wait::Condition: due = !t.condition || t.condition(); break;
        }
        if (due) resume(t);
    }
    // Delayed calls in the order they fall due; ones added now wait for a later frame.
    const size_t invokeCount = invokes_.size();
    for (size_t i = 0; i < invokeCount; ++i) {
        if (invokes_[i].cancelled || invokes_[i].due > now) continue;
        invokes_[i].cancelled = true;
        if (auto method = invokes_[i].method) {
            Component* owner = invokes_[i].owner;
            (owner->*method)();
            continue;
        }
        auto fn = std::move(invokes_[i].fn);
        fn();
    }
    --runDepth_;
    sweep();
}

}  // namespace yr

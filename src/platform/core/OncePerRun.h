#pragma once
// Assets made by code from their name alone (generated textures, the boards'
// art) come out the same in every engine of a run, so they are made once per
// process and shared: a level loaded again, or a second engine (tests,
// benchmarks), finds them ready. `prepareInBackground` makes a list of them
// on worker threads at start-up; a look-up of a name that is still being made
// waits for it rather than making it twice. Shared assets must not be changed
// after they are made.
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/Asset.h"

namespace yr {

template <class T>
class OncePerRun {
public:
    // Makes the asset of a name, or nullptr when the name is not one of ours.
    using Make = std::shared_ptr<T> (*)(std::string_view name);

    explicit OncePerRun(Make make) : make_(make) {}
    ~OncePerRun() {
        for (auto& w : workers_) w.join();
    }
    OncePerRun(const OncePerRun&) = delete;
    OncePerRun& operator=(const OncePerRun&) = delete;

    std::shared_ptr<T> get(std::string_view name) { return find(name, true); }

    // Makes every name not yet made or being made, on `threads` worker
    // threads, now.
    void prepareInBackground(std::vector<std::string> names, int threads) {
        auto list = std::make_shared<std::vector<std::string>>(std::move(names));
        auto next = std::make_shared<std::atomic<size_t>>(0);
        std::lock_guard lock(mutex_);
        for (int i = 0; i < threads; ++i)
            workers_.emplace_back([this, list, next] {
                for (size_t k; (k = (*next)++) < list->size();) find((*list)[k], false);
            });
    }

private:
    // Whoever asks first makes it, outside the lock, so other names go on
    // being made meanwhile; a caller that `waits` takes what the maker made.
    std::shared_ptr<T> find(std::string_view name, bool wait) {
        std::promise<std::shared_ptr<T>> promise;
        std::shared_future<std::shared_ptr<T>> made;
        bool ours = false;
        {
            std::lock_guard lock(mutex_);
            auto it = made_.find(name);
            if (it != made_.end()) {
                made = it->second;
            } else {
                made = promise.get_future().share();
                made_.emplace(std::string(name), made);
                ours = true;
            }
        }
        if (ours) {
            try {
                promise.set_value(make_(name));
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
        }
        return ours || wait ? made.get() : nullptr;
    }

    Make make_;
    std::mutex mutex_;
    std::map<std::string, std::shared_future<std::shared_ptr<T>>, std::less<>> made_;
    std::vector<std::thread> workers_;
};

}  // namespace yr

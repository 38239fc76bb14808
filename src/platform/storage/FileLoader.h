#pragma once
// The asynchronous loader for file:// URLs. A request is read on a worker
// thread and completes on the main thread at the start of the frame after it
// was made, always that frame, so a game that waits for it behaves the same on
// every run:
//
//     auto request = engine().files().load("file://" + dir + "/savedTrack.json");
//     co_await waitFor(request);
//     if (request->error.empty()) use(request->text);
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"

namespace yr {

struct FileRequest {
    std::string url;
    bool done = false;
    std::string error;  // empty on success
    std::string text;
};

class FileLoader : public EngineSystem {
public:
    FileLoader();
    ~FileLoader() override;

    std::shared_ptr<FileRequest> load(std::string url);

    int order() const override { return -100; }
    void beginFrame(Engine&) override;

    // Blocks until every request made so far has been read, and completes them.
    void completeAll();

private:
    struct Job {
        std::shared_ptr<FileRequest> request;
        std::string path;
        bool readDone = false;
        std::string error, text;
    };
    void worker();

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::shared_ptr<Job>> inFlight_;
    bool quit_ = false;
    std::thread thread_;
};

// A wait for a routine: resumes once the request has completed.
WaitUntil waitFor(std::shared_ptr<const FileRequest> request);

}  // namespace yr

/*
 * Reads files on one worker thread while the main thread decides when results appear. A load puts
 * a job in inFlight_ and, if it is readable, in queue_; the worker fills the job, and completeAll
 * waits for all jobs before copying results into the requests. The mutex guards both lists, quit_
 * and the jobs' results, but the requests themselves are written without it, outside the worker.
 */
#include "platform/storage/FileLoader.h"

#include "platform/storage/Files.h"

namespace yr {

// The thread starts using the mutex, conditions and queue at once, so thread_ must stay the last
// member declared.
FileLoader::FileLoader() : thread_([this] { worker(); }) {}

FileLoader::~FileLoader() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::shared_ptr<FileRequest> FileLoader::load(std::string url) {
    auto request = std::make_shared<FileRequest>();
    request->url = url;
    auto job = std::make_shared<Job>();
    job->request = request;
    constexpr std::string_view kScheme = "file://";
    // A refused URL still joins inFlight_, already marked as read, so its error arrives through
    // completeAll like any other result. It skips queue_ because there is nothing to read.
    if (url.rfind(kScheme, 0) != 0) {
        job->readDone = true;
        job->error = url + ": only file:// URLs can be loaded";
        std::lock_guard lock(mutex_);
        inFlight_.push_back(job);
        return request;
    }
    job->path = url.substr(kScheme.size());
    {
        std::lock_guard lock(mutex_);
        inFlight_.push_back(job);
        queue_.push_back(job);
    }
    wake_.notify_one();
    return request;
}

void FileLoader::worker() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            // Quitting wins over queued work: jobs still waiting are dropped and their requests
            // never become done.
            if (quit_) return;
            job = queue_.front();
            queue_.pop_front();
        }
        std::string error;
        auto text = files::readText(job->path, &error);
        {
            std::lock_guard lock(mutex_);
            if (text)
                job->text = std::move(*text);
            else
                job->error = error.empty() ? job->path + ": cannot be read" : error;
            job->readDone = true;
        }
        finished_.notify_all();
    }
}

void FileLoader::completeAll() {
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] {
            for (auto& j : inFlight_)
                if (!j->readDone) return false;
            return true;
        });
        // Once readDone is set the worker no longer touches a job's fields, so the swapped-out
        // jobs can be moved from without the lock.
        jobs.swap(inFlight_);
    }
    for (auto& j : jobs) {
        j->request->error = std::move(j->error);
        j->request->text = std::move(j->text);
        j->request->done = true;
    }
}

void FileLoader::beginFrame(Engine&) { completeAll(); }

WaitUntil waitFor(std::shared_ptr<const FileRequest> request) {
    return waitUntil([r = std::move(request)] { return r->done; });
}

}  // namespace yr

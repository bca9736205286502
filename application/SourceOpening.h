// A source being opened: the walk of its frames on a worker thread, and
// what another thread needs to follow it, to wait for it and to stop it.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "engine/Source.h"

namespace application {

class SourceOpening {
public:
    explicit SourceOpening(std::string path) : path_(std::move(path)) {}
    SourceOpening(const SourceOpening&) = delete;
    SourceOpening& operator=(const SourceOpening&) = delete;

    const std::string& Path() const { return path_; }

    // On the worker: walks every frame of the file. `onPercent` runs on the
    // worker each time the share walked, 0 to 100, changes.
    void Walk(const std::function<void(int percent)>& onPercent);

    // Stops the walk at its next look; from any thread.
    void Cancel() { cancel_ = true; }

    // Waits until the walk has ended, calling `follow` with the share
    // walked at least every 50 ms; `cancelRequested`, once set, stops the
    // walk.
    void Wait(const std::atomic<bool>& cancelRequested, const std::function<void(int percent)>& follow);

    // What the walk found; only once it has ended (after Wait, or on the
    // thread the walk's end was handed to).
    const engine::OpenResult& Result() const { return result_; }

private:
    const std::string path_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> percent_{0};
    std::mutex mutex_;
    std::condition_variable walked_;
    bool finished_ = false;  // under mutex_
    engine::OpenResult result_;
};

}  // namespace application

/*
 * Walk runs OpenSource on the worker, feeding it a percent adapter and the shared cancel flag. It
 * then stores the result under the mutex and wakes any waiter. Wait polls every 50 ms, passing on
 * cancel requests and the current percent.
 */
#include "application/SourceOpening.h"

#include <chrono>

namespace application {

namespace {

// Hands the walk's progress on, a step a percent.
class PercentProgress final : public engine::WalkProgress {
public:
    PercentProgress(std::atomic<int>& percent, const std::function<void(int)>& onPercent)
        : percent_(percent), onPercent_(onPercent) {}
    void OnWalked(std::int64_t done, std::int64_t total) override {
        // For example, 250 of 1000 frames gives 25; a total of 0 counts as 100.
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        // The exchange stores and compares in one step, so `onPercent_` runs only when the whole
        // percent changes, not for every frame.
        if (percent_.exchange(percent) != percent && onPercent_) onPercent_(percent);
    }

private:
    std::atomic<int>& percent_;
    const std::function<void(int)>& onPercent_;
};

}  // namespace

void SourceOpening::Walk(const std::function<void(int)>& onPercent) {
    PercentProgress progress(percent_, onPercent);
    engine::OpenResult result = engine::OpenSource(path_, &progress, &cancel_);
    // The result and `finished_` are set under the mutex, so Wait sees the finished flag only
    // together with the whole result.
    std::lock_guard lock(mutex_);
    result_ = std::move(result);
    finished_ = true;
    walked_.notify_all();
}

void SourceOpening::Wait(const std::atomic<bool>& cancelRequested, const std::function<void(int)>& follow) {
    std::unique_lock lock(mutex_);
    while (!finished_) {
        // Once a cancel is requested, `cancel_` is set and stays set.
        if (cancelRequested) cancel_ = true;
        follow(percent_);
        // The timed wait lets `follow` and the cancel check run even when no notification comes;
        // notify_all ends the wait early.
        walked_.wait_for(lock, std::chrono::milliseconds(50));
    }
}

}  // namespace application

#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// An operation the engine finishes over later frames (asset load, web request,
// recompression). Completion callbacks run on the main thread, once.
class AsyncOperation {
public:
    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    virtual ~AsyncOperation() = default;

    // True once the operation has finished (successfully or not).
    bool isDone() const { return done_; }
    // 0..1; 1 once done.
    float progress() const { return done_ ? 1.0f : progress_; }
    // Runs fn when the operation completes; at once (synchronously) if it already has.
    void OnCompleted(std::function<void()> fn) {
        if (done_) { fn(); return; }
        completed_.push_back(std::move(fn));
    }

protected:
    void SetProgress(float p) { progress_ = p; }
    // Marks the operation done and runs the completion callbacks. Main thread only.
    void Complete() {
        if (done_) return;
        done_ = true;
        auto callbacks = std::move(completed_);
        completed_.clear();
        for (auto& fn : callbacks) fn();
    }

private:
    bool done_ = false;      // finished
    float progress_ = 0.0f;  // last reported progress
    std::vector<std::function<void()>> completed_;  // waiting callbacks
};

}  // namespace engine

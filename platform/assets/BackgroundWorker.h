#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// The engine's background threads for asset work (asynchronous loads,
// recompression). A job runs on a worker thread; its completion runs on the main
// thread in the early phase of a later frame.
class BackgroundWorker {
public:
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    static BackgroundWorker& Get();

    // Queues work for a worker thread (ahead of normal work when highPriority) and
    // then done on the main thread. Call on the main thread.
    void Run(std::function<void()> work, std::function<void()> done, bool highPriority = false);
    // Runs the completions whose work has finished (the player loop does this each frame).
    void DeliverCompleted();
    // Jobs queued or running whose completion has not been delivered.
    size_t pending() const;

private:
    BackgroundWorker();
    ~BackgroundWorker();
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
    };
    void Loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;                      // waiting for a thread
    std::vector<std::function<void()>> finished_;  // completions to deliver
    size_t running_ = 0;
    bool stop_ = false;
    bool systemAdded_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine

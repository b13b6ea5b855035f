/*
 * Worker threads take jobs from a shared queue and park each finished job's completion in
 * finished_ until the main thread collects it. One mutex guards the queue, the finished list, the
 * running count and the stop flag. systemAdded_ stays outside it because Run alone touches it, on
 * the main thread.
 */
#include "platform/assets/BackgroundWorker.h"

#include <exception>

#include "platform/core/Debug.h"
#include "platform/core/PlayerLoop.h"

namespace engine {

namespace {
constexpr int kThreads = 2;
}

BackgroundWorker& BackgroundWorker::Get() {
    static BackgroundWorker worker;
    return worker;
}

BackgroundWorker::BackgroundWorker() {
    for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Loop(); });
}

BackgroundWorker::~BackgroundWorker() {
    {
        // Jobs not yet started are dropped along with their completions. stop_ changes under the
        // mutex so that a worker about to sleep can't miss the wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void BackgroundWorker::Run(std::function<void()> work, std::function<void()> done, bool highPriority) {
    if (!systemAdded_) {
        systemAdded_ = true;
        PlayerLoop::Get().AddSystem(LoopPhase::EarlyUpdate, [this] { DeliverCompleted(); });
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Job job{std::move(work), std::move(done)};
        // Urgent jobs run last in, first out: X then Y queued ahead of a waiting A gives Y, X, A.
        if (highPriority) queue_.push_front(std::move(job));
        else queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BackgroundWorker::Loop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Counted under the same lock as the pop, so pending() can't miss a job on its way
            // from queue to thread.
            ++running_;
        }
        try {
            job.work();
        } catch (...) {
            // Work reports its own failures; an escaped exception must not end the thread.
        }
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
        finished_.push_back(std::move(job.done));
    }
}

void BackgroundWorker::DeliverCompleted() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping the list out lets completions run unlocked, so one of them may call Run without
        // deadlock.
        ready.swap(finished_);
    }
    for (auto& fn : ready) {
        if (!fn) continue;
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

size_t BackgroundWorker::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + running_ + finished_.size();
}

}  // namespace engine

/*
 * Runs jobs one at a time, in posting order, on a thread it owns. The mutex guards the queue and
 * both flags; one condition variable wakes the worker, the other releases WaitIdle.
 */
#include "platform/sdk/common/WorkerThread.h"

#include <cstdio>
#include <exception>

namespace sdk {

WorkerThread::WorkerThread() : thread_([this] { Run(); }) {}

WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(mu_);
        // Set under the mutex, so the worker cannot test its condition, miss the notification and
        // then sleep for good.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void WorkerThread::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mu_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerThread::WaitIdle() {
    std::unique_lock lock(mu_);
    // busy_ is needed because a running job has already left the queue.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void WorkerThread::Run() {
    std::unique_lock lock(mu_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stop asked and nothing left
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Jobs run unlocked so that they can Post to this same worker without deadlock.
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            // The engine log is main-thread only; a worker job that throws goes to stderr.
            std::fprintf(stderr, "[error] SDK worker job threw: %s\n", e.what());
        }
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

}  // namespace sdk

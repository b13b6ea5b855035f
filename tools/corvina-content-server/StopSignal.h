#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace contentserver {

// Lets injected delays and stalls end early when the server stops. Thread-safe.
class StopSignal {
public:
    // Sleeps up to ms milliseconds; returns false when the server stopped meanwhile.
    bool WaitFor(int64_t ms) {
        std::unique_lock lock(mutex_);
        return !cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopped_; });
    }
    void Stop() {
        { std::lock_guard lock(mutex_); stopped_ = true; }
        cv_.notify_all();
    }
    void Reset() {
        std::lock_guard lock(mutex_);
        stopped_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stopped_ = false;
};

}  // namespace contentserver

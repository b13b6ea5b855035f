/*
 * Collects callbacks in one process-wide list and runs them from an early-update step of the
 * player loop. Post appends under the mutex; Deliver takes the whole list at once and runs it in
 * posting order.
 */
#include "platform/sdk/common/CallbackQueue.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/PlayerLoop.h"

namespace sdk {

namespace {
struct QueueState {
    std::mutex mu;
    std::vector<std::function<void()>> items;
    std::atomic<bool> installed{false};
};
QueueState& S() {
    static QueueState s;
    return s;
}
}  // namespace

void CallbackQueue::Install() {
    // exchange returns the old value, so just one caller adds the step even if two race.
    if (S().installed.exchange(true)) return;
    engine::PlayerLoop::Get().AddSystem(engine::LoopPhase::EarlyUpdate, &CallbackQueue::Deliver);
}

void CallbackQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(S().mu);
    S().items.push_back(std::move(fn));
}

void CallbackQueue::Deliver() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(S().mu);
        // Swapping lets the lock go before callbacks run; a callback that calls Post would
        // otherwise lock the same non-recursive mutex again.
        batch.swap(S().items);
    }
    // What these callbacks queue waits for the next frame.
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
}

size_t CallbackQueue::Pending() {
    std::lock_guard lock(S().mu);
    return S().items.size();
}

void CallbackQueue::Clear() {
    std::lock_guard lock(S().mu);
    S().items.clear();
}

}  // namespace sdk

#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/common/WorkerThread.h"

namespace sdk {

// The answer of an SDK's asynchronous call. The SDK completes it from any thread;
// continuations run on the SDK's worker thread, also when attached after completion.
template <class T>
class Task {
public:
    enum class Status { Pending, Completed, Canceled, Faulted };

    // A pending task whose continuations run on worker (which must outlive it).
    explicit Task(WorkerThread& worker) : s_(std::make_shared<State>(worker)) {}

    // Finished in any way.
    bool IsCompleted() const { return status() != Status::Pending; }
    bool IsCanceled() const { return status() == Status::Canceled; }
    bool IsFaulted() const { return status() == Status::Faulted; }
    Status status() const {
        std::lock_guard lock(s_->mu);
        return s_->status;
    }
    // The result; meaningful once Completed.
    T Result() const {
        std::lock_guard lock(s_->mu);
        return s_->result;
    }
    // The error text; meaningful once Faulted.
    std::string Error() const {
        std::lock_guard lock(s_->mu);
        return s_->error;
    }
    // Runs fn(task) on the worker once the task has finished.
    void ContinueWith(std::function<void(const Task&)> fn) const {
        std::unique_lock lock(s_->mu);
        if (s_->status == Status::Pending) {
            s_->continuations.push_back(std::move(fn));
            return;
        }
        lock.unlock();
        Schedule(std::move(fn));
    }

    // Completion, by the SDK. Only the first completion counts.
    void SetResult(T value) { Finish(Status::Completed, std::move(value), {}); }
    void SetCanceled() { Finish(Status::Canceled, T{}, {}); }
    void SetError(std::string error) { Finish(Status::Faulted, T{}, std::move(error)); }

private:
    struct State {
        explicit State(WorkerThread& w) : worker(w) {}
        WorkerThread& worker;
        mutable std::mutex mu;
        Status status = Status::Pending;
        T result{};
        std::string error;
        std::vector<std::function<void(const Task&)>> continuations;
    };

    void Finish(Status st, T value, std::string error) {
        std::vector<std::function<void(const Task&)>> run;
        {
            std::lock_guard lock(s_->mu);
            if (s_->status != Status::Pending) return;
            s_->status = st;
            s_->result = std::move(value);
            s_->error = std::move(error);
            run.swap(s_->continuations);
        }
        for (auto& fn : run) Schedule(std::move(fn));
    }
    void Schedule(std::function<void(const Task&)> fn) const {
        Task self = *this;
        s_->worker.Post([self, fn = std::move(fn)] { fn(self); });
    }

    std::shared_ptr<State> s_;
};

}  // namespace sdk

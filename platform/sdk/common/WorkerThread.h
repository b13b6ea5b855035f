#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace sdk {

// A background thread that runs posted jobs in order: where an SDK runs the
// continuations of its asynchronous answers.
class WorkerThread {
public:
    WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    // Runs what is still queued, then joins.
    ~WorkerThread();

    // Queues job. Any thread.
    void Post(std::function<void()> job);
    // Blocks until every job posted before this call has run. Not from the worker itself.
    void WaitIdle();
    // True on the worker thread.
    bool OnWorker() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void Run();

    std::mutex mu_;
    std::condition_variable wake_;  // a job arrived or stop was asked
    std::condition_variable idle_;  // the queue ran empty
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;   // a job is running
    bool stop_ = false;   // destructor asked to finish
    std::thread thread_;  // started last, after the fields above
};

}  // namespace sdk

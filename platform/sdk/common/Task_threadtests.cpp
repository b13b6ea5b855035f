/*
 * Exercises tasks, the worker and the callback queue across real threads. The tests synchronise
 * with join and WaitIdle rather than sleeps, and check that continuations land on the worker while
 * queued callbacks land on the thread that runs the frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/core/TestEngine.h"
#include "platform/sdk/common/CallbackQueue.h"
#include "platform/sdk/common/Task.h"
#include "platform/sdk/common/WorkerThread.h"

namespace sdk {
namespace {

TEST(ThreadsTask, ContinuationRunsOnTheWorkerBeforeAndAfterCompletion) {
    WorkerThread worker;
    Task<int> task(worker);
    std::atomic<int> seen{0};
    std::atomic<bool> onWorker{false};
    task.ContinueWith([&](const Task<int>& t) {
        onWorker = worker.OnWorker();
        seen = t.Result();
    });
    EXPECT_FALSE(task.IsCompleted());
    std::thread completer([&] { task.SetResult(41); });
    completer.join();
    // SetResult posts the continuation before it returns, so after the join the job is already
    // queued or run and WaitIdle cannot miss it.
    worker.WaitIdle();
    EXPECT_EQ(seen.load(), 41);
    EXPECT_TRUE(onWorker.load());

    // Attached after completion: still on the worker.
    std::atomic<bool> late{false};
    task.ContinueWith([&](const Task<int>&) { late = worker.OnWorker(); });
    worker.WaitIdle();
    EXPECT_TRUE(late.load());
}

TEST(ThreadsTask, OnlyTheFirstCompletionCounts) {
    WorkerThread worker;
    Task<std::string> task(worker);
    task.SetCanceled();
    task.SetResult("late");
    task.SetError("later");
    EXPECT_TRUE(task.IsCanceled());
    // Canceling stored a default T, and the two later calls returned early because the status was
    // no longer Pending.
    EXPECT_EQ(task.Result(), "");
}

TEST(ThreadsCallbackQueue, PostsFromAWorkerArriveOnTheMainThread) {
    engine::TestEngine engine;
    CallbackQueue::Install();
    CallbackQueue::Clear();
    const auto mainId = std::this_thread::get_id();
    WorkerThread worker;
    std::thread::id ranOn;
    // Needs no atomic: the callbacks that change it run inside Frames on this thread, not on the
    // worker.
    int count = 0;
    for (int i = 0; i < 100; ++i)
        worker.Post([&] { CallbackQueue::Post([&] { ranOn = std::this_thread::get_id(); ++count; }); });
    // Each of the 100 jobs must have posted before the frame starts; a late one would wait for
    // another delivery and leave count short.
    worker.WaitIdle();
    engine.Frames(1);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(ranOn, mainId);
}

}  // namespace
}  // namespace sdk

/*
 * Checks when routines resume, by stepping a virtual-clock engine frame by frame. The small
 * coroutines write to a log, flag or counter of the test, and the test compares these after a
 * known number of frames. Starting a routine already runs it to its first suspension, so effects
 * can show before a frame is stepped.
 */
#include "platform/core/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

struct Host : Behaviour {
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
};

// The coroutine frame keeps the reference and not a copy of the vector, so the vector must outlive
// the last resume.
Routine NextAndEnd(std::vector<std::string>& log) {
    log.push_back("start");
    co_await NextFrame{};
    log.push_back("next");
    co_await EndOfFrame{};
    log.push_back("end");
}

TEST(RoutineTest, NextFrameResumesAfterUpdateAndEndOfFrameAfterLateUpdate) {
    TestEngine e;
    std::vector<std::string> log;
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    h->log = &log;
    // Logs "start" right here, before the frame is stepped, which is why it precedes "Update" in
    // the expected order.
    h->StartCoroutine(NextAndEnd(log));
    e.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "Update", "next", "LateUpdate", "end"}));
}

Routine Wait(double seconds, bool real, double& doneAt) {
    if (real) co_await WaitForSecondsRealtime{seconds};
    else co_await WaitForSeconds{seconds};
    doneAt = real ? Time::realtimeSinceStartup() : Time::time();
}

TEST(RoutineTest, GameTimeWaitFollowsTimeScaleRealTimeDoesNot) {
    TestEngine e;
    auto* h = GameObject::Create("h")->AddComponent<Behaviour>();
    e.Frames(1, 0.1);
    Time::set_timeScale(0.5f);
    // A value of -1 means the wait has not ended, so the check for a negative gameDone below
    // proves that it is still pending.
    double gameDone = -1, realDone = -1;
    h->StartCoroutine(Wait(1.0, false, gameDone));
    h->StartCoroutine(Wait(1.0, true, realDone));
    e.Frames(10, 0.1);  // 1 s real, 0.5 s game
    EXPECT_LT(gameDone, 0);
    EXPECT_GE(realDone, 1.0);
    // Twenty frames of 0.1 s at scale 0.5 add up to about 1 s of game time, enough to end the
    // scaled wait.
    e.Frames(10, 0.1);
    EXPECT_GE(gameDone, 1.0);
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child");
    co_await NextFrame{};
    log.push_back("child done");
}
Routine Parent(std::vector<std::string>& log) {
    co_await Child(log);
    log.push_back("parent");
}

// Awaiting a Routine transfers control straight to the child, so "child" is logged during the
// start although the parent has not reached its own log line. When the child ends, the parent
// continues in the same resume, so one frame is enough to log both remaining entries and finish
// the handle.
TEST(RoutineTest, NestedRoutineRunsInsideItsParent) {
    TestEngine e;
    std::vector<std::string> log;
    auto* h = GameObject::Create("h")->AddComponent<Behaviour>();
    auto handle = h->StartCoroutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"child"}));
    e.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"child", "child done", "parent"}));
    EXPECT_FALSE(handle.IsRunning());
}

class TestOp : public AsyncOperation {
public:
    void Finish() { Complete(); }
};

// The operation is taken by value so that the coroutine frame shares ownership across the
// suspension; done is a reference and must outlive the routine.
Routine AwaitOp(std::shared_ptr<AsyncOperation> op, bool& done) {
    co_await WaitForOperation{op};
    done = true;
}

TEST(RoutineTest, OperationResumesInTheFrameAfterCompletion) {
    TestEngine e;
    auto op = std::make_shared<TestOp>();
    bool done = false;
    auto* h = GameObject::Create("h")->AddComponent<Behaviour>();
    h->StartCoroutine(AwaitOp(op, done));
    e.Frames(3);
    EXPECT_FALSE(done);
    // Called between frames: the routine suspended in an earlier frame, so the next pass may
    // resume it at once.
    op->Finish();
    e.Frames(1);
    EXPECT_TRUE(done);
}

TEST(RoutineTest, AnOperationAlreadyDoneStillWaitsForTheNextFrame) {
    TestEngine e;
    auto op = std::make_shared<TestOp>();
    op->Finish();
    bool done = false;
    auto* h = GameObject::Create("h")->AddComponent<Behaviour>();
    h->StartCoroutine(AwaitOp(op, done));
    EXPECT_FALSE(done);  // not inside the start
    e.Frames(1);
    EXPECT_TRUE(done);
}

// Begins the wait and completes the operation within one Update. The per-frame resume pass comes
// after Update, so it already sees a finished operation in that same frame and must still hold the
// routine back. The started flag keeps later updates from starting a second routine.
struct StartsInUpdate : Behaviour {
    std::shared_ptr<TestOp> op;
    bool* done = nullptr;
    bool started = false;
    void Update() override {
        if (started) return;
        started = true;
        StartCoroutine(AwaitOp(op, *done));
        op->Finish();  // completes in the frame the wait began
    }
};

TEST(RoutineTest, AnOperationDoneInTheFrameOfTheWaitResumesInTheNextFrame) {
    TestEngine e;
    bool done = false;
    auto* h = GameObject::Create("h")->AddComponent<StartsInUpdate>();
    h->op = std::make_shared<TestOp>();
    h->done = &done;
    e.Frames(1);
    EXPECT_FALSE(done);
    e.Frames(1);
    EXPECT_TRUE(done);
}

// Counts its own steps: one during the start, then one for each frame in which it is resumed.
Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST(RoutineTest, RoutineDiesWithItsOwnerAndStopsByHandle) {
    TestEngine e;
    int a = 0, b = 0;
    auto* go = GameObject::Create("h");
    auto* h = go->AddComponent<Behaviour>();
    auto* h2 = GameObject::Create("h2")->AddComponent<Behaviour>();
    h->StartCoroutine(Forever(a));
    auto hb = h2->StartCoroutine(Forever(b));
    e.Frames(2);
    Object::Destroy(go);
    hb.Stop();
    // Lets the destroy and the stop take effect before the counters are sampled, so the test does
    // not depend on whether a last tick still happens in this frame.
    e.Frames(1);
    int a1 = a, b1 = b;
    e.Frames(3);
    EXPECT_EQ(a, a1);
    EXPECT_EQ(b, b1);
    EXPECT_FALSE(hb.IsRunning());
}

Routine Throws(int& after) {
    // Suspends first so that the exception escapes during a resume pass and not inside
    // StartCoroutine.
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
    ++after;
}

TEST(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    TestEngine e;
    int after = 0, ticks = 0;
    std::vector<std::string> logged;
    int hook = Debug::AddHook([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Exception) logged.push_back(m);
    });
    auto* h = GameObject::Create("h")->AddComponent<Behaviour>();
    auto bad = h->StartCoroutine(Throws(after));
    h->StartCoroutine(Forever(ticks));
    e.Frames(3);
    Debug::RemoveHook(hook);
    EXPECT_EQ(logged, (std::vector<std::string>{"routine failed"}));
    EXPECT_FALSE(bad.IsRunning());
    // One tick at the start plus three frames makes 4, so the failing routine, listed earlier, did
    // not cut the pass short for this one.
    EXPECT_EQ(ticks, 4);
}

}  // namespace
}  // namespace engine

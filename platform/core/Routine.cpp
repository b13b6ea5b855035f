/*
 * Records why a coroutine paused in the state of the current routine, so the scheduler can tell
 * when to resume it. The awaiters go through Suspend and then add their own condition, such as a
 * deadline or a predicate. Handles hold that state weakly.
 */
#include "platform/core/Routine.h"

#include "platform/core/AsyncOperation.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A nested routine passes control straight back to the one awaiting it; only the outermost
    // marks the whole routine as finished.
    if (auto c = h.promise().continuation) return c;
    if (auto* s = RoutineScheduler::Current()) s->wait = RoutineWait::Finished;
    return std::noop_coroutine();
}

namespace {
// Must run while a routine is current, since the state is used without a null check. leaf is the
// innermost suspended coroutine, which may be nested below the routine's own.
RoutineState& Suspend(std::coroutine_handle<> h, RoutineWait wait) {
    RoutineState* s = RoutineScheduler::Current();
    s->leaf = h;
    s->wait = wait;
    s->yieldFrame = Time::frameCount();
    return *s;
}
}  // namespace

void NextFrame::await_suspend(std::coroutine_handle<> h) { Suspend(h, RoutineWait::NextFrame); }
void EndOfFrame::await_suspend(std::coroutine_handle<> h) { Suspend(h, RoutineWait::EndOfFrame); }
void WaitForSeconds::await_suspend(std::coroutine_handle<> h) {
    // Stored as an absolute time: waiting 2 s at time 10 gives 12.
    Suspend(h, RoutineWait::GameTime).until = Time::time() + seconds;
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) {
    Suspend(h, RoutineWait::RealTime).until = Time::realtimeSinceStartup() + seconds;
}
void WaitUntil::await_suspend(std::coroutine_handle<> h) {
    Suspend(h, RoutineWait::Until).predicate = predicate;
}

bool WaitForOperation::await_ready() const noexcept { return false; }

void WaitForOperation::await_suspend(std::coroutine_handle<> h) {
    RoutineState& s = Suspend(h, RoutineWait::Operation);
    // A null operation counts as done already, but the routine still suspends.
    s.operationDone = !operation;
    if (!operation) return;
    // Held weakly, so a pending operation does not keep an ended routine's state alive.
    std::weak_ptr<RoutineState> weak = s.self;
    operation->OnCompleted([weak] {
        if (auto st = weak.lock()) st->operationDone = true;
    });
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->stopped && s->wait != RoutineWait::Finished;
}

void RoutineHandle::Stop() const {
    // Only sets a flag; the coroutine is not destroyed here.
    if (auto s = state_.lock()) s->stopped = true;
}

}  // namespace engine

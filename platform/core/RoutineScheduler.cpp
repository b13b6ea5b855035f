/*
 * Runs coroutines in steps tied to the frame. Start lists a shared state and steps it at once;
 * later ResumeFrame and ResumeEndOfFrame walk the list and step the states whose wait is over.
 * While a coroutine runs, Current exposes its state, which is how an awaitable can record what to
 * wait for. Ended and stopped entries stay listed until Sweep, at the end of a pass, destroys
 * their frames.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"

namespace engine {

namespace {
RoutineState* g_current = nullptr;
}

RoutineScheduler& RoutineScheduler::Get() {
    static RoutineScheduler scheduler;
    return scheduler;
}

RoutineState* RoutineScheduler::Current() { return g_current; }

RoutineHandle RoutineScheduler::Start(Routine routine) {
    if (!routine.valid()) return {};
    auto s = std::make_shared<RoutineState>();
    s->self = s;
    s->leaf = routine.handle();
    s->root = std::move(routine);
    routines_.push_back(s);
    Step(s);
    RoutineHandle handle{s};
    return handle;
}

void RoutineScheduler::Step(const std::shared_ptr<RoutineState>& s) {
    if (s->stopped || s->wait == RoutineWait::Finished) return;
    RoutineState* outer = g_current;
    g_current = s.get();
    s->running = true;
    // Cleared first so that a resume which records no new wait leaves None behind, which counts as
    // finished below.
    s->wait = RoutineWait::None;
    s->leaf.resume();
    s->running = false;
    g_current = outer;
    if (s->wait == RoutineWait::Finished || s->wait == RoutineWait::None) {
        s->wait = RoutineWait::Finished;
        // Checking the root is enough: a nested routine's exception is rethrown into its parent by
        // await_resume, and lands here if no parent catches it.
        auto& promise = s->root.handle().promise();
        if (promise.error) {
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& e) {
                Debug::LogException(e);
            } catch (...) {
                Debug::LogError("routine ended by an unknown exception");
            }
        }
    }
}

void RoutineScheduler::ResumeFrame() {
    const long long frame = Time::frameCount();
    const double now = Time::time();
    const double real = Time::realtimeSinceStartup();
    // Routines started during this pass wait for the next one.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        // The copy keeps the state alive and valid while Step runs, since a routine may start
        // others and make the vector reallocate.
        auto s = routines_[i];
        if (s->stopped) continue;
        bool ready = false;
        switch (s->wait) {
            // A routine that suspended in frame 5 is skipped for the rest of frame 5 and becomes
            // ready in frame 6.
            case RoutineWait::NextFrame: ready = s->yieldFrame < frame; break;
            case RoutineWait::GameTime: ready = now >= s->until; break;
            case RoutineWait::RealTime: ready = real >= s->until; break;
            case RoutineWait::Until: ready = s->yieldFrame < frame && s->predicate && s->predicate(); break;
            case RoutineWait::Operation: ready = s->yieldFrame < frame && s->operationDone; break;
            default: break;
        }
        if (ready) Step(s);
    }
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (!s->stopped && s->wait == RoutineWait::EndOfFrame) Step(s);
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    // Frames are destroyed outside any resume, so a routine may stop itself.
    std::vector<std::shared_ptr<RoutineState>> dead;
    auto it = std::remove_if(routines_.begin(), routines_.end(), [&](const std::shared_ptr<RoutineState>& s) {
        // A routine that is inside a resume stays listed, because destroying a running coroutine
        // frame is undefined; a later sweep takes it.
        bool gone = !s->running && (s->stopped || s->wait == RoutineWait::Finished);
        if (gone) dead.push_back(s);
        return gone;
    });
    routines_.erase(it, routines_.end());
    for (auto& s : dead) {
        s->stopped = true;
        s->root = Routine{};
        s->predicate = nullptr;
    }
}

void RoutineScheduler::StopAll() {
    for (auto& s : routines_) s->stopped = true;
    Sweep();
}

}  // namespace engine

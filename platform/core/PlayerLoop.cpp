/*
 * Drives the engine frame by frame. RunFrame updates time and input, then runs fixed steps,
 * updates, routines and late updates, with registered systems between them, and finishes with
 * destruction and scene loading. Behaviours and systems may come and go while a pass runs, so
 * removal only empties a slot, and the slots are dropped once no pass is active. Run repeats
 * frames and paces them to the target rate.
 */
#include "platform/core/PlayerLoop.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/core/DestroyQueue.h"
#include "platform/core/Input.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace engine {

PlayerLoop& PlayerLoop::Get() {
    static PlayerLoop loop;
    return loop;
}

void PlayerLoop::Register(Behaviour* b) {
    b->loopIndex = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
    ++liveCount_;
}

void PlayerLoop::Unregister(Behaviour* b) {
    if (b->loopIndex < 0 || static_cast<size_t>(b->loopIndex) >= behaviours_.size()) return;
    if (behaviours_[b->loopIndex] != b) return;
    // Erasing here would shift the slots that a running pass and the other loopIndex values rely
    // on.
    behaviours_[b->loopIndex] = nullptr;
    b->loopIndex = -1;
    --liveCount_;
}

// Closes the gaps in place and keeps the order: [a, null, c] becomes [a, c], with c's loopIndex
// going from 2 to 1.
void PlayerLoop::Compact() {
    if (iterating_ || liveCount_ == behaviours_.size()) return;
    size_t w = 0;
    for (size_t r = 0; r < behaviours_.size(); ++r) {
        if (Behaviour* b = behaviours_[r]) {
            b->loopIndex = static_cast<int>(w);
            behaviours_[w++] = b;
        }
    }
    behaviours_.resize(w);
}

template <class F>
void PlayerLoop::ForEachBehaviour(F&& f) {
    ++iterating_;
    // Components added during the pass wait for the next frame.
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        // Read by index each time, because a callback that registers a component can reallocate
        // the vector.
        Behaviour* b = behaviours_[i];
        if (!b || b->IsDestroyRequested() || !b->isActiveAndEnabled()) continue;
        try {
            f(b);
        } catch (const std::exception& e) {
            Debug::LogException(e, b);
        }
    }
    --iterating_;
}

int PlayerLoop::AddSystem(LoopPhase phase, std::function<void()> step) {
    int id = nextSystemId_++;
    systems_.push_back({id, phase, std::make_shared<const std::function<void()>>(std::move(step))});
    return id;
}

void PlayerLoop::RemoveSystem(int id) {
    // A system may remove itself (or another) while the phase runs: empty its slot now,
    // drop it once no phase is running.
    for (auto& s : systems_)
        if (s.id == id) s.step = nullptr;
    if (!runningSystems_) std::erase_if(systems_, [](const System& s) { return !s.step; });
}

void PlayerLoop::RunSystems(LoopPhase phase) {
    // By index and without a copy: this runs four times a frame, and steps may add or
    // remove systems (added ones wait for the next pass).
    ++runningSystems_;
    const size_t count = systems_.size();
    for (size_t i = 0; i < count; ++i) {
        if (systems_[i].phase != phase || !systems_[i].step) continue;
        // This copy of the pointer keeps the function alive if the step removes itself while
        // running.
        auto step = systems_[i].step;
        try {
            (*step)();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
    // Only the outermost pass erases, so nested passes keep valid indexes.
    if (--runningSystems_ == 0) std::erase_if(systems_, [](const System& s) { return !s.step; });
}

void PlayerLoop::RunFrame() {
    Clock& clock = Clock::Current();
    double now = clock.Now();
    if (startReal_ < 0) startReal_ = now;
    Time::BeginFrame(now, startReal_);

    Input::BeginFrame();
    RunSystems(LoopPhase::Input);
    RunSystems(LoopPhase::EarlyUpdate);

    fixedAccumulator_ += Time::deltaTime();
    int fixedSteps = 0;
    // With a fixed step of 0.02 s, a 0.05 s frame runs two steps and carries about 0.01 s into the
    // next frame.
    while (fixedAccumulator_ >= Time::fixedDeltaTime() && fixedSteps < 8) {
        fixedAccumulator_ -= Time::fixedDeltaTime();
        ++fixedSteps;
        ForEachBehaviour([](Behaviour* b) {
            b->RunStartIfNeeded();
            // Checked again because Start may have disabled the component.
            if (b->isActiveAndEnabled()) b->FixedUpdate();
        });
        RunSystems(LoopPhase::FixedUpdate);
    }
    // Time left after the eighth step is dropped, so one slow frame does not burden the following
    // ones.
    if (fixedSteps == 8) fixedAccumulator_ = 0;

    ForEachBehaviour([](Behaviour* b) {
        if (!b->started()) {
            b->RunStartIfNeeded();
            if (!b->isActiveAndEnabled()) return;
        }
        b->Update();
    });
    try {
        RoutineScheduler::Get().ResumeFrame();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
    RunSystems(LoopPhase::PreLateUpdate);
    // A component registered or enabled after its turn in the Update pass has not started yet and
    // is skipped here.
    ForEachBehaviour([](Behaviour* b) { if (b->started()) b->LateUpdate(); });
    try {
        RoutineScheduler::Get().ResumeEndOfFrame();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
    RunSystems(LoopPhase::PostLateUpdate);
    // Objects destroyed this frame are gone before a pending scene load runs; the second drain
    // takes those the load queues.
    DestroyQueue::Get().Drain();
    SceneManager::ProcessPendingLoad();
    DestroyQueue::Get().Drain();
    Compact();
}

void PlayerLoop::StepFrame(double dt) {
    // dt counts only with a virtual clock; with another clock the frame takes its time from that
    // clock.
    if (auto* v = dynamic_cast<VirtualClock*>(&Clock::Current())) v->Advance(dt);
    RunFrame();
}

void PlayerLoop::Run(long long maxFrames, const std::function<bool()>& stop) {
    Clock& clock = Clock::Current();
    double next = clock.Now();
    for (long long n = 0; (maxFrames < 0 || n < maxFrames) && !quitRequested_ && !(stop && stop()); ++n) {
        RunFrame();
        int fps = Application::targetFrameRate();
        if (fps > 0) {
            // Deadlines advance from the previous deadline, not from now, so a slightly late frame
            // is made up by a shorter wait. At 50 fps each adds 0.02 s.
            next += 1.0 / fps;
            double now = clock.Now();
            if (next < now - 0.25) next = now;  // fell far behind: don't sprint to catch up
            if (idle_ && next > now) {
                idle_(next - now);
                const double idled = clock.Now();
                idleSeconds_ += std::max(0.0, idled - now);
                // Moves the start of the pacing measurement past the idle work, so no time is
                // counted in both totals.
                now = idled;
            }
            clock.SleepUntil(next);
            pacingSeconds_ += std::max(0.0, clock.Now() - now);
        }
    }
}

// Uses the common filter, so disabled components are not told, and a std::exception from one does
// not keep the rest from hearing.
void PlayerLoop::SendPause(bool paused) {
    ForEachBehaviour([&](Behaviour* b) { b->OnApplicationPause(paused); });
}

void PlayerLoop::SendQuit() {
    ForEachBehaviour([](Behaviour* b) { b->OnApplicationQuit(); });
}

void PlayerLoop::ResetForTests() {
    SceneManager::UnloadAll();
    RoutineScheduler::Get().StopAll();
    // Comes after unloading and stopping, so objects those steps queue are torn down before
    // Compact.
    DestroyQueue::Get().Drain();
    Compact();
    startReal_ = -1;
    fixedAccumulator_ = 0;
    quitRequested_ = false;
    Time::Reset();
    Input::Reset();
}

}  // namespace engine

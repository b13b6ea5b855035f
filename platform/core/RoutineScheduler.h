#pragma once
#include <coroutine>
#include <memory>
#include <vector>

#include "platform/core/Routine.h"

namespace engine {

// What a suspended routine waits for.
enum class RoutineWait { None, NextFrame, EndOfFrame, GameTime, RealTime, Until, Operation, Finished };

struct RoutineState {
    Routine root;                        // the started routine (owns nested frames)
    std::coroutine_handle<> leaf;        // the frame to resume next
    RoutineWait wait = RoutineWait::None;
    double until = 0;                    // deadline for timed waits
    long long yieldFrame = 0;            // frame in which it suspended
    std::function<bool()> predicate;     // WaitUntil
    bool operationDone = false;          // WaitForOperation completed
    bool stopped = false;
    bool running = false;                // inside a resume right now
    std::weak_ptr<RoutineState> self;    // for completion callbacks
};

// Steps every routine once per frame. Owned by the player loop.
class RoutineScheduler {
public:
    static RoutineScheduler& Get();

    // Starts routine and runs its first step now. Returns its handle.
    RoutineHandle Start(Routine routine);
    // Resumes routines waiting for the next frame, timed waits, predicates and
    // completed operations.
    void ResumeFrame();
    // Resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();
    // Stops everything (used when the loop shuts down).
    void StopAll();
    size_t RunningCount() const { return routines_.size(); }

    // The routine being stepped (for awaitables).
    static RoutineState* Current();

private:
    void Step(const std::shared_ptr<RoutineState>& s);
    void Sweep();
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace engine

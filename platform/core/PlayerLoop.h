#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Behaviour;
class Clock;

// Where a system step runs inside a frame.
// FixedUpdate systems run after every fixed step's FixedUpdate callbacks (2D contacts).
enum class LoopPhase { Input, EarlyUpdate, FixedUpdate, PreLateUpdate, PostLateUpdate };

// The engine's frame. Per frame, in order: input, early systems (web requests,
// asynchronous operations), fixed steps, Start of new components and Update,
// routines resumed on the next frame and on timers, LateUpdate, routines resumed
// at the end of the frame, the destroy pass, then a pending scene load.
// A callback that throws is logged as an engine exception and the frame goes on.
class PlayerLoop {
public:
    static PlayerLoop& Get();

    // Runs one frame, reading the current Clock.
    void RunFrame();
    // Virtual time: advances a VirtualClock by dt seconds, then runs one frame.
    void StepFrame(double dt);
    // Real time: runs frames paced to the target frame rate until quit or maxFrames.
    // stop is asked before every frame; true ends the run.
    void Run(long long maxFrames = -1, const std::function<bool()>& stop = {});

    // Called by Run with the seconds left before the next frame is due, instead of
    // sleeping them (the web requests use it to move transfers on).
    void SetIdleHandler(std::function<void(double seconds)> idle) { idle_ = std::move(idle); }
    // Adds a system step to a phase; returns an id.
    int AddSystem(LoopPhase phase, std::function<void()> step);
    void RemoveSystem(int id);

    // Seconds Run has slept between frames waiting for the next one to be due: the
    // cost of frame pacing, apart from the frames' work and the idle handler's.
    double pacingSeconds() const { return pacingSeconds_; }
    // Seconds Run has spent in the idle handler between frames.
    double idleSeconds() const { return idleSeconds_; }
    // Asks Run to stop after this frame (the application's quit).
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Sends OnApplicationPause / OnApplicationQuit to every live component.
    void SendPause(bool paused);
    void SendQuit();

    // Component registry (AddComponent / destroy keep it current).
    void Register(Behaviour* b);
    void Unregister(Behaviour* b);
    size_t BehaviourCount() const { return liveCount_; }

    // Back to a fresh process state: no objects, scenes, routines or time.
    void ResetForTests();

private:
    template <class F> void ForEachBehaviour(F&& f);
    void Compact();
    void RunSystems(LoopPhase phase);

    std::vector<Behaviour*> behaviours_;  // creation order; null where removed
    size_t liveCount_ = 0;
    // Shared so a step that removes itself keeps running safely.
    struct System { int id; LoopPhase phase; std::shared_ptr<const std::function<void()>> step; };
    std::vector<System> systems_;
    int nextSystemId_ = 1;
    double startReal_ = -1;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    std::function<void(double)> idle_;
    double pacingSeconds_ = 0;
    double idleSeconds_ = 0;
    int iterating_ = 0;
    int runningSystems_ = 0;  // nesting of RunSystems
};

}  // namespace engine

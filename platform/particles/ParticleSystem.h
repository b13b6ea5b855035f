#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSystemModules.h"

namespace engine {

class ParticleSystemRenderer;

// A particle emitter simulated on the CPU: the modules' settings (MainModule and
// the others) decide how many particles start, where, how fast, how big, in which
// colour, and how they change over their life. Usage:
//   auto* ps = go->AddComponent<ParticleSystem>();  // adds its ParticleSystemRenderer
//   ps->main.maxParticles = 50; ps->Play();
// Stepped once per frame by the player loop (AttachToPlayerLoop) while playing and
// seen (its renderer enabled); Simulate steps it by hand. Main thread only.
// Faulty settings (a negative particle budget, a custom space without its
// transform, a start lifetime of 0 or less) skip the system or the particle and
// are logged once per system.
class ParticleSystem final : public Behaviour {
public:
    ParticleSystem();
    ~ParticleSystem() override;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    TextureSheetAnimationModule textureSheetAnimation;
    // The space of a Custom simulation space (null: the system does not run).
    Handle<Transform> customSimulationSpace;

    // Advances by t seconds (in steps of the fixed time step when fixedTimeStep),
    // first clearing and rewinding when restart; the system then counts as started
    // and paused, so the loop leaves it alone until Play. withChildren: the systems
    // of the descendant objects too.
    void Simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
    // Starts (from time 0 when stopped) or resumes emitting.
    void Play(bool withChildren = true);
    // Stops emitting; live particles keep aging when stepped.
    void Stop(bool withChildren = true);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    void Pause(bool withChildren = true);

    // Copies up to out.size() live particles (oldest emitted first); returns how many.
    int GetParticles(std::span<Particle> out) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Playing: started and not stopped, or stopped with particles still alive.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isEmitting() const { return playing_ && emitting_; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    // The renderer on the same object (added with the system), or null.
    ParticleSystemRenderer* renderer() const;

    void Awake() override;
    void OnDestroy() override;

    // Steps every playing, seen, unpaused system by the frame's scaled time (once per process).
    static void AttachToPlayerLoop();
    // One frame of that step (tests and the loop).
    static void StepAll(float dt);

private:
    void StepOnce(float dt);
    void Emit(int count, float normalizedTime);
    bool Runnable();
    void LogOnce(uint32_t bit, const char* what);
    template <class F> void ForSelfAndChildren(bool withChildren, F&& f);

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float emitAccumulator_ = 0.0f;
    std::vector<int> burstCyclesDone_;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    uint32_t logged_ = 0;  // faults already reported, one bit each
};

}  // namespace engine

/*
 * Runs particle emitters on the CPU: a step ages and moves the live particles, then emits new ones
 * and advances the cycle clock. The frame loop gets there through StepAll, which walks a
 * process-wide registry kept by the constructor and destructor, while Simulate calls the same step
 * directly. The control methods and the step share three flags: emitting_ lets new particles
 * start, playing_ outlasts it until the last particle is gone, and paused_ holds off the frame
 * loop. Particles store start values and a seed, from which current colour and size are worked out
 * on demand.
 */
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/particles/ParticleSystemRenderer.h"

namespace engine {

namespace {
constexpr float kGravity = -9.81f;
constexpr float kDegToRad = 0.017453292f;
// A Simulate call takes at most this many steps; longer spans take longer steps.
constexpr int kMaxSimulateSteps = 1000;

// Bits of logged_; they must not overlap, or reporting one fault would silence another.
enum : uint32_t { kNegativeBudget = 1, kNoCustomSpace = 2, kNoLifetime = 4 };

// A function-local static exists by the time the first constructor needs it, whatever the order of
// static initialisation.
std::vector<ParticleSystem*>& Live() {
    static std::vector<ParticleSystem*> live;
    return live;
}

// Position (local to the shape) and direction of a new particle.
void ShapePoint(const ShapeModule& s, Vector3& pos, Vector3& dir) {
    pos = Vector3{0, 0, 0};
    dir = Vector3{0, 1, 0};
    if (!s.enabled) return;
    switch (s.shapeType) {
        case ParticleSystemShapeType::Cone: {
            // u sets both offset and lean: radius 2, angle 30 and u 0.5 give x = 1 and a lean of
            // 15 degrees.
            const float u = Random::value() * 2.0f - 1.0f;
            pos = Vector3{u * s.radius, 0, 0};
            // Particles at the edge lean out by the full angle, as from a cone's rim.
            const float a = u * s.angle * kDegToRad;
            dir = Vector3{std::sin(a), std::cos(a), 0};
            break;
        }
        case ParticleSystemShapeType::Box:
            pos = Vector3{(Random::value() - 0.5f) * s.scale.x, (Random::value() - 0.5f) * s.scale.y,
                          (Random::value() - 0.5f) * s.scale.z};
            break;
        case ParticleSystemShapeType::Circle: {
            const float a = Random::value() * s.arc * kDegToRad;
            // The square root evens out the density, as area grows with the square of the radius:
            // a draw of 0.25 lands at half the radius.
            const float r = s.radius * std::sqrt(Random::value());
            dir = Vector3{std::cos(a), std::sin(a), 0};
            pos = Vector3{dir.x * r, dir.y * r, 0};
            break;
        }
    }
}
}  // namespace

ParticleSystem::ParticleSystem() { Live().push_back(this); }

ParticleSystem::~ParticleSystem() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

ParticleSystemRenderer* ParticleSystem::renderer() const { return GetComponent<ParticleSystemRenderer>(); }

void ParticleSystem::Awake() {
    if (gameObject() && !renderer()) gameObject()->AddComponent<ParticleSystemRenderer>();
    if (main.playOnAwake && Application::isPlaying()) Play(false);
}

void ParticleSystem::OnDestroy() { particles_.clear(); }

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren || !gameObject()) return;
    std::vector<ParticleSystem*> all;
    gameObject()->GetComponentsInChildren<ParticleSystem>(all, true);
    // f has already run on this system, so it is skipped if the list holds it too.
    for (ParticleSystem* p : all)
        if (p != this) f(*p);
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep) {
    ForSelfAndChildren(withChildren, [&](ParticleSystem& p) {
        if (restart) {
            p.particles_.clear();
            p.time_ = 0;
            p.emitAccumulator_ = 0;
            p.burstCyclesDone_.clear();
            p.emitting_ = true;
        } else if (!p.playing_) {
            // A system that is still playing keeps its emitting_ value, so after Stop a Simulate
            // without restart only ages what is left.
            p.emitting_ = true;
        }
        p.playing_ = true;
        p.paused_ = true;
        // A zero, negative, infinite or NaN time still changes the state above but steps nothing.
        const float span = std::isfinite(t) && t > 0 ? t : 0.0f;
        if (span <= 0) return;
        float step = fixedTimeStep ? Time::fixedDeltaTime() : span;
        // With a fixed step of 0.02, 30 seconds would take 1500 steps, so the step grows to 0.03.
        // A zero fixed step divides to infinity and meets the same cap.
        if (span / step > kMaxSimulateSteps) step = span / kMaxSimulateSteps;
        float left = span;
        // The tolerance ignores the rounding residue of the subtractions, which would otherwise
        // cost an extra, nearly empty step.
        while (left > step * 1e-4f) {
            const float dt = std::min(step, left);
            p.StepOnce(dt);
            left -= dt;
        }
    });
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        // Rewinds if emission had ended, even with particles still alive, and keeps those; a
        // system paused while emitting resumes where its clock stood.
        if (!p.playing_ || !p.emitting_) {
            p.time_ = 0;
            p.emitAccumulator_ = 0;
            p.burstCyclesDone_.clear();
        }
        p.playing_ = true;
        p.emitting_ = true;
        p.paused_ = false;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        p.emitting_ = false;
        p.paused_ = false;
        // With particles left, playing_ stays set so that StepAll keeps ageing them; StepOnce
        // clears it once they are gone.
        if (p.particles_.empty()) p.playing_ = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    // Clock, accumulator and burst counts stay, so an emitting system carries on from the same
    // point.
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p.playing_) p.paused_ = true;
    });
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    const size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::LogOnce(uint32_t bit, const char* what) {
    if (logged_ & bit) return;
    // The bit is never cleared, so a fault that goes away and returns stays silent on this system.
    logged_ |= bit;
    Debug::LogWarning(std::string("Particle system \"") + (gameObject() ? gameObject()->name : name) + "\": " + what,
                      this);
}

bool ParticleSystem::Runnable() {
    // Emit casts maxParticles to size_t, where a negative value would become a huge limit, so this
    // test has to come first.
    if (main.maxParticles < 0) {
        LogOnce(kNegativeBudget, "maxParticles is negative; the system does not run");
        return false;
    }
    if (main.simulationSpace == ParticleSystemSimulationSpace::Custom && !customSimulationSpace) {
        LogOnce(kNoCustomSpace, "custom simulation space without a transform; the system does not run");
        return false;
    }
    return true;
}

void ParticleSystem::StepOnce(float dt) {
    if (!Runnable()) return;
    const Vector3 gravity{0, kGravity * main.gravityModifier * dt, 0};
    // Ageing comes before emission, so a new particle keeps its full lifetime until the next step.
    // Removal preserves order, which GetParticles relies on for oldest first.
    std::erase_if(particles_, [dt](Particle& p) { return (p.remainingLifetime -= dt) <= 0.0f; });
    for (Particle& p : particles_) {
        // Velocity changes first and the new value moves the particle; swapping the two lines
        // would alter the paths.
        p.velocity = p.velocity + gravity;
        p.position = p.position + p.velocity * dt;
    }
    if (emitting_) {
        const float t0 = time_, t1 = time_ + dt;
        const float normalized = main.duration > 0 ? std::clamp(t0 / main.duration, 0.0f, 1.0f) : 0.0f;
        if (emission.enabled) {
            const float rate = emission.rateOverTime.Evaluate(normalized, Random::value());
            // Fractions carry over: rate 25 with dt 0.05 adds 1.25, so one particle starts and
            // 0.25 waits; the fourth such step starts two.
            if (rate > 0 && std::isfinite(rate)) emitAccumulator_ += rate * dt;
            const float whole = std::floor(emitAccumulator_);
            emitAccumulator_ -= whole;
            // Compared as floats before the cast, because converting a float beyond the range of
            // int is undefined.
            int count = whole > static_cast<float>(main.maxParticles) ? main.maxParticles : static_cast<int>(whole);
            burstCyclesDone_.resize(emission.bursts.size(), 0);
            for (size_t i = 0; i < emission.bursts.size(); ++i) {
                const ParticleBurst& b = emission.bursts[i];
                int& done = burstCyclesDone_[i];
                // done counts the cycles already fired, so a long step catches up on several. With
                // time 0 and interval 0.5, a step ending at 0.6 fires cycles 0 and 1; one due
                // exactly at t1 waits for the next step.
                while (done < b.cycleCount && b.time + static_cast<float>(done) * b.repeatInterval < t1) {
                    count += std::max(0, std::min(b.count, main.maxParticles));
                    ++done;
                    if (!(b.repeatInterval > 0)) break;
                }
            }
            Emit(std::min(count, main.maxParticles), normalized);
        }
        time_ = t1;
        if (time_ >= main.duration) {
            if (main.loop) {
                // The overshoot is kept: with duration 5, a time of 5.1 continues at 0.1. Bursts
                // due before 0.1 still fire in the next step, since they are tested only against
                // its end.
                time_ = main.duration > 0 ? std::fmod(time_, main.duration) : 0.0f;
                burstCyclesDone_.assign(emission.bursts.size(), 0);
            } else {
                time_ = std::max(main.duration, 0.0f);
                emitting_ = false;
            }
        }
    }
    // Tested after emission, so a system whose last particles started in this step goes on
    // playing.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Emit(int count, float normalizedTime) {
    const Transform* self = transform();
    const Transform* custom = customSimulationSpace.get();
    // Once the list is full the rest of count is dropped, not saved for later.
    for (int i = 0; i < count && particles_.size() < static_cast<size_t>(main.maxParticles); ++i) {
        Particle p;
        p.startLifetime = main.startLifetime.Evaluate(normalizedTime, Random::value());
        // The negated test also catches NaN. A NaN or infinite lifetime would never count down to
        // 0, so the particle would hold its place for good.
        if (!(p.startLifetime > 0) || !std::isfinite(p.startLifetime)) {
            LogOnce(kNoLifetime, "start lifetime is 0 or less; no particle is emitted");
            continue;
        }
        p.remainingLifetime = p.startLifetime;
        Vector3 pos, dir;
        ShapePoint(shape, pos, dir);
        const float speed = main.startSpeed.Evaluate(normalizedTime, Random::value());
        Vector3 vel = dir * speed;
        if (main.simulationSpace != ParticleSystemSimulationSpace::Local && self) {
            pos = self->TransformPoint(pos);
            // Velocity takes only the rotation, so its speed stays as set whatever the object's
            // scale.
            vel = self->rotation() * vel;
            if (main.simulationSpace == ParticleSystemSimulationSpace::Custom && custom) {
                pos = custom->InverseTransformPoint(pos);
                vel = Quaternion::Inverse(custom->rotation()) * vel;
            }
        }
        p.position = pos;
        p.velocity = vel;
        // Each setting draws its own random number, so size, rotation and colour vary
        // independently.
        p.startSize = main.startSize.Evaluate(normalizedTime, Random::value());
        p.rotation3D = Vector3{0, 0, main.startRotation.Evaluate(normalizedTime, Random::value())};
        p.startColor = static_cast<Color32>(main.startColor.Evaluate(normalizedTime, Random::value()));
        p.randomSeed = Random::NextU32();
        particles_.push_back(p);
    }
}

void ParticleSystem::StepAll(float dt) {
    // A copy: a step may log, and a log hook may create or destroy systems.
    const std::vector<ParticleSystem*> live = Live();
    for (ParticleSystem* p : live) {
        // An earlier step may have destroyed this system, so the pointer is looked up by address
        // before it is used. Systems created during the pass wait for the next one.
        if (std::find(Live().begin(), Live().end(), p) == Live().end()) continue;
        if (p->IsDestroyRequested() || !p->isActiveAndEnabled() || !p->playing_ || p->paused_) continue;
        const ParticleSystemRenderer* r = p->renderer();
        // An unseen system freezes entirely, clock included, and continues from there when its
        // renderer is enabled again.
        if (!r || !r->enabled()) continue;
        p->StepOnce(dt);
    }
}

void ParticleSystem::AttachToPlayerLoop() {
    static bool attached = false;
    if (attached) return;
    attached = true;
    // The delta is read inside the lambda, so each frame passes its own value.
    PlayerLoop::Get().AddSystem(LoopPhase::PostLateUpdate, [] { StepAll(Time::deltaTime()); });
}

Color32 Particle::GetCurrentColor(const ParticleSystem& system) const {
    if (!system.colorOverLifetime.enabled) return startColor;
    Color c{startColor.r / 255.0f, startColor.g / 255.0f, startColor.b / 255.0f, startColor.a / 255.0f};
    if (startLifetime > 0) {
        const float life = std::clamp(1.0f - remainingLifetime / startLifetime, 0.0f, 1.0f);
        // The seed gives a fixed pick in 0..1, so the colour does not flicker between calls: seed
        // 4250 gives 250 / 999, about 0.25.
        c = c * system.colorOverLifetime.color.Evaluate(life, static_cast<float>(randomSeed % 1000u) / 999.0f);
    }
    return static_cast<Color32>(c);
}

float Particle::GetCurrentSize(const ParticleSystem& system) const {
    if (!system.sizeOverLifetime.enabled || !(startLifetime > 0)) return startSize;
    // The share of life used up: 3 of 4 seconds remaining gives 0.25. The pick below equals the
    // one for colour, so the two vary together.
    const float life = std::clamp(1.0f - remainingLifetime / startLifetime, 0.0f, 1.0f);
    return startSize * system.sizeOverLifetime.size.Evaluate(life, static_cast<float>(randomSeed % 1000u) / 999.0f);
}

}  // namespace engine

#pragma once
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/particles/MinMaxCurve.h"
#include "platform/particles/MinMaxGradient.h"

namespace engine {

// The settings of a particle system, one record per module, as prefabs carry them
// (docs/particles.md). Times are seconds, angles degrees, sizes and speeds units
// of the system's simulation space.

enum class ParticleSystemSimulationSpace { Local = 0, World = 1, Custom = 2 };
enum class ParticleSystemScalingMode { Hierarchy = 0, Local = 1, Shape = 2 };

struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    MinMaxCurve startLifetime{5.0f};
    MinMaxCurve startSpeed{5.0f};
    MinMaxCurve startSize{1.0f};
    MinMaxCurve startRotation{0.0f};  // degrees about z
    MinMaxGradient startColor;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
    int maxParticles = 1000;  // live particles at most; below 0 the system does not run
    float gravityModifier = 0.0f;  // times (0, -9.81, 0)
    bool playOnAwake = true;
};

// count particles at time (seconds into each cycle of the system), repeated cycleCount
// times every repeatInterval seconds.
struct ParticleBurst {
    float time = 0.0f;
    int count = 30;
    int cycleCount = 1;
    float repeatInterval = 0.01f;
};

struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime{10.0f};  // particles per second, over the system's normalized time
    std::vector<ParticleBurst> bursts;
};

enum class ParticleSystemShapeType { Cone = 0, Box = 1, Circle = 2 };

// Where particles start and which way they fly, in the system's x/y plane:
// Cone from a base line of 2 × radius along x, within angle of +y; Box anywhere
// inside scale (centred), flying +y; Circle inside radius over arc degrees, flying outwards.
struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25.0f;
    float radius = 1.0f;
    float arc = 360.0f;
    Vector3 scale{1.0f, 1.0f, 1.0f};
};

struct ColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color;  // over the particle's life fraction, times its start colour
};

struct SizeOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve size{1.0f};  // over the particle's life fraction, times its start size
};

enum class ParticleSystemAnimationType { WholeSheet = 0, SingleRow = 1 };

struct TextureSheetAnimationModule {
    bool enabled = false;
    int numTilesX = 1;
    int numTilesY = 1;
    ParticleSystemAnimationType animation = ParticleSystemAnimationType::WholeSheet;
    bool useRandomRow = true;
    int rowIndex = 0;
    MinMaxCurve frameOverTime{1.0f, AnimationCurve::Linear(0, 0, 1, 1)};  // 0..1 over the life fraction
    MinMaxCurve startFrame{0.0f};  // fraction of the frames
    int cycleCount = 1;
};

}  // namespace engine

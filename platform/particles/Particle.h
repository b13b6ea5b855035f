#pragma once
#include <cstdint>

#include "platform/math/Color32.h"
#include "platform/math/Vector3.h"

namespace engine {

class ParticleSystem;

// One live particle as ParticleSystem::GetParticles hands it out: in the system's
// simulation space, lifetimes in seconds, rotations in degrees.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    Vector3 rotation3D;  // Euler angles; rotation is its z
    float startLifetime = 0.0f;
    float remainingLifetime = 0.0f;
    float startSize = 0.0f;
    Color32 startColor{255, 255, 255, 255};
    uint32_t randomSeed = 0;

    float rotation() const { return rotation3D.z; }
    // Seconds lived so far.
    float age() const { return startLifetime - remainingLifetime; }
    // The start colour under the system's colour over lifetime.
    Color32 GetCurrentColor(const ParticleSystem& system) const;
    // The start size under the system's size over lifetime.
    float GetCurrentSize(const ParticleSystem& system) const;
};

}  // namespace engine

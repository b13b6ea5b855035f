#pragma once
#include "platform/particles/Particle.h"

namespace Corvina {

// Orders particles youngest first (age = start lifetime - remaining lifetime).
// Compare answers -1 or 1, never 0; operator() is the strict ordering sorts need
// (equal ages are equivalent). Stateless; Me is the shared instance.
class ParticleAscCompare {
public:
    static const ParticleAscCompare& Me() {
        static const ParticleAscCompare me;
        return me;
    }
    int Compare(const engine::Particle& a, const engine::Particle& b) const { return a.age() < b.age() ? -1 : 1; }
    // Whether a particle of age ageA goes before one of age ageB.
    bool Before(float ageA, float ageB) const { return ageA < ageB; }
    bool operator()(const engine::Particle& a, const engine::Particle& b) const { return Before(a.age(), b.age()); }
};

}  // namespace Corvina

#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// The engine's random numbers; the source is injectable for deterministic runs.
class Random {
public:
    // Uniform in [0, 1].
    static float value();
    // Float in [min, max]; int in [min, max) (max exclusive, min when empty).
    static float Range(float min, float max);
    static int Range(int min, int max);
    static void InitState(uint32_t seed);
    // Replaces the generator (returns uniform 32-bit values); null restores the default.
    static void SetSource(std::function<uint32_t()> source);
    static uint32_t NextU32();
};

}  // namespace engine

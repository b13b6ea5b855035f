/*
 * Draws all random numbers from NextU32, which uses an injected source when one is set and a
 * Mersenne Twister otherwise. InitState seeds only the latter.
 */
#include "platform/core/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937& Gen() {
    // The fixed seed makes the default sequence repeat from run to run.
    static std::mt19937 gen(0x5eedu);
    return gen;
}
std::function<uint32_t()>& Source() {
    static std::function<uint32_t()> s;
    return s;
}
}  // namespace

uint32_t Random::NextU32() { return Source() ? Source()() : static_cast<uint32_t>(Gen()()); }
void Random::InitState(uint32_t seed) { Gen().seed(seed); }
void Random::SetSource(std::function<uint32_t()> source) { Source() = std::move(source); }

// Divides by the largest 32-bit value, so that draw gives exactly 1.
float Random::value() { return static_cast<float>(NextU32() / 4294967295.0); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because the full int range has a span of 4294967295, which overflows int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextU32() % span));
}

}  // namespace engine

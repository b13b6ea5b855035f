// Packing UV0 of a full UI mesh (65,000 vertices, the canvas mesh limit) with
// FloatExtension::EncodeFloat2ToFloat, against the same packing built on Imath's
// half conversion (the peer on this machine) and on our portable conversion.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#define IMATH_HALF_NO_LOOKUP_TABLE
#include <Imath/half.h>

#include "bench/PeerComparison.h"
#include "host/util/FloatExtension.h"
#include "platform/math/Float16.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"

namespace {

constexpr int kVertices = 65000;

struct Mesh {
    std::vector<engine::Vector2> uv;   // per-vertex (u, v) the graphic computed
    std::vector<engine::Vector4> uv0;  // the vertex stream the shader reads
    Mesh() : uv(kVertices), uv0(kVertices) {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> d(0.0f, 1.0f);
        for (auto& p : uv) p = {d(rng), d(rng)};
    }
};

template <class Pack>
void PackAll(Mesh& m, Pack pack) {
    for (int i = 0; i < kVertices; ++i) m.uv0[i].x = pack(m.uv[i].x, m.uv[i].y);
    benchmark::DoNotOptimize(m.uv0.data());
    benchmark::ClobberMemory();
}

float ImathPack(float a, float b) {
    return std::bit_cast<float>(uint32_t(imath_float_to_half(a)) << 16 | imath_float_to_half(b));
}

// Both packings in turn, 20 meshes each per sample, in microseconds per mesh.
template <class Pack>
void Compare(benchmark::State& state, Pack pack, const char* note) {
    Mesh m;
    benchpeer::PeerComparison line("Imath half conversion", "us/mesh", benchpeer::kNoGoal);
    benchpeer::TimeInTurn(state, line, [&] { PackAll(m, pack); }, [&] { PackAll(m, ImathPack); }, 20, 1e6);
    line.Report(state, note);
}

void BM_EncodeFloat2ToFloat(benchmark::State& state) {
    Compare(state, [](float a, float b) { return Extensions::FloatExtension::EncodeFloat2ToFloat(a, b); },
            engine::float16::kHardware ? "F16C" : "portable");
}

void BM_EncodeFloat2ToFloat_Portable(benchmark::State& state) {
    Compare(state, [](float a, float b) {
        using engine::float16::FromFloatPortable;
        return std::bit_cast<float>(uint32_t(FromFloatPortable(a)) << 16 | FromFloatPortable(b));
    }, "portable");
}

}  // namespace

BENCHMARK(BM_EncodeFloat2ToFloat)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_EncodeFloat2ToFloat_Portable)->Unit(benchmark::kMillisecond)->Iterations(50);

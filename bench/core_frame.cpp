// One player-loop frame with 1,000 components that each have a per-frame callback.
#include <benchmark/benchmark.h>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"

namespace {

struct Ticker : engine::Behaviour {
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BM_FrameWith1000Components(benchmark::State& state) {
    engine::TestEngine e;
    std::vector<Ticker*> all;
    for (int i = 0; i < 1000; ++i) all.push_back(engine::GameObject::Create("t")->AddComponent<Ticker>());
    e.Frames(2);
    for (auto _ : state) engine::PlayerLoop::Get().StepFrame(1.0 / 60);
    benchmark::DoNotOptimize(all.back()->ticks);
    state.counters["components"] = 1000;
}
BENCHMARK(BM_FrameWith1000Components)->Unit(benchmark::kMicrosecond);

}  // namespace

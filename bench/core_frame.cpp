// One player-loop frame with 1,000 components that each have a per-frame callback,
// beside the floor: the same 1,000 virtual calls in a plain loop.
#include <benchmark/benchmark.h>

#include "bench/PeerComparison.h"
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
    std::vector<engine::Behaviour*> plain(all.begin(), all.end());
    benchpeer::PeerComparison line("1,000 virtual Update calls in a loop", "us/frame", benchpeer::kNoGoal);
    benchpeer::TimeInTurn(
        state, line, [] { engine::PlayerLoop::Get().StepFrame(1.0 / 60); },
        [&] {
            for (engine::Behaviour* b : plain) b->Update();
            benchmark::ClobberMemory();
        },
        100, 1e6);
    benchmark::DoNotOptimize(all.back()->ticks);
}
BENCHMARK(BM_FrameWith1000Components)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

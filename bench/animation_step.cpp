// 1,000 animators stepping in one frame with no clip event due, against 1,000
// behaviours whose per-frame callback only counts: the animation phase's cost per
// animator beside the engine's cheapest per-object work, same frames, alternating.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/PeerComparison.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/motion/AnimationSystem.h"
#include "platform/motion/Animator.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kFrames = 20;

struct Ticker : engine::Behaviour {
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BM_ThousandAnimatorsWithNoEventDue(benchmark::State& state) {
    engine::TestEngine e;
    // A looping two-state controller whose clip's only event lies far from where the
    // steps go; the second state is reached by a trigger no one sets.
    auto clip = std::make_shared<engine::AnimationClip>("idle", 100.0f, true);
    engine::AnimationEvent far;
    far.functionName = "Far";
    far.time = 99.0f;
    clip->SetEvents({far});
    std::string error;
    auto controller = engine::RuntimeAnimatorController::FromJson(
        "bench.controller",
        R"({"parameters": [{"name": "Go", "type": "trigger"}], "layers": [{"states": [
            {"name": "Idle", "clip": "idle", "transitions": [{"to": "Run", "conditions": [{"parameter": "Go"}]}]},
            {"name": "Run", "clip": "idle"}]}]})",
        [&](const std::string&) { return clip; }, &error);
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < kObjects; ++i) {
        auto* a = engine::GameObject::Create("a")->AddComponent<engine::Animator>();
        a->set_runtimeAnimatorController(controller);
        animators.push_back(a);
    }
    std::vector<Ticker*> tickers;
    for (int i = 0; i < kObjects; ++i) tickers.push_back(engine::GameObject::Create("t")->AddComponent<Ticker>());
    e.Frames(2);

    auto& system = engine::AnimationSystem::Get();
    auto& loop = engine::PlayerLoop::Get();
    auto ours = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) system.StepAll(1.0 / 60, 1.0 / 60);
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kFrames / kObjects;
    };
    // The peer's objects are ticked by the loop's per-frame pass; the animators are
    // switched off meanwhile so the frame holds only the tickers.
    auto peer = [&] {
        for (auto* a : animators) a->set_enabled(false);
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) loop.StepFrame(1.0 / 60);
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        for (auto* a : animators) a->set_enabled(true);
        return ns / kFrames / kObjects;
    };
    benchpeer::PeerComparison line("1,000 behaviours with a counting Update, per frame", "ns/animator/frame",
                                   benchpeer::kNoGoal);
    bool flip = false;
    for (auto _ : state) {
        if ((flip = !flip)) {
            line.AddOurs(ours());
            line.AddPeer(peer());
        } else {
            line.AddPeer(peer());
            line.AddOurs(ours());
        }
    }
    benchmark::DoNotOptimize(tickers.back()->ticks);
    state.counters["animators"] = kObjects;
    line.Report(state);
}
BENCHMARK(BM_ThousandAnimatorsWithNoEventDue)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

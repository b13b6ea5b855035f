// The per-frame registry over 10,000 controllers of which 30 % have been freed again,
// each ticking 4 lobby components (2 skeleton graphics, 2 shining images), against
// the same controllers called straight from a vector: the registry's own cost on top
// of the work. No outside peer does this; the line is kept for information.
#include <benchmark/benchmark.h>

#include <chrono>

#include "animation/controllers/AnimationCtrller.h"
#include "animation/controllers/UpdateCollections.h"
#include "animation/effects/ShiningImageLobby.h"
#include "bench/PeerComparison.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "ui/skeleton/SkeletonGraphicLobby.h"

namespace {

// With 20 frames over 7,000 live controllers, one sample covers 140,000 controller frames between
// two clock reads, so the cost of reading the clock hardly shows.
constexpr int kControllers = 10000;
constexpr int kFrames = 20;

void BM_RegistryTickOfTenThousandControllers(benchmark::State& state) {
    engine::TestEngine e;
    std::vector<Corvina::AnimationCtrller*> all;
    for (int i = 0; i < kControllers; ++i) {
        auto* root = engine::GameObject::Create("entry");
        for (int k = 0; k < 2; ++k) {
            engine::GameObject::Create("skeleton", root)->AddComponent<Corvina::SkeletonGraphicLobby>();
            engine::GameObject::Create("shine", root)->AddComponent<Corvina::ShiningImageLobby>();
        }
        auto* c = root->AddComponent<Corvina::AnimationCtrller>();
        // Called last, when the entry already has its four children and their components.
        c->Gather();
        all.push_back(c);
    }
    std::vector<Corvina::AnimationCtrller*> live;
    for (int i = 0; i < kControllers; ++i) {
        // Remainders 0, 1 and 2 are destroyed, so 3,000 of the 10,000 go and the gaps are spread
        // evenly instead of lying in one block. After this loop only live may be dereferenced,
        // because all still holds pointers to the destroyed controllers.
        if (i % 10 < 3) engine::Object::Destroy(all[i]->gameObject());
        else live.push_back(all[i]);
    }
    // One frame runs between the Destroy calls and the first sample, so the work that frame does
    // stays out of the timings.
    e.Frames(1);
    auto* registry = Corvina::UpdateCollections::GetInstance();
    const double perFrame = static_cast<double>(live.size());
    auto ours = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            registry->Update();
            registry->LateUpdate();
        }
        // Total nanoseconds over frames and live controllers: 14 ms for a sample is 14,000,000 /
        // 20 / 7,000 = 100 ns per controller per frame.
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kFrames /
               perFrame;
    };
    auto direct = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            // Two full passes, so that no lateUpdate runs before the last update of the frame, the
            // same order as the registry's Update followed by LateUpdate.
            for (auto* c : live) c->update();
            for (auto* c : live) c->lateUpdate();
        }
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kFrames /
               perFrame;
    };
    benchpeer::PeerComparison line("the same controllers called from a vector", "ns/controller/frame", benchpeer::kNoGoal);
    bool flip = false;
    for (auto _ : state) {
        // The side that goes first changes with each iteration, so drift in clock speed or cache
        // state does not favour one of them. With five iterations the registry leads in the first,
        // third and fifth.
        if ((flip = !flip)) {
            line.AddOurs(ours());
            line.AddPeer(direct());
        } else {
            line.AddPeer(direct());
            line.AddOurs(ours());
        }
    }
    state.counters["controllers"] = kControllers;
    state.counters["live"] = perFrame;
    line.Report(state, "30 % freed, 4 lobby components each; skeleton graphics without skeleton data");
}
BENCHMARK(BM_RegistryTickOfTenThousandControllers)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

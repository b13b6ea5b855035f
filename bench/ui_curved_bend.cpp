// 200 curved reel items (UIImageCurved, 60 x 60, strips of 10) following a reel that
// moves every frame: each frame rebends and redraws all of them. No outside peer
// bends these meshes; beside the line stands the same redraw with the reel still
// (the bend skipped), for information. The goals are under 1.5 ms per frame and no
// heap allocation once the lists have grown: this binary counts every operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/PeerComparison.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "ui/curved/UIImageCurved.h"

namespace {

constexpr int kItems = 200;

double Milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_CurvedItems200BentPerFrame(benchmark::State& state) {
    engine::TestEngine engine;
    auto* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::Canvas>();
    auto* reel = engine::CreateUIObject("Reel", root);
    std::vector<Corvina::UIImageCurved*> items;
    for (int i = 0; i < kItems; ++i) {
        auto* go = engine::CreateUIObject("Symbol", root);
        engine::RectTransform::Ensure(go)->set_sizeDelta({60, 60});
        go->transform()->localPosition = {static_cast<float>((i % 5) * 70), static_cast<float>((i / 5) * 70 - 1400), 0};
        auto* g = go->AddComponent<Corvina::UIImageCurved>();
        g->set_Angle(2);
        g->set_Depth(5);
        g->SetParentTransform(reel->transform());
        items.push_back(g);
    }
    float y = 0;
    auto frame = [&](bool move) {
        if (move) reel->transform()->localPosition = {0, y += 3.0f, 0};
        for (auto* g : items) g->Refresh();
        return Milliseconds([] { engine::ui::CanvasUpdateRegistry::PerformUpdate(); });
    };
    for (int i = 0; i < 3; ++i) frame(true), frame(false);  // the lists grow once
    benchpeer::PeerComparison line("the same redraw with the reel still", "ms", benchpeer::kNoGoal);
    long allocs = 0, frames = 0;
    bool flip = false;
    auto ours = [&] {
        const long before = benchalloc::Count();
        line.AddOurs(frame(true));
        allocs += benchalloc::Count() - before;
        ++frames;
    };
    auto peer = [&] { line.AddPeer(frame(false)); };
    for (auto _ : state) {
        if ((flip = !flip)) ours(), peer();
        else peer(), ours();
    }
    const double perFrame = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["vertices"] = static_cast<double>(items[0]->bentPositions().size() * items.size());
    char note[160];
    std::snprintf(note, sizeof note, "200 items, moving reel; goal ours < 1.5 ms: %s; heap allocations per frame: %.0f (goal 0)",
                  line.Ours() < 1.5 ? "met" : "not met", perFrame);
    line.Report(state, note);
}
BENCHMARK(BM_CurvedItems200BentPerFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

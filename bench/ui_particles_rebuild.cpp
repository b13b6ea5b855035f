// The canvas particle renderer at its budget: 14,000 live particles with rotation,
// sheet animation (4 x 4) and age sorting, their mesh rebuilt once per sample. No
// outside peer draws these particles; the line sets the same rebuild without sorting
// beside it for information. The goal is under 2 ms per rebuild.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "bench/PeerComparison.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/TestEngine.h"
#include "platform/particles/ParticleSystem.h"
#include "ui/particles/UIParticleSystem.h"

namespace {

// Fills a particle system to an exact count, freezes it and times the canvas update that turns
// those particles into a mesh. The scene is simulated once; after that, each sample changes only
// the sort type and marks the vertices dirty, so both sides work on the same particles. Sorted and
// unsorted rebuilds swap order on every iteration.
constexpr int kParticles = 14000;

double Milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_CanvasParticles14000Rebuild(benchmark::State& state) {
    engine::TestEngine engine;
    // The fixed seed repeats the same random draws on every run.
    engine::Random::InitState(14000);
    auto* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::Canvas>();
    auto* go = engine::CreateUIObject("Fireworks", root);
    engine::RectTransform::Ensure(go)->set_sizeDelta({800, 600});
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 1;
    ps->main.loop = false;
    // Far longer than the one simulated second, so no particle dies before the rebuilds.
    ps->main.startLifetime = engine::MinMaxCurve(100.0f);
    ps->main.startRotation = engine::MinMaxCurve(0.0f, 360.0f);
    ps->main.startSpeed = engine::MinMaxCurve(10.0f, 200.0f);
    ps->main.startSize = engine::MinMaxCurve(4.0f, 16.0f);
    // 14,000 x 1.1 is 15,400 particles over the one-second duration, more than the budget, so the
    // cap decides the final count and not the emission rate.
    ps->emission.rateOverTime = engine::MinMaxCurve(static_cast<float>(kParticles) * 1.1f);
    ps->shape.shapeType = engine::ParticleSystemShapeType::Circle;
    ps->shape.radius = 50;
    ps->textureSheetAnimation.enabled = true;
    ps->textureSheetAnimation.numTilesX = 4;
    ps->textureSheetAnimation.numTilesY = 4;
    auto* ui = go->AddComponent<Corvina::UIParticleSystem>();
    ui->MaxParticleCount = kParticles;
    ui->Initialize(true);
    // Paused before the manual Simulate call, which advances the system by exactly one second.
    ui->Pause();
    ps->Simulate(1.0f);
    // A partly filled system would give a smaller mesh and a flattering time, so anything but the
    // exact count ends the benchmark with an error.
    if (ps->particleCount() != kParticles) {
        state.SkipWithError("the system did not fill its budget");
        return;
    }
    // Setting the sort type and marking happen before the clock starts; sorting itself falls
    // within the timed update.
    auto rebuild = [&](Corvina::ParticleSortType sort) {
        ui->SortType = sort;
        ui->SetVerticesDirty();
        return Milliseconds([] { engine::ui::CanvasUpdateRegistry::PerformUpdate(); });
    };
    rebuild(Corvina::ParticleSortType::Desc);  // the lists grow once
    benchpeer::PeerComparison line("the same rebuild without sorting", "ms", benchpeer::kNoGoal);
    bool flip = false;
    for (auto _ : state) {
        // The sorted rebuild leads on odd iterations and the unsorted one on even, so neither
        // always profits from caches the other has warmed.
        if ((flip = !flip)) {
            line.AddOurs(rebuild(Corvina::ParticleSortType::Desc));
            line.AddPeer(rebuild(Corvina::ParticleSortType::None));
        } else {
            line.AddPeer(rebuild(Corvina::ParticleSortType::None));
            line.AddOurs(rebuild(Corvina::ParticleSortType::Desc));
        }
    }
    // Read from the mesh left by the last rebuild.
    state.counters["vertices"] = static_cast<double>(ui->canvasRenderer()->mesh().vertices.size());
    char note[120];
    std::snprintf(note, sizeof note, "14,000 particles, rotated, 4x4 sheet, sorted by age; goal ours < 2 ms: %s",
                  line.Ours() < 2.0 ? "met" : "not met");
    line.Report(state, note);
}
BENCHMARK(BM_CanvasParticles14000Rebuild)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

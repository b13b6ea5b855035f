// A dice table of five dice: one ComputeMovementPath (billiard throws, overlap
// re-plans) per sample, and one frame of the five dice following their planned paths
// (their per-frame path step and shader matrices). There is no peer on this machine:
// both lines are kept for information.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/PeerComparison.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/TestEngine.h"
#include "platform/math/AnimationCurve.h"
#include "platform/render/Shader.h"
#include "platform/render/Sprite.h"
#include "ui/mesh/DicesCtrller.h"
#include "ui/mesh/ImageDice.h"

namespace {

using Corvina::DicesCtrller;
using Corvina::ImageDice;

// Times the two halves of a dice throw separately: planning the paths and following them. Table
// builds a seeded scene with a controller and its dice; ComputeMovementPath then leaves each die's
// key frames in its movementPath. The first benchmark repeats that planning, while the second
// plans once, starts every die with Roll and times their Update calls. That order matters, since
// the dice need planned paths before they roll.
constexpr int kDice = 5;

struct Table {
    engine::TestEngine engine;
    DicesCtrller* ctl = nullptr;
    std::vector<ImageDice*> dice;

    Table() {
        // A fixed seed gives every Table the same sequence of random numbers, so separate runs can
        // be compared.
        engine::Random::InitState(7);
        auto* canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
        engine::GameObject* t = engine::CreateUIObject("Dices", canvas->gameObject());
        auto* rt = engine::RectTransform::Ensure(t);
        rt->set_sizeDelta({1000, 600});
        // With the pivot in the corner, local positions count from the table's lower left, and the
        // playing area spans 0 to 1000 by 0 to 600.
        rt->set_pivot({0, 0});
        ctl = t->AddComponent<DicesCtrller>();
        ctl->m_LaunchAngleRange = {0.2f, 1.3f};
        ctl->m_LaunchPathRange = {600, 1400};
        ctl->m_AdditionalDist = 10;
        auto mesh = std::make_shared<engine::Mesh>();
        // One triangle with a normal and a uv for each of its three vertices; these lists must
        // stay equal in length. The bounds are computed once the vertices are in place.
        mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 1}};
        mesh->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        mesh->uvs[0] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 1, 0, 0}};
        mesh->triangles = {0, 1, 2};
        mesh->RecalculateBounds();
        engine::Sprite::Desc sd;
        sd.texture = std::make_shared<engine::Texture2D>(8, 8);
        sd.rect = engine::Rect(0, 0, 8, 8);
        auto sprite = engine::Sprite::Create(std::move(sd));
        for (int i = 0; i < kDice; ++i) {
            engine::GameObject* go = engine::CreateUIObject("die", t);
            auto* drt = engine::RectTransform::Ensure(go);
            drt->set_sizeDelta({60, 60});
            // The dice start at x = 100, 250, 400, 550 and 700. Being 60 wide, they begin 90
            // apart, with no overlap.
            drt->localPosition = {100.0f + 150.0f * static_cast<float>(i), 100, 0};
            auto* d = go->AddComponent<ImageDice>();
            // Each die has its own material, so values set on one do not reach the others; mesh
            // and sprite are shared.
            d->set_material(std::make_shared<engine::Material>(engine::Shader::Create("Custom/UI/Dice")));
            d->m_Mesh = mesh;
            d->set_sprite(sprite);
            d->m_PathAnimationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
            dice.push_back(d);
        }
        // One canvas update and one engine frame go by before a benchmark touches the dice.
        engine::Canvas::ForceUpdateCanvases();
        engine.Frames(1);
    }
};

void BM_DicePathPlanFiveDice(benchmark::State& state) {
    Table table;
    benchpeer::PeerComparison line("none (no peer on this machine)", "us/plan", benchpeer::kNoGoal);
    size_t keyFrames = 0;
    for (auto _ : state) {
        line.AddOurs(benchpeer::SecondsPerRun([&] { table.ctl->ComputeMovementPath(); }) * 1e6);
        // Reset on every pass, so the counter reports the key frames of the last plan, not a sum
        // over all of them.
        keyFrames = 0;
        for (ImageDice* d : table.dice) keyFrames += d->movementPath.size();
    }
    state.counters["dice"] = kDice;
    state.counters["keyFrames"] = static_cast<double>(keyFrames);
    line.Report(state, "launch 600..1400 across 1000 x 600, overlap re-plans on");
}
BENCHMARK(BM_DicePathPlanFiveDice)->Unit(benchmark::kMicrosecond);

void BM_DiceFrameFiveDiceOnTheirPaths(benchmark::State& state) {
    Table table;
    table.ctl->ComputeMovementPath();
    // Sibling indices 0 to 4 give the dice the values 1 to 5; the modulo keeps the value within 1
    // to 6 if more dice are added.
    for (ImageDice* d : table.dice) d->Roll(1 + static_cast<int>(d->transform()->GetSiblingIndex() % 6), 1000);
    benchpeer::PeerComparison line("none (no peer on this machine)", "us/frame", benchpeer::kNoGoal);
    for (auto _ : state) {
        // Update is called by hand so that the clock covers just the five calls. The engine's own
        // frame follows outside the timing.
        line.AddOurs(benchpeer::SecondsPerRun([&] { for (ImageDice* d : table.dice) d->Update(); }) * 1e6);
        table.engine.Frames(1);
    }
    state.counters["dice"] = kDice;
    line.Report(state, "path step, canvas matrices and _ModifiedMatrix of each die; the frame loop itself not timed");
}
BENCHMARK(BM_DiceFrameFiveDiceOnTheirPaths)->Unit(benchmark::kMicrosecond);

}  // namespace

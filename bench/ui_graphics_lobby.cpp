// A synthetic lobby screen of 400 custom graphics (200 sliced, 100 simple, 40
// radial fills, 40 shapes, 20 tiled), every one rebuilt once per sample, against
// the same count of the canvas system's stock images. The goals are under 0.5 ms
// and no heap allocation once the lists have grown: this binary counts every
// operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/PeerComparison.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/render/Sprite.h"
#include "ui/graphics/ImageShaderAnim.h"
#include "ui/graphics/ImageShape.h"

namespace {

using Corvina::FillMethod;
using Corvina::ImageShaderAnim;
using Corvina::ImageShape;
using Corvina::ImageType;
using Corvina::SpriteGraphicBase;

// Measures how long one canvas update takes when 400 graphics need new meshes. Lobby and
// StockScreen hang their graphics under the same canvas root, so the Lobby must be built first and
// outlive the other. A sample marks one screen's graphics dirty, then times PerformUpdate alone;
// the two screens swap order on every iteration. Both are updated in turn before the loop, so
// growth of the lists stays out of the allocation count, which covers our side only.
std::shared_ptr<engine::Sprite> MakeSprite(int size, engine::Vector4 border, bool packed) {
    engine::Sprite::Desc d;
    d.texture = std::make_shared<engine::Texture2D>(size, size);
    d.rect = engine::Rect(0, 0, static_cast<float>(size), static_cast<float>(size));
    d.border = border;
    d.packed = packed;
    return engine::Sprite::Create(std::move(d));
}

struct Lobby {
    // Declared first so that it is running before the constructor body creates objects, and is
    // torn down after the other members.
    engine::TestEngine engine;
    engine::GameObject* root = nullptr;
    // Borrowed pointers, held by the common base so that MarkAll can treat both graphic classes
    // alike.
    std::vector<SpriteGraphicBase*> graphics;

    Lobby() {
        root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::Canvas>();
        auto panel = MakeSprite(64, {20, 20, 20, 20}, true);
        auto icon = MakeSprite(64, {}, true);
        // The one sprite made with packed off; the icons use it as their m_TexAnim beside a packed
        // main sprite.
        auto sheet = MakeSprite(32, {}, false);
        auto tile = MakeSprite(64, {8, 8, 8, 8}, true);
        Corvina::UIMeshData octagon;
        // Corners lie on a circle of radius 0.5 around (0.5, 0.5), so they stay within the unit
        // square and can serve as uvs unchanged. The step is an eighth of a turn in radians: i = 0
        // gives (1, 0.5) and i = 2 gives about (0.5, 1).
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 0.785398f;
            octagon.vertices.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
            octagon.uvs.push_back(octagon.vertices.back());
        }
        // A fan around corner 0, from (0, 1, 2) to (0, 6, 7): six triangles, 18 indices. This
        // works because the outline is convex.
        for (int i = 1; i < 7; ++i) octagon.triangles.insert(octagon.triangles.end(), {0, i, i + 1});

        // Records the graphic for MarkAll and hands back its concrete type, so that the caller can
        // still reach setters the base may not have.
        auto add = [&](auto* g, float w, float h) {
            engine::RectTransform::Ensure(g->gameObject())->set_sizeDelta({w, h});
            graphics.push_back(g);
            return g;
        };
        auto ui = [&](const char* name) { return engine::CreateUIObject(name, root); };
        // A border of 20 on each side of the 64-pixel sprite leaves a 24 x 24 middle to stretch.
        for (int i = 0; i < 200; ++i) {
            auto* g = add(ui("panel")->AddComponent<ImageShaderAnim>(), 180, 90);
            g->set_sprite(panel);
            g->set_type(ImageType::Sliced);
        }
        for (int i = 0; i < 100; ++i) {
            auto* g = add(ui("icon")->AddComponent<ImageShaderAnim>(), 64, 64);
            g->set_sprite(icon);
            g->m_TexAnim = sheet;
        }
        for (int i = 0; i < 40; ++i) {
            auto* g = add(ui("timer")->AddComponent<ImageShaderAnim>(), 96, 96);
            g->set_sprite(icon);
            g->set_type(ImageType::Filled);
            g->set_fillMethod(FillMethod::Radial360);
            // A partial fill, 216 of 360 degrees, so the radial cut has to be worked out instead
            // of drawing a full quad.
            g->set_fillAmount(0.6f);
        }
        for (int i = 0; i < 40; ++i) {
            auto* g = add(ui("badge")->AddComponent<ImageShape>(), 80, 80);
            g->set_sprite(icon);
            g->set_meshData(octagon);
        }
        // Unlike the badges, these shapes get no mesh data. The tile sprite's borders of 8 leave a
        // 48 x 48 middle.
        for (int i = 0; i < 20; ++i) {
            auto* g = add(ui("strip")->AddComponent<ImageShape>(), 320, 64);
            g->set_sprite(tile);
            g->set_type(ImageType::Tiled);
        }
        RebuildAll();  // the lists grow to their size once
    }
    // Separate from the update so that a benchmark can mark first and start its clock afterwards.
    void MarkAll() {
        for (SpriteGraphicBase* g : graphics) g->SetVerticesDirty();
    }
    void RebuildAll() {
        MarkAll();
        engine::ui::CanvasUpdateRegistry::PerformUpdate();
    }
};

// The same screen drawn with the canvas system's stock image: 400 simple sprite quads.
struct StockScreen {
    std::vector<engine::ui::Image*> images;
    // Takes the Lobby's root, so both screens share one canvas. Its 400 images match the Lobby's
    // 200 + 100 + 40 + 40 + 20.
    explicit StockScreen(engine::GameObject* root) {
        auto icon = MakeSprite(64, {}, true);
        for (int i = 0; i < 400; ++i) {
            auto* img = engine::CreateUIObject("stock", root)->AddComponent<engine::ui::Image>();
            engine::RectTransform::Ensure(img->gameObject())->set_sizeDelta({64, 64});
            img->set_sprite(icon);
            images.push_back(img);
        }
        engine::ui::CanvasUpdateRegistry::PerformUpdate();
    }
    void MarkAll() {
        for (auto* g : images) g->SetVerticesDirty();
    }
};

// Uses the steady clock, which never jumps back, and returns a double so that fractions of a
// millisecond survive. The call through std::function is part of the measured time.
double Milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_LobbyRebuild400Graphics(benchmark::State& state) {
    Lobby lobby;
    StockScreen stock(lobby.root);
    benchpeer::PeerComparison line("stock Image, 400 simple quads", "ms", benchpeer::kNoGoal);
    long allocs = 0, rebuilds = 0;
    bool flip = false;
    // Marking comes before the first reading and AddOurs after the second, so the count holds only
    // what happens around the timed update.
    auto ours = [&] {
        lobby.MarkAll();
        const long before = benchalloc::Count();
        const double ms = Milliseconds([] { engine::ui::CanvasUpdateRegistry::PerformUpdate(); });
        allocs += benchalloc::Count() - before;
        line.AddOurs(ms);
        ++rebuilds;
    };
    auto peer = [&] {
        stock.MarkAll();
        line.AddPeer(Milliseconds([] { engine::ui::CanvasUpdateRegistry::PerformUpdate(); }));
    };
    // Once more each, so every list has met the other screen's sizes too.
    lobby.RebuildAll();
    stock.MarkAll();
    engine::ui::CanvasUpdateRegistry::PerformUpdate();
    for (auto _ : state) {
        // The first iteration runs ours first, the next the peer, and so on: over 400 iterations
        // each side leads 200 times, which evens out effects of going second.
        if ((flip = !flip)) ours(), peer();
        else peer(), ours();
    }
    // The note rounds to whole numbers: 100 allocations over 400 rebuilds would print as 0, while
    // the counter shows 0.25.
    const double perRebuild = static_cast<double>(allocs) / static_cast<double>(rebuilds);
    state.counters["allocs_per_rebuild"] = perRebuild;
    state.counters["graphics"] = static_cast<double>(lobby.graphics.size());
    char note[160];
    std::snprintf(note, sizeof note, "goal ours < 0.5 ms: %s; heap allocations per rebuild: %.0f (goal 0)",
                  line.Ours() < 0.5 ? "met" : "not met", perRebuild);
    line.Report(state, note);
}
BENCHMARK(BM_LobbyRebuild400Graphics)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace

// StyledTextB: an 8-digit coin counter set from Lua through SetCText_NOGC every
// frame (ns per call, against setting the text property, which makes a host
// string; goal: no heap allocation per call once the buffer has grown, counted
// here through operator new), and 100 styled texts of 20 glyphs rebuilt (us,
// against the same texts without their packed style).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/PeerComparison.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/render/RegisterLua.h"
#include "platform/sdftext/RegisterLua.h"
#include "platform/text/RegisterLua.h"
#include "ui/text/RegisterLua.h"
#include "ui/text/StyledTextB.h"

namespace {

using engine::sdftext::SdfFontAsset;
using engine::sdftext::SdfText;

// Times two kinds of text work on a live canvas: handing a label a new string from Lua, and
// rebuilding the glyph meshes of many texts. Both benchmarks build a Screen, fill it through Add,
// do one untimed warm-up, and pass an "ours" and a "peer" lambda to InTurn. The allocation counter
// is read around our side only, so the peer's allocations never enter the reported figure. Canvas
// updates are timed in the second benchmark but kept outside the timing in the first.
constexpr int kCallsPerSample = 1000;

// Members are built in the order they are declared, so the engine exists before the canvas object
// and the font are made, and it is destroyed last. Keep it first.
struct Screen {
    engine::TestEngine engine;
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    std::shared_ptr<SdfFontAsset> font =
        SdfFontAsset::Create(engine::Font::FromFile(engine::Font::kDefaultFontPath, nullptr), 48);
    Screen() { root->AddComponent<engine::Canvas>(); }
    // T needs set_font and set_text. Every text shares the one font, and the returned pointer is
    // borrowed: Screen keeps no list of what it added.
    template <class T>
    T* Add(const std::string& text) {
        engine::GameObject* go = engine::CreateUIObject("t", root);
        engine::RectTransform::Ensure(go)->set_sizeDelta({600, 60});
        auto* t = go->AddComponent<T>();
        t->set_font(font);
        t->set_text(text);
        return t;
    }
};

// The Lua registry is process-wide while a benchmark function can run more than once, so the flag
// keeps the registrations to a single pass. Call this before creating an environment.
void Expose() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = lua::Registry::Get();
    lua::RegisterEngineLua(r);
    engine::RegisterRenderLua(r);
    engine::RegisterTextLua(r);
    engine::RegisterCanvasLua(r);
    engine::sdftext::RegisterSdfTextLua(r);
    Corvina::RegisterUiTextLua(r);
}

void BM_SetCTextNoGCFromLua(benchmark::State& state) {
    Expose();
    Screen screen;
    auto* label = screen.Add<Corvina::StyledTextB>("00000000");
    auto env = lua::Env::Create();
    env->Globals().Set("label", static_cast<engine::Object*>(label));
    // The strings are formatted ahead of the timed loops, so string.format costs neither side
    // anything. They run from 12345679 to 12346678: always eight digits, and each differs from the
    // one before.
    env->DoChunk(R"(
        counters = {}
        for i = 1, )" + std::to_string(kCallsPerSample) + R"( do counters[i] = string.format("%08d", 12345678 + i) end
        function ours() for i = 1, #counters do label:SetCText_NOGC(counters[i]) end end
        function peer() for i = 1, #counters do label.text = counters[i] end end
    )", "bench", lua::Table());
    lua::Function ours = env->Globals().GetFunction("ours"), peer = env->Globals().GetFunction("peer");
    ours.Call();  // the buffer has grown
    engine::ui::CanvasUpdateRegistry::PerformUpdate();
    benchpeer::PeerComparison line("label.text = s from Lua (a host string per call)", "ns/call", 1.0);
    long allocs = 0, calls = 0;
    benchpeer::InTurn(
        state,
        [&] {
            // The two readings enclose the Lua run and AddOurs itself, but not the canvas update
            // after them. One sample is 1000 calls, so a run of 0.0002 s is recorded as 200 ns per
            // call.
            const long before = benchalloc::Count();
            line.AddOurs(benchpeer::SecondsPerRun([&] { ours.Call(); }) * 1e9 / kCallsPerSample);
            allocs += benchalloc::Count() - before;
            calls += kCallsPerSample;
            engine::ui::CanvasUpdateRegistry::PerformUpdate();  // the frame's rebuild
        },
        [&] {
            line.AddPeer(benchpeer::SecondsPerRun([&] { peer.Call(); }) * 1e9 / kCallsPerSample);
            // Flushing here as well leaves no pending rebuild of the label for the other side's
            // turn.
            engine::ui::CanvasUpdateRegistry::PerformUpdate();
        });
    // The note rounds to three decimals: 50 allocations in 200,000 calls are 0.00025 and print as
    // 0.000, while the counter keeps the full value.
    const double perCall = static_cast<double>(allocs) / static_cast<double>(calls);
    state.counters["allocs_per_call"] = perCall;
    char note[120];
    std::snprintf(note, sizeof note, "heap allocations per call: %.3f (goal 0)", perCall);
    line.Report(state, note);
    // Both handles refer to functions inside the environment, so they are emptied before it is
    // disposed.
    ours = {};
    peer = {};
    env->Dispose();
}
BENCHMARK(BM_SetCTextNoGCFromLua)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_Rebuild100StyledTexts(benchmark::State& state) {
    Screen screen;
    std::vector<Corvina::StyledTextB*> styled;
    std::vector<SdfText*> plain;
    for (int i = 0; i < 100; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "Jackpot %04d coins!!", i);  // 20 glyphs
        styled.push_back(screen.Add<Corvina::StyledTextB>(text));
        plain.push_back(screen.Add<SdfText>(text));
    }
    // Builds all 200 texts once, which keeps their first-time growth out of the samples.
    engine::ui::CanvasUpdateRegistry::PerformUpdate();
    benchpeer::PeerComparison line("the same texts without packed styles", "us", 1.25);
    long allocs = 0, rebuilds = 0;
    // Generic because the two vectors hold different types. Marking the texts dirty is not timed,
    // but our allocation count, read around the whole call, does include it.
    auto rebuild = [&](auto& texts) {
        for (auto* t : texts) t->SetVerticesDirty();
        return benchpeer::SecondsPerRun([] { engine::ui::CanvasUpdateRegistry::PerformUpdate(); }) * 1e6;
    };
    benchpeer::InTurn(
        state,
        [&] {
            const long before = benchalloc::Count();
            line.AddOurs(rebuild(styled));
            allocs += benchalloc::Count() - before;
            ++rebuilds;
        },
        [&] { line.AddPeer(rebuild(plain)); });
    const double perRebuild = static_cast<double>(allocs) / static_cast<double>(rebuilds);
    state.counters["allocs_per_rebuild"] = perRebuild;
    char note[120];
    std::snprintf(note, sizeof note, "100 texts of 20 glyphs; heap allocations per rebuild: %.0f", perRebuild);
    line.Report(state, note);
}
BENCHMARK(BM_Rebuild100StyledTexts)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

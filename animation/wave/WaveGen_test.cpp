/*
 * Checks the wave patterns, the playing state, the image cell and the Lua and prefab bindings. The
 * pattern tests keep the generator hidden, set PassedTime by hand and compare what each recording
 * cell was last told, so no frame timing enters into them. The visibility and time tests show the
 * generator and run engine frames instead. The last test builds a generator from prefab text and
 * drives it from a script.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "animation/wave/LoopWaveGen.h"
#include "animation/wave/PingPongWaveGen.h"
#include "animation/wave/StretchWaveGen.h"
#include "animation/wave/WaveImage.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/core/Time.h"
#include "animation/wave/RegisterLua.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/render/RegisterLua.h"

namespace Corvina {
namespace {

using engine::GameObject;

// Lies outside 0 … 1, so a dark cell can't be mistaken for one lit to progress 0.
constexpr float kDark = -1;

// Remembers what it was told last: a progress, or kDark.
class RecordingCell : public WaveCell {
public:
    // Differs from kDark, so a cell that a generator forgot to update fails a sample that expects
    // darkness.
    float value = -2;  // never told
    void UpdatePercent(float percent) override { value = percent; }
    void Quiet() override { value = kDark; }
};

// The engine is the first member because members are built in declaration order and the canvas
// object below needs it; it is also destroyed last.
struct WaveGenTest : ::testing::Test {
    engine::TestEngine engine;
    GameObject* canvasObject = GameObject::Create("Canvas");
    engine::Canvas* canvas = canvasObject->AddComponent<engine::Canvas>();
    WaveGenTest() { engine.Frames(1, 0.0); }  // the first frame has no elapsed time

    // A generator of type G on a hidden object with n recording cells (none at the
    // indices in gaps), shown once set up by the caller.
    template <class G>
    G* Make(int n, std::vector<int> gaps = {}) {
        auto* go = GameObject::Create("chaser", canvasObject);
        // Deactivated before the generator is added, so the wave doesn't start while its settings
        // are still being filled in.
        go->SetActive(false);
        auto* gen = go->AddComponent<G>();
        for (int i = 0; i < n; ++i) {
            if (std::find(gaps.begin(), gaps.end(), i) != gaps.end()) {
                // An empty handle still takes up its index, so the cells after a gap keep their
                // distance from the start of the row.
                gen->Cells.emplace_back();
                continue;
            }
            auto* cell = GameObject::Create("lamp" + std::to_string(i), go)->AddComponent<RecordingCell>();
            gen->Cells.emplace_back(cell);
        }
        return gen;
    }
    static std::vector<float> Values(const BaseWaveGen& g) {
        std::vector<float> out;
        // The cast holds only for rows built by Make, whose cells are RecordingCells. Empty
        // entries are reported as -2.
        for (auto& h : g.Cells) out.push_back(h ? static_cast<RecordingCell*>(h.get())->value : -2);
        return out;
    }
};

struct Sample {
    float passed;
    std::vector<float> cells;  // progress, kDark, or -2 for an empty entry
};

// Calls UpdatePercent() without a time step, which skips the playing check and so works on a
// hidden generator. Samples may go back in time, since the patterns depend on PassedTime and the
// settings alone. Settings changed between two calls stay in force for the later one.
void ExpectSamples(BaseWaveGen& gen, const std::vector<Sample>& samples) {
    for (const auto& s : samples) {
        SCOPED_TRACE("at " + std::to_string(s.passed) + " s");
        gen.PassedTime = s.passed;
        gen.UpdatePercent();
        const auto got = WaveGenTest::Values(gen);
        // Guards the indexing below: on a mismatch ASSERT_EQ leaves this function, though not the
        // calling test.
        ASSERT_EQ(got.size(), s.cells.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], s.cells[i], 1e-4) << "cell " << i;
    }
}

// With StartIndex 2 the outer cells are two steps away and lag by 0.2 s. At 0.15 s the start cell
// is at 0.15 / 0.5 = 0.3 and its neighbours at 0.05 / 0.5 = 0.1. At 0.55 s the start cell has
// wrapped to 0.05 / 0.5 = 0.1, while its neighbours are still at 0.45 / 0.5 = 0.9.
TEST_F(WaveGenTest, LoopWaveSpreadsBothWaysFromItsStartCellAndRepeats) {
    auto* gen = Make<LoopWaveGen>(5);
    gen->StartIndex = 2;
    gen->CellInterval = 0.1f;
    gen->Duration = 0.5f;
    const float D = kDark;
    ExpectSamples(*gen, {
        {0.05f, {D, D, 0.1f, D, D}},           // the start cell lights at once
        {0.15f, {D, 0.1f, 0.3f, 0.1f, D}},     // its neighbours 0.1 s later
        {0.25f, {0.1f, 0.3f, 0.5f, 0.3f, 0.1f}},
        {0.55f, {0.7f, 0.9f, 0.1f, 0.9f, 0.7f}},  // the start cell's second cycle
    });
    // At 0.62 s the start cell and its neighbours, at 0.62 and 0.52 s of their own time, are past
    // the 0.5 s of light; the outer cells, at 0.42 s, show 0.84.
    gen->LoopDelay = 0.25f;  // a period of 0.75 s
    ExpectSamples(*gen, {
        {0.62f, {0.84f, D, D, D, 0.84f}},  // the start cell and its neighbours rest
        {0.8f, {D, D, 0.1f, D, D}},
    });
    // The limit applies to each cell's own time, so the outer cells go on until 0.2 + 0.5 = 0.7 s,
    // after the start cell has finished.
    gen->Loop = 1;
    ExpectSamples(*gen, {
        {0.65f, {0.9f, D, D, D, 0.9f}},  // the outer cells finish their one cycle
        {0.8f, {D, D, D, D, D}},
        {5.0f, {D, D, D, D, D}},
    });
    // Shifts the whole pattern: 1.05 s now looks like 0.05 s did, and 0.5 s falls before the
    // start.
    gen->Delay = 1;
    ExpectSamples(*gen, {{1.05f, {D, D, 0.1f, D, D}}, {0.5f, {D, D, D, D, D}}});
}

// On a forward pass, at 0.45 s, cell 1 is 0.45 - 0.2 = 0.25 s into its 0.3 s and cell 2 is 0.05 s
// in, while cell 0 has gone dark because the band's tail is already at 0.15.
TEST_F(WaveGenTest, PingPongBandRunsAlongTheRowAndBack) {
    auto* gen = Make<PingPongWaveGen>(4);
    gen->CellInterval = 0.2f;
    gen->Duration = 0.3f;
    const float D = kDark;
    // A pass is 0.3 + 0 + 0.6 = 0.9 s.
    ExpectSamples(*gen, {
        {0.1f, {1 / 3.0f, D, D, D}},
        {0.45f, {D, 0.25f / 0.3f, 0.05f / 0.3f, D}},
        {0.85f, {D, D, D, 0.25f / 0.3f}},
        {1.0f, {D, D, D, 1 / 3.0f}},  // the second pass starts at the last cell
        {1.45f, {D, 0.5f, D, D}},
        {1.75f, {0.25f / 0.3f, D, D, D}},
        {1.9f, {1 / 3.0f, D, D, D}},  // third pass: forward again
    });
    gen->ReplayDelay = 0.5f;  // a pass of 1.4 s, dark once the band has left the row
    ExpectSamples(*gen, {{1.0f, {D, D, D, D}}, {1.5f, {D, D, D, 1 / 3.0f}}});
    // Loop counts single passes here, so 1 means no way back and 1.5 s, in the second pass, is
    // dark.
    gen->Loop = 1;
    ExpectSamples(*gen, {{0.1f, {1 / 3.0f, D, D, D}}, {1.5f, {D, D, D, D}}});
    // At exactly Delay the row is still dark, as the comparison includes equality.
    gen->Delay = 2;
    ExpectSamples(*gen, {{2.0f, {D, D, D, D}}, {2.1f, {1 / 3.0f, D, D, D}}});
}

// The lit edge reaches d seconds along the row. At 0.15 s d is 0.15, so cell 0 is at 0.15 / 0.2 =
// 0.75 and cell 1 at 0.05 / 0.2 = 0.25. At 1.0 s the row is emptying with d = 0.3, which leaves
// the last cell, at 0.2, on 0.1 / 0.2 = 0.5.
TEST_F(WaveGenTest, StretchFillsHoldsEmptiesAndPauses) {
    auto* gen = Make<StretchWaveGen>(3);
    gen->CellInterval = 0.1f;
    gen->Duration = 0.2f;
    gen->BackDelay = 0.5f;
    gen->LoopDelay = 1;
    const float D = kDark;
    // Full at 0.4 s, held until 0.9 s, empty by 1.3 s, dark for 1 s; a cycle of 2.3 s.
    ExpectSamples(*gen, {
        {0.15f, {0.75f, 0.25f, D}},
        {0.45f, {1, 1, 1}},
        {0.85f, {1, 1, 1}},
        {1.0f, {1, 1, 0.5f}},
        {1.15f, {0.75f, 0.25f, D}},
        {1.35f, {D, D, D}},
        {2.25f, {D, D, D}},
        {2.45f, {0.75f, 0.25f, D}},  // the next cycle
    });
    // At 2.45 s the offset time is 3.45 s, in the second cycle of 2.3 s, which the limit now cuts
    // off.
    gen->Loop = 1;
    ExpectSamples(*gen, {{1.15f, {0.75f, 0.25f, D}}, {2.45f, {D, D, D}}});
}

TEST_F(WaveGenTest, EmptyEntriesAreSkippedAndTheOthersKeepTheirTiming) {
    const float D = kDark, E = -2;
    // Cell 0 still counts as two steps from the start although cell 1 is empty: (0.25 - 0.2) / 0.5
    // = 0.1.
    auto* loop = Make<LoopWaveGen>(5, {1, 3});
    loop->StartIndex = 2;
    loop->CellInterval = 0.1f;
    loop->Duration = 0.5f;
    ExpectSamples(*loop, {{0.25f, {0.1f, E, 0.5f, E, 0.1f}}});
    auto* stretch = Make<StretchWaveGen>(3, {0});
    stretch->CellInterval = 0.1f;
    stretch->Duration = 0.2f;
    ExpectSamples(*stretch, {{0.15f, {E, 0.25f, D}}});
    auto* pingPong = Make<PingPongWaveGen>(3, {0, 1, 2});
    ExpectSamples(*pingPong, {{0.5f, {E, E, E}}});
}

// Covers a zero, an infinite and a NaN period. The cells start at -2, so expecting kDark proves
// that they were actually told to go dark rather than left alone.
TEST_F(WaveGenTest, SettingsWithoutAUsablePeriodLeaveTheRowDark) {
    const float D = kDark;
    auto* loop = Make<LoopWaveGen>(2);
    loop->Duration = -1;
    loop->LoopDelay = 1;  // a period of 0
    ExpectSamples(*loop, {{0.5f, {D, D}}});
    auto* stretch = Make<StretchWaveGen>(2);
    stretch->Duration = std::numeric_limits<float>::infinity();
    ExpectSamples(*stretch, {{0.5f, {D, D}}});
    auto* pingPong = Make<PingPongWaveGen>(2);
    pingPong->CellInterval = std::numeric_limits<float>::quiet_NaN();
    ExpectSamples(*pingPong, {{0.5f, {D, D}}});
}

// Each change of visibility is checked before a frame runs, so the callbacks have to act at once
// and not on the next tick.
TEST_F(WaveGenTest, PlaysWhileVisibleAndRestartsWhenShownAgain) {
    auto* gen = Make<LoopWaveGen>(1);
    gen->Duration = 0.5f;
    EXPECT_FALSE(gen->playing());
    gen->gameObject()->SetActive(true);
    EXPECT_TRUE(gen->playing());
    EXPECT_EQ(Values(*gen), (std::vector<float>{kDark}));
    engine.Frames(3, 0.1);
    EXPECT_NEAR(gen->PassedTime, 0.3f, 1e-6);
    // Three frames of 0.1 s out of a Duration of 0.5 s.
    EXPECT_NEAR(Values(*gen)[0], 0.6f, 1e-5);

    // A canvas above switched off hides it: time reset, cells dark.
    canvas->set_enabled(false);
    EXPECT_FALSE(gen->playing());
    EXPECT_EQ(gen->PassedTime, 0.0f);
    EXPECT_EQ(Values(*gen), (std::vector<float>{kDark}));
    // The generator's object is still active here, so it is the cleared playing flag that keeps
    // the time at 0.
    engine.Frames(2, 0.1);
    EXPECT_EQ(gen->PassedTime, 0.0f);
    canvas->set_enabled(true);
    EXPECT_TRUE(gen->playing());
    engine.Frames(1, 0.1);
    EXPECT_NEAR(Values(*gen)[0], 0.2f, 1e-5);  // from the beginning

    gen->set_enabled(false);
    EXPECT_FALSE(gen->playing());
    gen->set_enabled(true);
    EXPECT_TRUE(gen->playing());
    EXPECT_EQ(gen->PassedTime, 0.0f);

    // Moved under an object with a disabled canvas.
    auto* hidden = GameObject::Create("hidden");
    hidden->AddComponent<engine::Canvas>()->set_enabled(false);
    // The generator itself stays active and enabled; what hides it is the disabled canvas on its
    // new parent.
    gen->gameObject()->SetParent(hidden);
    EXPECT_FALSE(gen->playing());
}

TEST_F(WaveGenTest, TimeSourceAndZeroDuration) {
    auto* gen = Make<LoopWaveGen>(1);
    gen->Duration = 0.5f;
    gen->ScaledTime = false;
    gen->gameObject()->SetActive(true);
    // Scaled time now stands still, which tells the two time sources apart: the first two frames
    // count in full, the next two, with ScaledTime on, add nothing.
    engine::Time::set_timeScale(0);
    engine.Frames(2, 0.1);
    EXPECT_NEAR(gen->PassedTime, 0.2f, 1e-6);  // real time goes on
    gen->ScaledTime = true;
    engine.Frames(2, 0.1);
    EXPECT_NEAR(gen->PassedTime, 0.2f, 1e-6);
    engine::Time::set_timeScale(1);
    gen->Duration = 0;  // never plays
    // The generator is still playing, so the zero Duration alone makes this call drop the 1 s
    // step.
    gen->UpdatePercent(1.0f);
    EXPECT_NEAR(gen->PassedTime, 0.2f, 1e-6);
    EXPECT_FALSE(gen->IsShouldPlay());
}

TEST_F(WaveGenTest, WaveImageTintsItsImageThroughCurveAndGradient) {
    auto* go = GameObject::Create("lamp", canvasObject);
    go->SetActive(false);
    auto* image = go->AddComponent<engine::ui::Image>();
    auto* cell = go->AddComponent<WaveImage>();
    engine::Gradient g;
    g.SetKeys({{engine::Color(1, 0, 0, 1), 0}, {engine::Color(0, 0, 1, 1), 1}}, {{1, 0}, {1, 1}});
    cell->ColorGradient = g;
    // An input of 0.25 becomes 0.5, halfway from red to blue; 0.9 becomes 1.8, which is held at 1
    // and gives pure blue.
    cell->Curve = engine::AnimationCurve::Linear(0, 0, 1, 2);  // doubles, kept within 0 … 1
    go->SetActive(true);  // takes its own image
    ASSERT_EQ(cell->SrcImage.get(), image);
    cell->UpdatePercent(0.25f);
    EXPECT_NEAR(image->color().r, 0.5f, 1e-5);
    EXPECT_NEAR(image->color().b, 0.5f, 1e-5);
    cell->UpdatePercent(0.9f);
    EXPECT_NEAR(image->color().b, 1.0f, 1e-5);
    cell->Quiet();
    EXPECT_EQ(image->color(), engine::Color(0, 0, 0, 0));
    cell->SrcImage = nullptr;
    cell->UpdatePercent(0.5f);  // without an image nothing happens
}

// The null in Cells checks that a gap survives loading, and StartIndex points at that gap, so both
// lamps lie one step from the start. Lamp2 gives its WaveImage no fields and so runs on the
// defaults.
const char* kChaserPrefab = R"({
  "name": "Chaser", "rectTransform": {"sizeDelta": [100, 20]},
  "components": [{"type": "LoopWaveGen", "id": "gen", "fields": {
    "Duration": 0.5, "Loop": 2, "Delay": 0.25, "LoopDelay": 0.1, "StartIndex": 1, "CellInterval": 0.05,
    "FixedTime": true, "ScaledTime": false, "Curve": {"keys": [[0, 0], [1, 1]]},
    "Cells": [{"ref": "lamp0"}, null, {"ref": "lamp2"}]}}],
  "children": [
    {"name": "Lamp0", "id": "lamp0", "rectTransform": {},
     "components": [{"type": "Engine.UI.Image"}, {"type": "WaveImage", "fields": {
       "ColorGradient": {"colorKeys": [[1, 1, 0, 0], [1, 1, 0, 1]], "alphaKeys": [[1, 0]]}}}]},
    {"name": "Lamp2", "id": "lamp2", "rectTransform": {},
     "components": [{"type": "Engine.UI.Image"}, {"type": "WaveImage"}]}]
})";

TEST_F(WaveGenTest, APrefabBuildsAGeneratorWithItsCellsAndLuaReachesEveryName) {
    // A function-local static runs its initialiser once, which keeps the registration to once per
    // process even if the test is repeated.
    static const bool registered = [] {
        auto& r = lua::Registry::Get();
        lua::RegisterEngineLua(r);
        engine::RegisterRenderLua(r);
        engine::RegisterCanvasLua(r);
        RegisterAnimationWaveLua(r);
        return true;
    }();
    (void)registered;
    auto prefab = engine::PrefabAsset::Load("Assets/UI/chaser.prefab", kChaserPrefab,
                                            [](const std::string&, const lua::ClassInfo&) { return nullptr; });
    auto env = lua::Env::Create();
    GameObject* chaser = prefab->Instantiate(env->L(), canvasObject);
    auto* gen = chaser->GetComponent<LoopWaveGen>();
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(gen->StartIndex, 1);
    EXPECT_TRUE(gen->FixedTime);
    ASSERT_EQ(gen->Cells.size(), 3u);
    EXPECT_FALSE(gen->Cells[1]);
    EXPECT_TRUE(gen->playing());  // shown on an enabled canvas
    // Passed as a base pointer although the script reads StartIndex and LoopDelay, so Lua must
    // find the object's real class.
    env->Globals().Set("gen", static_cast<BaseWaveGen*>(gen));
    // No frame runs during the script, so PassedTime moves only through its own calls. Stopping
    // and starting clears the 0.3 added earlier, which is why the 0.3 step leaves exactly that
    // much in passed. LoopDelay is compared with > 0.09 because 0.1 has no exact float value,
    // unlike 0.5 and 0.25. Cells is indexed from 0, as in C++.
    env->DoChunk(R"(
        assert(gen.Duration == 0.5 and gen.Loop == 2 and gen.Delay == 0.25 and gen.LoopDelay > 0.09)
        assert(gen.StartIndex == 1 and gen.FixedTime and not gen.ScaledTime and gen.playing)
        assert(gen.Cells.Length == 3 and gen.Cells[1] == nil)
        assert(gen:IsShouldPlay())
        gen:AddingPassTimes(0.3)
        gen:UpdatePercent()
        local lamp = gen.Cells[0]
        assert(lamp.SrcImage ~= nil and lamp.Curve ~= nil and lamp.ColorGradient ~= nil)
        gen:StopPlay()
        assert(not gen.playing and gen.PassedTime == 0)
        gen:StartPlay()
        gen:UpdatePercent(0.3)
        passed = gen.PassedTime
        gen.playing = false
        gen:RecheckPlaying()
        assert(gen.playing)
        lamp:UpdatePercent(1)
        lamp:Quiet()
        local pp = gen.gameObject:AddComponent(PingPongWaveGen)
        pp.ReplayDelay = 0.5
        pp:AddingPassTime(0.1)
        local st = gen.gameObject:AddComponent(StretchWaveGen)
        st.BackDelay = 1
        st.LoopDelay = 2
        st:AddingPassTime(0.2)
        assert(pp.ReplayDelay == 0.5 and st.BackDelay == 1 and st.LoopDelay == 2)
    )", "wave_test", lua::Table());
    EXPECT_NEAR(env->Globals().Get<double>("passed"), 0.3, 1e-6);
    // The cell tints its image: dark after Quiet.
    EXPECT_EQ(gen->Cells[0]->gameObject()->GetComponent<engine::ui::Image>()->color(), engine::Color(0, 0, 0, 0));
    // The chaser was instantiated with this env's Lua state, so it is destroyed, and a frame run,
    // before the env is disposed.
    engine::Object::Destroy(chaser);
    engine.Frames(1);
    env->Dispose();
}

}  // namespace
}  // namespace Corvina

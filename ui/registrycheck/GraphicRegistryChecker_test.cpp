/*
 * Checks the registry checker's output line by line against registries prepared to hold destroyed
 * canvases and graphics. Most of the tests fill a registry of their own, destroy some objects, run
 * a checker over it and compare the captured error lines exactly, so order, keys and trailing
 * separators all count. Two tests supply custom type descriptions to reach states such as invalid
 * slots and unreadable stores. The last one goes through Lua and therefore uses the canvas's
 * shared registry and the checker's single instance.
 */
#include "ui/registrycheck/GraphicRegistryChecker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/GraphicRegistry.h"
#include "platform/canvas/GraphicRegistryType.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/render/RegisterLua.h"
#include "ui/registrycheck/RegisterLua.h"

namespace Corvina {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::ui::GraphicRegistry;
using engine::ui::GraphicRegistryType;
using Lines = std::vector<std::string>;

// The engine is declared first, so it is built before the registry and the captured lines and
// outlives them.
struct RegistryCheckTest : ::testing::Test {
    engine::TestEngine engine;
    GraphicRegistry registry;  // prepared by each test; the canvas's own stays apart
    Lines lines;
    // Only error lines are kept, since those are what the checker writes. The destructor must
    // remove the hook because it captures this.
    int hook = engine::Debug::AddHook([this](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error) lines.push_back(text);
    });
    ~RegistryCheckTest() override { engine::Debug::RemoveHook(hook); }

    // Canvases and graphics on objects outside any canvas, so only this test's registry lists them.
    engine::Canvas* NewCanvas() { return GameObject::Create("canvas")->AddComponent<engine::Canvas>(); }
    engine::ui::Image* NewGraphic() { return GameObject::Create("graphic")->AddComponent<engine::ui::Image>(); }
    // Destroys the whole object, then steps one frame so that the destruction has taken effect
    // before a checker looks at the handles.
    void Destroy(engine::Component* c) {
        engine::Object::Destroy(c->gameObject());
        engine.Frames(1);
    }
    // Uses a new checker each time and drops earlier lines, so the result holds this run's output
    // alone.
    Lines Run(const GraphicRegistry* r, const GraphicRegistryType* type = &GraphicRegistryType::Of()) {
        lines.clear();
        GraphicRegistryChecker checker(r, type);
        checker.Log();
        return lines;
    }
};

TEST_F(RegistryCheckTest, ACleanRegistryWritesNothing) {
    auto* c = NewCanvas();
    registry.AddGraphic(c, NewGraphic());
    registry.AddRaycastGraphic(c, NewGraphic());
    registry.AddGraphicToSlots(c, NewGraphic());
    EXPECT_EQ(Run(&registry), Lines{});
}

TEST_F(RegistryCheckTest, DestroyedCanvasesAndGraphicsAreListedByTheirOrdinal) {
    engine::Canvas* canvases[3] = {NewCanvas(), NewCanvas(), NewCanvas()};
    std::vector<engine::ui::Image*> g;
    for (int i = 0; i < 6; ++i) g.push_back(NewGraphic());
    registry.AddGraphic(canvases[0], g[0]);
    registry.AddGraphic(canvases[0], g[1]);
    registry.AddGraphic(canvases[0], g[2]);
    registry.AddGraphic(canvases[1], g[3]);
    registry.AddGraphic(canvases[2], g[4]);
    registry.AddGraphic(canvases[2], g[5]);
    g[1]->set_enabled(false);  // disabled graphics count too
    Destroy(g[0]);
    Destroy(g[1]);
    Destroy(g[5]);
    // Set 0 lost two of its three graphics and set 2 one of its two; set 1 is intact and is left
    // out instead of being listed with a zero.
    EXPECT_EQ(Run(&registry), (Lines{"Graphic Is Null!:0-2   2-1   "}));

    Destroy(canvases[1]);
    // Set 1 lost its canvas while its graphic lives on, so it appears under the canvas key only.
    EXPECT_EQ(Run(&registry), (Lines{"GraphicCanvas Is Null:1   ", "Graphic Is Null!:0-2   2-1   "}));

    // The hit-test store has its own keys.
    GraphicRegistry raycast;
    auto* live = NewCanvas();
    auto* gone = NewCanvas();
    auto* lost = NewGraphic();
    raycast.AddRaycastGraphic(live, NewGraphic());
    raycast.AddRaycastGraphic(gone, lost);
    Destroy(gone);
    Destroy(lost);
    EXPECT_EQ(Run(&raycast), (Lines{"RaycastableGraphicCanvas Is Null:1   ", "RaycastableGraphic Is Null:1-1   "}));
}

TEST_F(RegistryCheckTest, EachRunReportsTheCurrentState) {
    auto* c = NewCanvas();
    auto* a = NewGraphic();
    registry.AddGraphic(c, a);
    registry.AddGraphic(c, NewGraphic());
    Destroy(a);
    GraphicRegistryChecker checker(&registry, &GraphicRegistryType::Of());
    // Logging twice with one checker writes the line twice, but errors() still holds a single
    // finding because each run starts from an empty list.
    checker.Log();
    checker.Log();
    EXPECT_EQ(lines, (Lines{"Graphic Is Null!:0-1   ", "Graphic Is Null!:0-1   "}));
    ASSERT_EQ(checker.errors().size(), 1u);
    EXPECT_EQ(checker.errors()[0].first, "Graphic Is Null!");

    // The set keeps its one living graphic, so the next run finds nothing.
    registry.RemoveGraphic(c, a);  // unregistered, even though destroyed
    lines.clear();
    checker.Log();
    EXPECT_EQ(lines, Lines{});
    EXPECT_TRUE(checker.errors().empty());
}

TEST_F(RegistryCheckTest, SlotStoresReportMapOrdinalsAndSlots) {
    auto* a = NewCanvas();
    auto* b = NewCanvas();
    auto* c = NewCanvas();
    auto* ga = NewGraphic();
    auto* gb = NewGraphic();
    auto* gc = NewGraphic();
    registry.AddGraphicToSlots(a, ga);  // slot 0
    registry.AddGraphicToSlots(b, gb);  // slot 1
    registry.RemoveGraphicFromSlots(a, ga);
    registry.AddGraphicToSlots(c, gc);  // slot 0 again: the most recently freed; map ordinal 1
    Destroy(gc);
    // Set 0 now belongs to c, whose only graphic is gone, hence slot 0 with a count of 1.
    EXPECT_EQ(Run(&registry), (Lines{"Graphic1 Graphic Is Null!:0-1   "}));
    Destroy(c);
    // The same canvas is listed under two numbers: removing a left b at map position 0 and c at
    // position 1, while c's set sits in slot 0.
    EXPECT_EQ(Run(&registry), (Lines{"CanvasIndices Canvas Is Null!:1   ", "Graphic1 Canvas Is Null!:0   ",
                                     "Graphic1 Graphic Is Null!:0-1   "}));

    GraphicRegistry raycast;
    auto* d = NewCanvas();
    auto* gd = NewGraphic();
    raycast.AddRaycastGraphicToSlots(NewCanvas(), NewGraphic());
    raycast.AddRaycastGraphicToSlots(d, gd);
    // A second graphic for the same canvas joins its existing slot, so slot 1 later reports one
    // dead graphic out of two.
    raycast.AddRaycastGraphicToSlots(d, NewGraphic());
    Destroy(gd);
    Destroy(d);
    EXPECT_EQ(Run(&raycast), (Lines{"RaycastableCanvasIndices Canvas Is Null!:1   ", "RaycastableGraphic1 Canvas Is Null!:1   ",
                                    "RaycastableGraphic1 Graphic Is Null!:1-1   "}));
}

TEST_F(RegistryCheckTest, TheSlotArrayGrowsWhenEverySlotIsTaken) {
    std::vector<engine::Canvas*> canvases;
    // The <= adds one canvas more than there are initial slots, so the last one only fits if the
    // array grows.
    for (int i = 0; i <= GraphicRegistry::kInitialSlots; ++i) {
        canvases.push_back(NewCanvas());
        registry.AddGraphicToSlots(canvases.back(), NewGraphic());
    }
    auto* last = NewGraphic();
    registry.AddGraphicToSlots(canvases.back(), last);
    Destroy(last);
    // The last canvas has two graphics in slot 128, the first index past the initial slots, and
    // one of them was destroyed.
    EXPECT_EQ(Run(&registry), (Lines{"Graphic1 Graphic Is Null!:128-1   "}));
}

// Stores the test hands the checker through a type of its own.
GraphicRegistryType::CanvasSets g_sets(2);
// These live at namespace scope because a type's readers are plain function pointers and cannot
// capture anything from a test.
GraphicRegistryType::CanvasSlots g_slots;
const GraphicRegistryType::CanvasSets* TestSets(const GraphicRegistry*) { return &g_sets; }
const GraphicRegistryType::CanvasSlots* TestSlots(const GraphicRegistry*) { return &g_slots; }
const GraphicRegistryType::CanvasSlots* NoSlots(const GraphicRegistry*) { return nullptr; }

TEST_F(RegistryCheckTest, SlotsOutsideTheArrayAreInvalidAndSkipped) {
    // With two sets, slots 5, -1 and 2 lie outside the array and are reported by map positions 0,
    // 1 and 2; the fourth entry points to slot 1 and is valid.
    g_slots = {{NewCanvas(), 5}, {NewCanvas(), -1}, {NewCanvas(), 2}, {NewCanvas(), 1}};
    // Gives the valid entry a living canvas. Set 0 keeps none, which the plain store checks
    // report, but the slot checks do not because no map entry leads to it.
    g_sets[1].canvas = NewCanvas();
    const GraphicRegistryType type("Prepared", {
        {"m_Graphics", {TestSets, nullptr}},
        {"m_RaycastableGraphics", {TestSets, nullptr}},
        {"m_Graphics1", {TestSets, nullptr}},
        {"m_CanvasIndices", {nullptr, TestSlots}},
        {"m_RaycastableGraphics1", {TestSets, nullptr}},
        {"m_RaycastableCanvasIndices", {nullptr, TestSlots}},
    });
    EXPECT_EQ(Run(&registry, &type), (Lines{
        "GraphicCanvas Is Null:0   ",
        "RaycastableGraphicCanvas Is Null:0   ",
        "CanvasIndices Index Is Invalid:0   1   2   ",
        "RaycastableGraphicIndices Index Is Null!:0   1   2   ",
    }));
    // The globals outlive this test and its engine, so they are put back to empty sets without
    // canvases.
    g_slots.clear();
    g_sets = GraphicRegistryType::CanvasSets(2);
}

TEST_F(RegistryCheckTest, StoresThatCannotBeReadAreReportedAndTheOtherChecksGoOn) {
    // Four lines and not six: each slot check stops at its unreadable array before asking for the
    // map.
    EXPECT_EQ(Run(nullptr), (Lines{"m_Graphics Is Null!", "m_RaycastableGraphics Is Null!", "m_Graphics1 Is Null!",
                                   "m_RaycastableGraphics1 Is Null!"}));
    const GraphicRegistryType none("Empty", {});
    EXPECT_EQ(Run(&registry, &none),
              (Lines{"m_Graphics FieidInfo Is Null!", "m_RaycastableGraphics FieldInfo Is Null!",
                     "m_Graphics1 FieldInfo Is Null!", "m_RaycastableGraphics1 FieldInfo Is Null!"}));
    // Arrays without their maps; a field of the wrong kind is not the store looked for.
    const GraphicRegistryType half("Half", {
        {"m_Graphics", {nullptr, TestSlots}},
        {"m_Graphics1", *GraphicRegistryType::Of().GetField("m_Graphics1")},
        {"m_RaycastableGraphics1", *GraphicRegistryType::Of().GetField("m_RaycastableGraphics1")},
        {"m_RaycastableCanvasIndices", {nullptr, NoSlots}},
    });
    // Reaches four different failures: a field with only a slot reader, an absent field, a
    // readable array whose map field is absent, and a map reader that returns null.
    EXPECT_EQ(Run(&registry, &half),
              (Lines{"m_Graphics FieidInfo Is Null!", "m_RaycastableGraphics FieldInfo Is Null!",
                     "m_CanvasIndices FieldInfo Is Null!", "m_RaycastableCanvasIndices Is Null!"}));
}

TEST_F(RegistryCheckTest, LuaRunsTheCheckAndReadsButCannotReplaceItsFields) {
    // A function-local static runs its initialiser once per process, which keeps the registration
    // from repeating if the test is run again.
    static const bool registered = [] {
        auto& r = lua::Registry::Get();
        lua::RegisterEngineLua(r);
        engine::RegisterRenderLua(r);
        engine::RegisterCanvasLua(r);
        RegisterUiRegistryCheckLua(r);
        return true;
    }();
    (void)registered;
    // A canvas graphic destroyed while the registry still lists it (its canvas went first).
    auto* canvas = NewCanvas();
    auto* graphic = GameObject::Create("orphan")->AddComponent<engine::ui::Image>();
    // Uses the canvas's shared registry instead of the fixture's, because that is the one
    // GetInstance checks.
    GraphicRegistry::RegisterGraphicForCanvas(canvas, graphic);
    Destroy(graphic);
    auto env = lua::Env::Create();
    // The first assertion needs a process in which nothing has called GetInstance yet. Each pcall
    // must fail, which shows that assigning to the property raises an error. found is left global
    // so that the C++ side can read it afterwards.
    env->DoChunk(R"(
        assert(GraphicRegistryChecker.s_Instance == nil)
        local checker = GraphicRegistryChecker.GetInstance()
        assert(GraphicRegistryChecker.s_Instance == checker)
        checker:Log()
        local n = 0
        for k, v in pairs(checker.errors) do n = n + 1; found = k .. ":" .. v end
        assert(n == 1)
        assert(checker.graphicRegistry ~= nil and checker.typeInfo ~= nil)
        for _, name in ipairs({"graphicRegistry", "typeInfo", "errors"}) do
            assert(not pcall(function() checker[name] = false end), name)
        end
        assert(not pcall(function() GraphicRegistryChecker.s_Instance = false end))
    )", "registry_check_test", lua::Table());
    EXPECT_EQ(env->Globals().Get<std::string>("found"), "Graphic Is Null!:0-1   ");
    // The shared registry is not part of the fixture, so the dead entry is taken out here to keep
    // it from showing up in later tests.
    GraphicRegistry::UnregisterGraphicForCanvas(canvas, graphic);
    env->Dispose();
}

}  // namespace
}  // namespace Corvina

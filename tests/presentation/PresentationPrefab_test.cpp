// A lobby screen built from a prefab that arrives in a bundle: the event system, the
// sorting group, the aspect fitters, the press helpers, a flyer generator and a
// machine entry, each with its serialized fields; Lua reaches every name and the
// pointer comes from injected input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/RegisterAll.h"
#include "host/content/AssetObjectFactory.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleTestSupport.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/canvas/Canvas.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/events/EventSystem.h"
#include "platform/lua/Env.h"
#include "platform/motion/Tweens.h"
#include "tests/support/LiveAssets.h"
#include "tests/support/PackBundles.h"

namespace {

using engine::testing::BundleScratch;
using engine::testing::WriteBytes;
using engine::testing::ReadBytes;
using engine::events::PointerEventData;

// A lobby screen is packed, loaded and instantiated once per test, then driven as a player would:
// Lua checks the fields and hangs listeners on the components, and C++ injects pointer events and
// steps frames. The listeners count into Lua globals, which the C++ side reads back. The fixture
// sets up in a fixed order, since the event system is part of the prefab and does not exist before
// the screen does. Pointer positions are worked out from the layout in the description, so moving
// an object there means changing the coordinates here.
const char* kBundles = R"({
  "groups": [{"manifest": "other_bundle_info", "assetIndex": "other_asset_info.json", "fileList": "outergame_file_list.json",
    "bundles": [{"name": "lobby", "assets": [{"path": "Assets/UI/Lobby/lobby.prefab", "file": "lobby.prefab"}]}]}]
})";

// Screen 1920 x 1080; the root canvas covers it, so a child at anchored (x, y) sits at (960 + x, 540 + y).
const char* kLobby = R"({
  "name": "Lobby", "rectTransform": {},
  "components": [
    {"type": "Engine.Canvas"}, {"type": "Engine.UI.GraphicRaycaster"},
    {"type": "Engine.EventSystems.EventSystem", "fields": {"m_DragThreshold": 12}},
    {"type": "UISortingOrderController", "fields": {"_startOrder": 100}}],
  "children": [
    {"name": "Popup", "rectTransform": {},
     "components": [{"type": "Engine.Canvas"}, {"type": "UISortingOrderItem", "fields": {"subOrder": 5}}]},
    {"name": "Hold", "id": "hold", "rectTransform": {"sizeDelta": [200, 100], "anchoredPosition": [-500, 0]},
     "components": [{"type": "Engine.UI.Image"},
                    {"type": "LongPressButton", "fields": {"durationThreshold": 0.5, "useUnscaledTime": true,
                                                           "m_Transition": "None"}}]},
    {"name": "Spin", "id": "spin", "rectTransform": {"sizeDelta": [200, 100]},
     "components": [{"type": "Engine.UI.Image"},
                    {"type": "UIButtonAnim", "fields": {"clickScale": 0.5, "targetTrans": {"ref": "spin"}, "m_Transition": 0}}]},
    {"name": "Clicker", "id": "clicker", "rectTransform": {"sizeDelta": [200, 100], "anchoredPosition": [0, 300]},
     "components": [{"type": "Engine.UI.Image"}, {"type": "Engine.UI.Button", "fields": {"m_Transition": "None"}},
                    {"type": "UIButtonClickScale", "fields": {"clickScale": 1.5, "targetTrans": {"ref": "clicker"}}}]},
    {"name": "Machine", "rectTransform": {"sizeDelta": [200, 100], "anchoredPosition": [500, 0]},
     "components": [{"type": "Engine.UI.Image"}, {"type": "MachineSelectEffect"}]},
    {"name": "Fit", "id": "fit", "rectTransform": {"sizeDelta": [100, 100]},
     "components": [{"type": "Corvina.UI.ScaleToParent", "fields": {
        "preferredSize": [960, 540], "Direction": "Auto", "Percent": 1, "MatchMode": "Shrink"}}]},
    {"name": "Resize", "rectTransform": {"sizeDelta": [40, 20]},
     "components": [{"type": "Corvina.UI.ResizeUtility", "fields": {
        "TargetTransform": {"ref": "fit"}, "SrcTransform": {"ref": "hold"}, "Direction": "Width", "Percent": 2}}]},
    {"name": "ByParent", "id": "byParent", "rectTransform": {"sizeDelta": [50, 50]},
     "components": [{"type": "Corvina.UI.ScaleByParent", "fields": {
        "TargetTransform": {"ref": "hold"}, "SrcTransform": {"ref": "byParent"}, "Direction": "Height", "Percent": 1}}]},
    {"name": "Flyers", "rectTransform": {},
     "components": [{"type": "FlyerGenerator", "fields": {
        "controlObjects": [{"ref": "p0"}, {"ref": "p1"}, {"ref": "p2"}],
        "pathRandomOffsets": [[0, 0, 0], [10, 10, 0]],
        "curve": {"keys": [[0, 0], [1, 1]]},
        "flyerCount": 3, "countRandom": 0, "duration": 0.5, "durationRandom": 0.25, "delayRandom": 0.1,
        "rotationRandom": [0, 0, 30]}}],
     "children": [
       {"name": "p0", "id": "p0", "rectTransform": {"anchoredPosition": [0, 0]}},
       {"name": "p1", "id": "p1", "rectTransform": {"anchoredPosition": [50, 80]}},
       {"name": "p2", "id": "p2", "rectTransform": {"anchoredPosition": [100, 0]}}]},
    {"name": "Coin", "active": false, "rectTransform": {"sizeDelta": [20, 20]},
     "components": [{"type": "Engine.UI.Image", "fields": {"m_RaycastTarget": false}}]}
  ]
})";

// Holds what must last for the whole test: the bundle the screen came from and the Lua environment
// whose functions the screen's listeners keep. The environment is disposed of last, in TearDown.
struct PresentationTest : ::testing::Test {
    engine::TestEngine engine;
    BundleScratch src{"presentation-src"}, out{"presentation-out"};
    std::shared_ptr<lua::Env> env;
    std::shared_ptr<engine::AssetBundle> bundle;

    void SetUp() override {
        RegisterAllLua();
        engine::SceneManager::UnloadAll();
        // Tweens are shared by the whole process, so any left running by an earlier test are
        // stopped before frames are stepped here.
        engine::tween::Tweens::KillAll();
        WriteBytes(src / "bundles.json", kBundles);
        WriteBytes(src / "lobby.prefab", kLobby);
        ASSERT_EQ(corvina::testing::PackBundles(CORVINA_PACK_EXE, src, out), 0) << ReadBytes(out / "pack.log");
        bundle = engine::AssetBundle::LoadFromFile(out / "lobby");
        ASSERT_TRUE(bundle);
        Corvina::AssetResolver resolve = corvina::testing::LiveAssetResolver({bundle});
        auto prefab = resolve("Assets/UI/Lobby/lobby.prefab", engine::AssetType::Prefab);
        ASSERT_TRUE(prefab);
        env = lua::Env::Create();
        env->Globals().Set("prefab", prefab.get());
        // The screen is stored in a global because each call to Run is a separate chunk and locals
        // do not carry over.
        Run("lobby = Engine.Object.Instantiate(prefab)");
        // The test reads sizes and scales before it steps any frame of its own, so the layout and
        // the components' first updates have to be done here.
        engine::Canvas::ForceUpdateCanvases();
        engine.Frames(2);
    }
    void TearDown() override {
        // The screen goes first: its listeners hold Lua functions.
        engine::tween::Tweens::KillAll();
        engine::SceneManager::UnloadAll();
        // TearDown also runs when SetUp has failed, possibly before the environment was created.
        if (env) env->Dispose();
    }
    // Runs a piece of Lua against the shared globals. A result meant for C++ must be left in a
    // global and fetched with Global.
    void Run(const std::string& code) { env->DoChunk(code, "presentation", lua::Table()); }
    template <class T>
    T Global(const char* k) { return env->Globals().Get<T>(k); }
    // Asks for the current event system each time instead of keeping a pointer, since it belongs
    // to the screen and goes away with it.
    engine::events::EventSystem* Events() { return engine::events::EventSystem::current(); }
    // Presses and releases at one screen position, then steps a frame so the release takes effect.
    // The hold is made of frames of 0.25 s with one extra: 0.75 gives 3 + 1 = 4 frames, so 1 s
    // passes between press and release. With no hold time, no frame passes between the two.
    void Click(engine::Vector2 at, double held = 0) {
        Events()->InjectPointerDown(PointerEventData::kMouseLeftId, at);
        if (held > 0) engine.Frames(static_cast<int>(held / 0.25) + 1, 0.25);
        Events()->InjectPointerUp(PointerEventData::kMouseLeftId, at);
        engine.Frames(1, 0.25);
    }
};

// One long run over a single screen, whose steps depend on each other: the listeners added by the
// script serve the pointer checks that follow, and the flight started at its end is checked last,
// after the others have used up some time.
TEST_F(PresentationTest, EveryFieldArrivesAndScriptsReachEveryName) {
    // A canvas's sorting order is the group's start plus the item's own: 100 + 5 = 105, then 205
    // once the group starts at 200. Setting subOrder to 1 counts after Refresh and gives 201. Once
    // unregistered, the item stays at 201 while the group moves to 300, and rejoining brings it to
    // 301. The landing callback packs two numbers into one, total times 10 plus landed, so their
    // order can be checked as plain text.
    Run(R"(
        local t = lobby.transform
        local function C(path, cls) return t:Find(path):GetComponent(cls) end
        local group = lobby:GetComponent(UISortingOrderController)
        local item = C("Popup", UISortingOrderItem)
        local popupCanvas = C("Popup", Engine.Canvas)
        assert(group._startOrder == 100 and group.StartOrder == 100 and item.subOrder == 5)
        assert(popupCanvas.sortingOrder == 105 and popupCanvas.sortingLayerName == "UI" and popupCanvas.overrideSorting)
        group.StartOrder = 200
        assert(popupCanvas.sortingOrder == 205)
        item.subOrder = 1
        item:Refresh()
        assert(popupCanvas.sortingOrder == 201)
        group:Unregister(item)
        group.StartOrder = 300
        assert(popupCanvas.sortingOrder == 201)
        item:SetOrderController(group)
        assert(popupCanvas.sortingOrder == 301)
        group:CollectItems()
        group:RegisterItem(item)

        assert(Engine.EventSystems.EventSystem.current.pixelDragThreshold == 12)

        local hold = C("Hold", LongPressButton)
        assert(hold.durationThreshold == 0.5 and hold.useUnscaledTime == true)
        assert(hold.transition == Engine.UI.Selectable.Transition.None)
        longPresses, holdClicks = 0, 0
        hold.onLongPress:AddListener(function() longPresses = longPresses + 1 end)
        hold.onClick:AddListener(function() holdClicks = holdClicks + 1 end)

        local spin = C("Spin", UIButtonAnim)
        assert(spin.clickScale == 0.5 and spin.targetTrans == t:Find("Spin") and spin:IsValid())
        spins = 0
        spin.onClick:AddListener(function() spins = spins + 1 end)

        local clicker = C("Clicker", UIButtonClickScale)
        assert(clicker.clickScale == 1.5 and clicker.targetTrans == t:Find("Clicker"))

        local fit = C("Fit", Corvina.UI.ScaleToParent)
        assert(fit.MatchMode == Corvina.UI.MatchMode.Shrink and fit.preferredSize.x == 960 and fit.Percent == 1)
        assert(fit.Direction == Corvina.UI.AdjustDirection.Auto)
        fitScale = t:Find("Fit").localScale.x
        local resize = C("Resize", Corvina.UI.ResizeUtility)
        assert(resize.Percent == 2 and resize.Direction == Corvina.UI.AdjustDirection.Width)
        local byParent = C("ByParent", Corvina.UI.ScaleByParent)
        assert(byParent.Direction == Corvina.UI.AdjustDirection.Height)
        byParentScale = t:Find("ByParent").localScale.x

        local machine = C("Machine", MachineSelectEffect)
        entered = {}
        local entry = {OnPointerEnter = function(self, name) entered[#entered + 1] = name end}
        machine:SetMachineName("Dragon", entry)
        assert(machine.machineName == "Dragon")

        local gen = C("Flyers", FlyerGenerator)
        assert(gen.flyerCount == 3 and gen.duration == 0.5 and gen.controlObjects.Length == 3)
        assert(gen.pathRandomOffsets.Length == 2 and gen.rotationRandom.z == 30)
        landings = {}
        flown = 0
        gen:AddOneFlyerCompleteFunc(function(total, landed) landings[#landings + 1] = total * 10 + landed end)
        gen.OnFlyComplete:AddListener(function() flown = flown + 1 end)
        gen:StartFly(t:Find("Coin").gameObject, Engine.Vector3.New(100, 100, 0), Engine.Vector3.New(1800, 900, 0))
        flying = gen.flyingCount
    )");
    // Read straight after StartFly: all three flyers count as flying at once, even those that
    // still have a delay to wait out.
    EXPECT_EQ(Global<double>("flying"), 3);
    // The width gives the same answer, 1920 / 960 = 2, so this case does not tell the two axes
    // apart.
    EXPECT_FLOAT_EQ(Global<double>("fitScale"), 2.0f) << "16:9 parent, shrink: by height 1080 / 540";
    // The height of the hold button, 100, times a Percent of 1, over the object's own height of
    // 50.
    EXPECT_FLOAT_EQ(Global<double>("byParentScale"), 2.0f) << "100 / 50";

    // Held past the threshold: a long press and no click; then a quick press clicks.
    Click({460, 540}, 0.75);
    // The button sits at anchored x -500, so at 960 - 500 = 460 on screen. This press has no
    // frames in it and stays under the threshold of 0.5 s.
    Click({460, 540});
    EXPECT_EQ(Global<double>("longPresses"), 1);
    // Two presses but one click: the long press must use up its own release.
    EXPECT_EQ(Global<double>("holdClicks"), 1);

    // Press and release are injected separately here, so that the scale can be read while the
    // button is down.
    Events()->InjectPointerDown(PointerEventData::kMouseLeftId, {960, 540});
    // The scale is read only after a frame, which gives the press time to take effect.
    engine.Frames(1);
    Run("spinScale = lobby.transform:Find('Spin').localScale.x");
    EXPECT_EQ(Global<double>("spinScale"), 0.5);
    // The pointer is at the button's centre, so it is still inside after the button has shrunk to
    // half size, and the release counts as a click.
    Events()->InjectPointerUp(PointerEventData::kMouseLeftId, {960, 540});
    engine.Frames(1);
    Run("spinScale = lobby.transform:Find('Spin').localScale.x");
    EXPECT_EQ(Global<double>("spinScale"), 1);
    EXPECT_EQ(Global<double>("spins"), 1);

    // The button is at anchored (0, 300), which is 540 + 300 = 840 on screen. This one grows when
    // pressed, to 1.5.
    Events()->InjectPointerDown(PointerEventData::kMouseLeftId, {960, 840});
    engine.Frames(1);
    Run("clickerScale = lobby.transform:Find('Clicker').localScale.x");
    EXPECT_EQ(Global<double>("clickerScale"), 1.5);
    // Released so that the pointer is not still pressing this button during the moves below.
    Events()->InjectPointerUp(PointerEventData::kMouseLeftId, {960, 840});

    // The machine is at 960 + 500 = 1460. Moving onto it is the one entry that should be reported,
    // with the name set by the script.
    Events()->InjectPointerMove(PointerEventData::kMouseLeftId, {1460, 540});
    engine.Frames(1);
    // Reset must drop both the name and the entry table, so that a later visit by the pointer
    // reports nothing.
    Run("machine = lobby.transform:Find('Machine'):GetComponent(MachineSelectEffect); machine:Reset()");
    // The pointer goes to the corner and back because it is already over the machine, and staying
    // there would not count as entering again.
    Events()->InjectPointerMove(PointerEventData::kMouseLeftId, {0, 0});
    Events()->InjectPointerMove(PointerEventData::kMouseLeftId, {1460, 540});
    engine.Frames(1);
    Run("enteredCount = #entered; first = entered[1]; nameAfterReset = machine.machineName");
    // Still 1 after the second entry, which shows that the entry table was let go.
    EXPECT_EQ(Global<double>("enteredCount"), 1);
    EXPECT_EQ(Global<std::string>("first"), "Dragon");
    EXPECT_EQ(Global<std::string>("nameAfterReset"), "");

    // Eight frames of 0.25 s make 2 s. A flight lasts at most 0.5 + 0.25 s after a delay of up to
    // 0.1 s, or 0.85 s, so all have landed whatever the random parts were.
    engine.Frames(8, 0.25);
    Run("landingList = table.concat(landings, ',')");
    // Each landing reports the total of 3 and the number down so far: 3 * 10 + 1 = 31 for the
    // first, up to 33 for the last.
    EXPECT_EQ(Global<std::string>("landingList"), "31,32,33");
    // The completion event belongs to the flight as a whole and fires once, not once for each
    // flyer.
    EXPECT_EQ(Global<double>("flown"), 1);

    // A release that reaches a long-press button after its screen closed does nothing.
    Run("held = lobby.transform:Find('Hold'):GetComponent(LongPressButton); Engine.Object.Destroy(held.gameObject)");
    // The frame lets the destruction be carried out before the handlers are called.
    engine.Frames(1);
    // The global still refers to the destroyed button. The handlers are called directly, as the
    // event system would no longer find it, and none of them may raise an error.
    Run("held:OnPointerDown(); held:OnPointerUp(); held:OnPointerClick(); held:OnPointerExit()");
    // The count is the same as before the button was destroyed, so the late click reached no
    // listener.
    EXPECT_EQ(Global<double>("holdClicks"), 1);
}

}  // namespace

/*
 * Drives the screen-switch manager, its on-screen entries and its tiling strips inside a test
 * engine, and checks the fields and local positions they end up with. ScreenSwitchTest supplies a
 * 1920 by 1080 screen, one manager and one canvas, and StripTest adds a builder for strips.
 * Updating a group compares the screen x of its entries with their stored ranges, while strips
 * receive a scroll position through the layer they joined. The manager must exist before entries
 * wake, and its layerInfos must be filled before strips start, because that is when they join. The
 * last test builds the same parts from a prefab and drives them from Lua.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "animation/controllers/AnimationCtrllerBase.h"
#include "animation/screenswitch/RegisterLua.h"
#include "animation/screenswitch/ScreenSwitchUpdateHideShow.h"
#include "animation/screenswitch/ScreenSwitchUpdateMgr.h"
#include "animation/screenswitch/ScreenSwitchUpdateSingleRepeat.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/core/Transform.h"
#include "platform/device/SystemInfo.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/RegisterLua.h"

namespace Corvina {
namespace {

using namespace CameraEx;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;

// A controller that only remembers whether it was switched on.
class SwitchedCtrller : public AnimationCtrllerBase {
public:
    SwitchedCtrller() { hasNeedFrameUpdate = false; }
    // The argument is ignored here and in DisableAll, so Enabled tells only which of the two was
    // called last.
    void EnableAll(bool) override { Enabled = true; }
    void DisableAll(bool) override { Enabled = false; }
};

// The registry is shared by the whole process and each test constructs a fixture, so the work sits
// in the initializer of a static local, which runs on the first call only.
void RegisterClasses() {
    static const bool registered = [] {
        auto& r = lua::Registry::Get();
        lua::RegisterEngineLua(r);
        engine::RegisterRenderLua(r);
        engine::RegisterCanvasLua(r);
        RegisterAnimationScreenSwitchLua(r);
        // The base is registered before SwitchedCtrller, which names it as its base. The name
        // "Test.SwitchedCtrller" is the one the lobby prefab uses to create the component.
        r.Class<AnimationCtrllerBase, engine::Behaviour>("AnimationCtrllerBase");
        r.Class<SwitchedCtrller, AnimationCtrllerBase>("Test.SwitchedCtrller");
        return true;
    }();
    (void)registered;
}

// The raw pointers here are not owned: the objects belong to the engine. As the first member, the
// engine is constructed before anything else in the fixture and destroyed last.
struct ScreenSwitchTest : ::testing::Test {
    engine::TestEngine engine;
    GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    ScreenSwitchUpdateMgr* mgr = nullptr;

    ScreenSwitchTest() {
        RegisterClasses();
        engine::Screen::SetSize(1920, 1080);
        // The manager comes before any entry, since an entry that wakes without an instance keeps
        // index -1 and is never updated.
        mgr = GameObject::Create("ScreenSwitch")->AddComponent<ScreenSwitchUpdateMgr>();
        canvasObject = engine::CreateUIObject("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();  // overlay: world space is screen pixels
        // Lays the canvas out for the size just set, so that positions given by the tests count as
        // pixels of a 1920 by 1080 screen.
        engine::Canvas::ForceUpdateCanvases();
    }
    // The screen size outlives the fixture, and a strip test narrows it to 1080, so it is put back
    // for whichever test runs next.
    ~ScreenSwitchTest() override { engine::Screen::SetSize(1920, 1080); }

    // An entry at screen x with a controller and a configuration of type C, awake.
    template <class C>
    C* Entry(float x, int intType = 0, engine::Vector2 sizeModified = {}, GameObject* parent = nullptr) {
        GameObject* go = engine::CreateUIObject("entry", parent ? parent : canvasObject);
        // Kept inactive while the components are added and the fields filled: the configuration
        // works out its range when it wakes, so sizeModified and intType have to be in place by
        // then.
        go->SetActive(false);
        go->transform()->set_position({x, 540, 0});
        go->AddComponent<SwitchedCtrller>();
        auto* config = go->AddComponent<C>();
        config->intType = intType;
        config->sizeModified = sizeModified;
        go->SetActive(true);
        return config;
    }
    static bool On(const ScreenSwitchUpdateConfig* c) {
        return c->gameObject()->GetComponent<SwitchedCtrller>()->Enabled;
    }
    static void MoveTo(ScreenSwitchUpdateConfig* c, float x) { c->transform()->set_position({x, 540, 0}); }
};

TEST_F(ScreenSwitchTest, AnEntryIsOnScreenWithinItsWidenedRangeEndsIncluded) {
    // The second component of sizeModified widens the left end and the first widens the right: 0 -
    // 50 = -50 and 1920 + 100 = 2020.
    auto* config = Entry<ScreenSwitchUpdateConfig>(500, 3, {100, 50});
    EXPECT_EQ(config->_range, engine::Vector2(-50, 2020));
    EXPECT_EQ(config->_managedIndex, 0);
    EXPECT_TRUE(On(config));
    struct Case { float x; bool on; };
    // The cases straddle both ends: -50 and 2020 are still on, -51 and 2020.5 are off. The last
    // one leaves the entry off, which the checks after the loop depend on.
    for (const Case c : {Case{-51, false}, Case{-50, true}, Case{2020, true}, Case{2020.5f, false}, Case{960, true},
                         Case{-4000, false}}) {
        MoveTo(config, c.x);
        mgr->UpdateVisibility(3);
        EXPECT_EQ(On(config), c.on) << "x " << c.x;
    }
    // Other groups, and groups nobody registered, leave it alone.
    MoveTo(config, 960);
    // At 960 the entry would be switched on if group 4 reached it, so staying off shows that the
    // update touched only its own group.
    mgr->UpdateVisibility(4);
    EXPECT_FALSE(On(config));
    // An inactive entry keeps its state.
    config->gameObject()->SetActive(false);
    // Group and position are both right this time, so only the inactive object can explain that
    // the entry stays off.
    mgr->UpdateVisibility(3);
    EXPECT_FALSE(On(config));
}

TEST_F(ScreenSwitchTest, HideShowRangeComesFromItsEdgeRectangles) {
    auto* plain = Entry<ScreenSwitchUpdateHideShow>(100);
    // With neither edge rectangle set, nothing is added and the range is exactly the screen.
    EXPECT_EQ(plain->_range, engine::Vector2(0, 1920));  // as sizeModified (0, 0)
    EXPECT_EQ(plain->_world2ScreenPosXTarget, 100);

    GameObject* go = engine::CreateUIObject("wide entry", canvasObject);
    go->SetActive(false);
    go->transform()->set_position({1000, 540, 0});
    auto* left = RectTransform::Ensure(engine::CreateUIObject("left", go));
    // The rectangle spans 600 to 800, so its far side lies 400 left of the entry at 1000.
    left->set_sizeDelta({200, 10});  // centred pivot, 300 left of the entry: reaches 400 left
    left->set_position({700, 540, 0});
    auto* right = RectTransform::Ensure(engine::CreateUIObject("right", go));
    right->set_sizeDelta({50, 10});
    right->set_pivot({0, 0.5f});
    // The reach is the offset of the position plus the scaled width: 50 + 50 * 2 = 150 to the
    // right of the entry.
    right->localScale = {-2, 1, 1};  // mirrored: its width counts by magnitude, 100 past its position
    right->set_position({1050, 540, 0});
    go->AddComponent<SwitchedCtrller>();
    auto* hs = go->AddComponent<ScreenSwitchUpdateHideShow>();
    hs->rectLeftEdge = left;
    hs->rectRightEdge = right;
    go->SetActive(true);
    // The reaches cross over: what sticks out to the right keeps the entry on past the left screen
    // edge (0 - 150), and what sticks out to the left keeps it on past the right edge (1920 +
    // 400).
    EXPECT_NEAR(hs->_range.x, -150, 1e-3);
    EXPECT_NEAR(hs->_range.y, 1920 + 400, 1e-3);

    // Disabled, it keeps its last state and its last screen x.
    hs->set_enabled(false);
    // -1000 is well below the low end of -150, so an update that reached the disabled entry would
    // switch it off.
    go->transform()->set_position({-1000, 540, 0});
    mgr->UpdateVisibility(0);
    EXPECT_TRUE(On(hs));
    EXPECT_EQ(hs->_world2ScreenPosXTarget, 1000);
    hs->set_enabled(true);
    mgr->UpdateVisibility(0);
    EXPECT_FALSE(On(hs));
    EXPECT_EQ(hs->_world2ScreenPosXTarget, -1000);
}

TEST_F(ScreenSwitchTest, EntriesSeenThroughACanvasCameraUseItsProjection) {
    auto* cam = GameObject::Create("cam")->AddComponent<engine::Camera>();
    // The camera is moved and turned so that world x no longer equals screen x. A result taken
    // from world positions without the projection would miss the pixels expected below.
    cam->transform()->localPosition = {5, 3, -20};
    cam->transform()->set_localEulerAngles({0, 20, 0});
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    // The canvas has to be placed in front of the camera before the entry is put on it, because
    // the entry's world position follows from that placement.
    engine::Canvas::ForceUpdateCanvases();
    // An entry with a canvas of its own (nested), at canvas x 700 right of the centre: pixel 1660.
    GameObject* go = engine::CreateUIObject("entry", canvasObject);
    go->SetActive(false);
    RectTransform::Ensure(go)->set_anchoredPosition({700, 0});
    auto* nested = go->AddComponent<engine::Canvas>();
    nested->renderMode = engine::RenderMode::ScreenSpaceCamera;
    nested->worldCamera = cam;
    go->AddComponent<SwitchedCtrller>();
    auto* config = go->AddComponent<ScreenSwitchUpdateConfig>();
    // No widening, so the range is 0 to 1920 and the one-pixel steps below test the screen edge
    // itself.
    config->sizeModified = {0, 0};
    go->SetActive(true);
    // The test never assigns worldCamera on the entry; it was picked up from the canvas.
    EXPECT_EQ(config->worldCamera.get(), cam);
    EXPECT_TRUE(On(config));
    RectTransform::From(go->transform())->set_anchoredPosition({961, 0});  // pixel 1921
    mgr->UpdateVisibility(0);
    EXPECT_FALSE(On(config));
    // 960 + 959 is pixel 1919, just inside again.
    RectTransform::From(go->transform())->set_anchoredPosition({959, 0});
    mgr->UpdateVisibility(0);
    EXPECT_TRUE(On(config));
}

TEST_F(ScreenSwitchTest, GroupsHandOutIndicesAndDestroyedEntriesLeaveThem) {
    auto* a = Entry<ScreenSwitchUpdateConfig>(10, 1);
    auto* b = Entry<ScreenSwitchUpdateConfig>(20, 1);
    auto* c = Entry<ScreenSwitchUpdateConfig>(30, 2);
    // Indices count up from 0 within each group, so an entry is identified by its group and index
    // together; a and c both hold 0.
    EXPECT_EQ(a->_managedIndex, 0);
    EXPECT_EQ(b->_managedIndex, 1);
    EXPECT_EQ(c->_managedIndex, 0);
    // Indices and groups that were never handed out are ignored, which the unchanged count of 2
    // confirms.
    mgr->UnregisterScreenSwitchUpdateConfig(1, 7);   // never handed out
    mgr->UnregisterScreenSwitchUpdateConfig(1, -1);
    mgr->UnregisterScreenSwitchUpdateConfig(9, 0);   // no such group
    EXPECT_EQ(mgr->ScreenSwitchUpdateConfigs.at(1).ValidCount(), 2);

    // The group an entry joined is the one it leaves, even if its type changed since.
    a->intType = 2;
    // Index 0 is also held by c in group 2. Leaving by the current intType would therefore drop c
    // and keep a, and the two counts below would be swapped.
    engine::Object::Destroy(a->gameObject());
    // Destroy takes effect during the frame, so the counts are read only after one has run.
    engine.Frames(1);
    EXPECT_EQ(mgr->ScreenSwitchUpdateConfigs.at(1).ValidCount(), 1);
    EXPECT_EQ(mgr->ScreenSwitchUpdateConfigs.at(2).ValidCount(), 1);
    auto* d = Entry<ScreenSwitchUpdateConfig>(40, 1);
    EXPECT_EQ(d->_managedIndex, 0);  // the freed index again
    // Both b and the newcomer in the reused slot are reached by one update of the group.
    mgr->UpdateVisibility(1);
    EXPECT_TRUE(On(b));
    EXPECT_TRUE(On(d));
}

TEST_F(ScreenSwitchTest, OnlyTheFirstManagerIsTheInstanceAndEntriesWithoutOneStayUnregistered) {
    // A manager that wakes while another is the instance does not replace it.
    auto* second = GameObject::Create("second")->AddComponent<ScreenSwitchUpdateMgr>();
    EXPECT_EQ(ScreenSwitchUpdateMgr::Instance(), mgr);
    engine::Object::Destroy(mgr->gameObject());
    engine.Frames(1);
    // The second manager is still alive but does not move up. The place stays empty until a new
    // manager wakes, as the third one does below.
    EXPECT_EQ(ScreenSwitchUpdateMgr::Instance(), nullptr);
    auto* orphan = Entry<ScreenSwitchUpdateConfig>(10);
    EXPECT_EQ(orphan->_managedIndex, -1);
    auto* third = GameObject::Create("third")->AddComponent<ScreenSwitchUpdateMgr>();
    EXPECT_EQ(ScreenSwitchUpdateMgr::Instance(), third);
    (void)second;
}

struct StripTest : ScreenSwitchTest {
    // A strip under the canvas centre, scaled, tiling a child element of the given width.
    ScreenSwitchUpdateSingleRepeat* Strip(float width, float interval, float scale, SpeedLayer layer = SpeedLayer::Layer1,
                                          bool elementIsChild = true) {
        GameObject* go = engine::CreateUIObject("strip", canvasObject);
        // The element, gap, canvas and layer must all be set before the strip can start, hence the
        // inactive object.
        go->SetActive(false);
        go->transform()->localScale = {scale, scale, 1};
        GameObject* element = engine::CreateUIObject("tile", elementIsChild ? go : canvasObject);
        RectTransform::From(element->transform())->set_sizeDelta({width, 40});
        element->AddComponent<engine::ui::Image>();
        auto* strip = go->AddComponent<ScreenSwitchUpdateSingleRepeat>();
        strip->repeatTrans = RectTransform::From(element->transform());
        strip->interval = interval;
        strip->canvas = canvas;
        strip->speedLayer = layer;
        go->SetActive(true);
        // After this frame the strip is laid out and has joined its layer, so tests fill
        // mgr->layerInfos before they call Strip.
        engine.Frames(1);  // Start
        return strip;
    }
    static std::vector<float> Xs(const ScreenSwitchUpdateSingleRepeat* s) {
        std::vector<float> out;
        // A tile whose object is gone yields NAN, which fails a later near comparison instead of
        // being dereferenced.
        for (auto& t : s->_repeatRectTrans) out.push_back(t ? t->localPosition.x : NAN);
        return out;
    }
};

TEST_F(StripTest, TilesEnoughCopiesAndWrapsByOnePeriod) {
    // The strip measures the screen in its own scaled units: 1080 / 1.08 = 1000.
    engine::Screen::SetSize(1080, 1080);
    engine::Canvas::ForceUpdateCanvases();
    mgr->layerInfos = {{SpeedLayer::Layer1, 1, {}}};
    auto* strip = Strip(300, 20, 1.08f);  // 1000 local units of screen
    EXPECT_NEAR(strip->_screenSizeX, 1000, 1e-3);
    ASSERT_EQ(strip->_repeatRectTrans.size(), 5u);  // ceil(1000 / 320) copies and the element
    EXPECT_EQ(strip->_repeatRectTrans[0].get(), strip->repeatTrans.get());
    EXPECT_EQ(strip->interval, 20);  // max(20, (300 + 1080 - 1500) / 4)
    EXPECT_EQ(strip->_length, 320);
    // The screen's left edge is local x -500; the first tile sits a width's pivot share left of it.
    EXPECT_NEAR(strip->_initialPos.x, -650, 1e-3);

    strip->initialOffset = 40;
    // A failed ASSERT leaves only the lambda, which is enough to keep the loop from indexing past
    // the shorter vector.
    auto near = [](std::vector<float> got, std::vector<float> want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << "tile " << i;
    };
    // The phase is (ceil(c) - c) * 320 with c = (position + initialOffset) / 320. Here c is (-40 +
    // 40) / 320 = 0, so the tiles stand at their initial positions.
    strip->update(-40);  // phase 0
    near(Xs(strip), {-650, -330, -10, 310, 630});
    // c = 100 / 320 = 0.3125, so the phase is 0.6875 * 320 = 220 and the first tile goes to -650 +
    // 220 = -430.
    strip->update(-40 + 100);  // c = 0.3125: phase 220
    near(Xs(strip), {-430, -110, 210, 530, 850});
    // c = 420 / 320 = 1.3125. Its ceiling rises by one along with it, so the difference is 0.6875
    // again.
    strip->update(-40 + 100 + 320);  // one period on: the same layout
    near(Xs(strip), {-430, -110, 210, 530, 850});
    // c = -100 / 320 = -0.3125 rounds up to 0, giving 0.3125 * 320 = 100; negative positions need
    // no separate case.
    strip->update(-40 - 100);  // phase 100
    near(Xs(strip), {-550, -230, 90, 410, 730});

    // Through the manager: offset 100 past the rest offset on a layer of scale 1 is position -100.
    // Through the manager, on a layer of scale 1: offset 150 past a rest offset of 10 is position -140.
    strip->update(0);
    // The direct update to 0 left the tiles at phase 280, so the layout checked below can come
    // only from the manager: (-140 + 40) / 320 is -0.3125 and the phase is 100.
    mgr->InitOffset(10);
    mgr->UpdateSpeedLayer(150);
    near(Xs(strip), {-550, -230, 90, 410, 730});
}

TEST_F(StripTest, TheGapWidensUntilTheCopiesSpanTheScreen) {
    mgr->layerInfos = {{SpeedLayer::Layer1, 1, {}}};
    auto* strip = Strip(500, 0, 1);  // 1920 / 500: 4 copies, 5 tiles 2500 wide
    ASSERT_EQ(strip->_repeatRectTrans.size(), 5u);
    // Five tiles already cover 2500, more than the screen plus one tile (2420), so the gap stays
    // as given.
    EXPECT_EQ(strip->interval, 0);
    auto* wide = Strip(900, 1000, 1);  // 1920 / 1900: 2 copies
    ASSERT_EQ(wide->_repeatRectTrans.size(), 3u);
    EXPECT_EQ(wide->interval, 1000);
    auto* few = Strip(300, 2000, 1);  // wider gap than the screen: the element alone
    ASSERT_EQ(few->_repeatRectTrans.size(), 1u);
    // With no copies to spread, the gap stays as given and the period is 300 + 2000.
    EXPECT_EQ(few->_length, 2300);
}

TEST_F(StripTest, CopyCountsAreBoundedAndNonFiniteCountsMakeNone) {
    mgr->layerInfos = {{SpeedLayer::Layer1, 1, {}}};
    std::vector<std::string> warnings;
    // Installed before the strips are built, because the warning about too many copies is logged
    // during layout.
    int hook = engine::Debug::AddHook([&](const std::string& t, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Warning) warnings.push_back(t);
    });
    auto* tiny = Strip(0.001f, 0, 1);
    // 1920 / 0.001 asks for 1920000 copies; 512 are made, and the element itself makes 513 tiles.
    EXPECT_EQ(tiny->_repeatRectTrans.size(), static_cast<size_t>(ScreenSwitchUpdateSingleRepeat::kMaxCopies) + 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("512 made"), std::string::npos);
    auto* zero = Strip(0, 0, 1);  // 1920 / 0
    // The list is empty and not even the element is in it, unlike the wide-gap case above, where
    // the element remains.
    EXPECT_TRUE(zero->_repeatRectTrans.empty());
    auto* flat = Strip(100, 0, 0);  // no scale: the screen is infinitely wide in its units
    EXPECT_TRUE(flat->_repeatRectTrans.empty());
    flat->update(5);  // nothing to move, nothing breaks
    // 1920 / -100 is finite but below zero, and it ends like the non-finite counts.
    auto* negative = Strip(-100, 0, 1);
    EXPECT_TRUE(negative->_repeatRectTrans.empty());
    // The hook refers to the local vector, so it is taken off before that goes out of scope.
    engine::Debug::RemoveHook(hook);
}

TEST_F(StripTest, InitAgainReplacesTheCopiesAndKeepsTheElement) {
    mgr->layerInfos = {{SpeedLayer::Layer1, 1, {}}};
    auto* strip = Strip(400, 0, 1);
    ASSERT_EQ(strip->_repeatRectTrans.size(), 6u);
    // These are copies of the handles, so they still name the old tiles after init has refilled
    // the strip's own list.
    const auto before = strip->_repeatRectTrans;
    strip->init();
    ASSERT_EQ(strip->_repeatRectTrans.size(), 6u);
    EXPECT_EQ(strip->_repeatRectTrans[0].get(), strip->repeatTrans.get());
    EXPECT_NE(strip->repeatTrans.get(), nullptr);
    // No frame runs after init, so the old copies have to be gone at once and not at the end of a
    // frame.
    for (size_t i = 1; i < before.size(); ++i) EXPECT_FALSE(before[i]) << "old copy " << i;
    // The element and five new copies; leftovers of the first layout would make it 11.
    EXPECT_EQ(strip->transform()->childCount(), 6);
}

TEST_F(StripTest, StripsJoinTheFirstLayerOfTheirSpeedLayerOnly) {
    // Layer1 is listed twice with different scales, so the distance moved below also shows which
    // of the two entries drives the strip.
    mgr->layerInfos = {{SpeedLayer::Layer2, 0.5f, {}}, {SpeedLayer::Layer1, 2, {}}, {SpeedLayer::Layer1, 3, {}}};
    auto* strip = Strip(400, 0, 1, SpeedLayer::Layer1);
    auto* unlisted = Strip(400, 0, 1, SpeedLayer::Layer4);
    auto* notChild = Strip(400, 0, 1, SpeedLayer::Layer1, false);
    EXPECT_TRUE(mgr->layerInfos[0].ScreenSwitchUpdateRepeats.empty());
    ASSERT_EQ(mgr->layerInfos[1].ScreenSwitchUpdateRepeats.size(), 1u);
    EXPECT_EQ(mgr->layerInfos[1].ScreenSwitchUpdateRepeats[0].get(), strip);
    // The second Layer1 entry stays empty: the search ends at the first match.
    EXPECT_TRUE(mgr->layerInfos[2].ScreenSwitchUpdateRepeats.empty());
    EXPECT_TRUE(notChild->_repeatRectTrans.empty());
    mgr->Register(strip);  // once
    EXPECT_EQ(mgr->layerInfos[1].ScreenSwitchUpdateRepeats.size(), 1u);

    // Scale 2: a scroll of 100 moves the strip by -200.
    strip->update(0);
    const float x0 = strip->_repeatRectTrans[0]->localPosition.x;
    mgr->UpdateSpeedLayer(100);
    // The position is -200 and the period 400, so c = -0.5 and the phase is 200. With the later
    // layer's scale of 3 it would be 300.
    EXPECT_NEAR(strip->_repeatRectTrans[0]->localPosition.x, x0 + 400 * (std::ceil(-0.5) + 0.5), 1e-3);
    // A strip whose speed layer is not listed is still laid out, but no scroll of the manager
    // moves it.
    const float unlistedX = unlisted->_repeatRectTrans[0]->localPosition.x;
    mgr->UpdateSpeedLayer(300);
    EXPECT_EQ(unlisted->_repeatRectTrans[0]->localPosition.x, unlistedX);

    engine::Object::Destroy(strip->gameObject());
    engine.Frames(1);
    EXPECT_TRUE(mgr->layerInfos[1].ScreenSwitchUpdateRepeats.empty());
}

// References go by object id and resolve to the component the field needs: "lobby" gives its
// canvas, "hill" and "edge" their rectangles. The speed layer is written once by name and once by
// number, and both forms are accepted.
const char* kLobbyPrefab = R"({
  "name": "Lobby", "id": "lobby", "rectTransform": {},
  "components": [
    {"type": "Engine.Canvas"},
    {"type": "ScreenSwitchUpdateMgr", "fields": {
      "initOffset": 5,
      "layerInfos": [{"SpeedLayer": "Layer3", "Scale": 0.25}, {"SpeedLayer": 1, "Scale": 1}]}}],
  "children": [
    {"name": "Hills", "id": "hills", "rectTransform": {},
     "components": [{"type": "Corvina.CameraEx.ScreenSwitchUpdateSingleRepeat", "fields": {
       "initialOffset": 12, "interval": 30, "canvas": {"ref": "lobby"}, "speedLayer": "Layer3",
       "repeatTrans": {"ref": "hill"}}}],
     "children": [{"name": "Hill", "id": "hill", "rectTransform": {"sizeDelta": [600, 200]},
                   "components": [{"type": "Engine.UI.Image"}]}]},
    {"name": "Machine", "rectTransform": {"anchoredPosition": [100, 0]},
     "components": [{"type": "Test.SwitchedCtrller"},
                    {"type": "Corvina.CameraEx.ScreenSwitchUpdateHideShow", "fields": {
                      "intType": 7, "sizeModified": [10, 20], "rectLeftEdge": {"ref": "edge"}}}],
     "children": [{"name": "Edge", "id": "edge", "rectTransform": {"sizeDelta": [300, 10]}}]}]
})";

TEST_F(ScreenSwitchTest, APrefabBuildsTheLobbyAndLuaReachesEveryName) {
    // Only the first living manager is the instance, so this one has to be gone before the
    // prefab's manager wakes.
    engine::Object::Destroy(mgr->gameObject());  // the lobby brings its own
    engine.Frames(1);
    auto prefab = engine::PrefabAsset::Load("Assets/UI/lobby.prefab", kLobbyPrefab,
                                            [](const std::string&, const lua::ClassInfo&) { return nullptr; });
    auto env = lua::Env::Create();
    GameObject* lobby = prefab->Instantiate(env->L(), nullptr);
    engine.Frames(1);  // the strip starts
    auto* lobbyMgr = ScreenSwitchUpdateMgr::Instance();
    ASSERT_NE(lobbyMgr, nullptr);
    EXPECT_EQ(lobbyMgr->gameObject(), lobby);
    ASSERT_EQ(lobbyMgr->layerInfos.size(), 2u);
    EXPECT_EQ(lobbyMgr->layerInfos[0].speedLayer, SpeedLayer::Layer3);
    EXPECT_EQ(lobbyMgr->layerInfos[0].ScreenSwitchUpdateRepeats.size(), 1u);
    // Lists are indexed from 0 and have a Length here, unlike plain Lua tables. The values checked
    // afterwards in C++ are left as globals, since locals would end with the chunk. Updating the
    // strip at -12 cancels its initialOffset of 12, which brings the first tile back to
    // _initialPos.
    env->DoChunk(R"(
        local mgr = ScreenSwitchUpdateMgr.Instance
        assert(mgr.initOffset == 5 and mgr.layerInfos.Length == 2)
        local layer = mgr.layerInfos[0]
        assert(layer.SpeedLayer == Corvina.CameraEx.SpeedLayer.Layer3 and layer.Scale == 0.25)
        assert(Corvina.CameraEx.LayerInfo.DefaultScale == 1)
        local strip = Engine.GameObject.Find("Hills"):GetComponent(Corvina.CameraEx.ScreenSwitchUpdateSingleRepeat)
        assert(strip.initialOffset == 12 and strip.interval >= 30 and strip.canvas ~= nil and strip.repeatTrans ~= nil)
        assert(strip.speedLayer == Corvina.CameraEx.SpeedLayer.Layer3)
        tiles = strip._repeatRectTrans.Length
        assert(strip._width == 600 and strip._length == 600 + strip.interval and strip._screenSizeX == 1920)
        local x = strip._initialPos.x
        mgr:InitOffset(0)
        mgr:UpdateSpeedLayer(-48)  -- layer scale 0.25: position 12, c = 24 / length
        strip:update(-12)
        assert(strip._repeatRectTrans[0].localPosition.x == x)
        strip:updateParams()
        strip:init()
        local hs = Engine.GameObject.Find("Machine"):GetComponent(Corvina.CameraEx.ScreenSwitchUpdateHideShow)
        assert(hs.intType == 7 and hs.sizeModified.x == 10 and hs.rectLeftEdge ~= nil and hs.rectRightEdge == nil)
        assert(hs._managedIndex == 0 and hs._animationCtrllerBase ~= nil and hs.worldCamera == nil)
        rangeLow, rangeHigh, screenX = hs._range.x, hs._range.y, hs._world2ScreenPosXTarget
        hs:generateRange()
        hs:UpdatePosition()
        mgr:UpdateVisibility(7)
        local cam = Engine.GameObject.New("cam"):AddComponent(Engine.Camera)
        mgr:RegisterWorldCamera(cam)
        assert(mgr.DefaultWorldCamera == cam)
        mgr.DefaultWorldCamera = nil
        assert(mgr.DefaultWorldCamera == nil)
        mgr:UnregisterScreenSwitchUpdateConfig(7, hs._managedIndex)
        local index = mgr:Register(hs, 7)
        assert(index == 0)
        mgr:UnRegister(strip)
        mgr:Register(strip)
    )", "screenswitch_test", lua::Table());
    EXPECT_EQ(env->Globals().Get<int>("tiles"), 5);  // ceil(1920 / 630) copies and the hill
    // The edge (300 wide, centred on the entry) reaches 150 left of it.
    EXPECT_NEAR(env->Globals().Get<double>("rangeLow"), 0, 1e-3);
    // The sizeModified of (10, 20) plays no part in this class: it would have given -20 and 1930.
    // The missing right edge adds nothing, so the low end stays at 0.
    EXPECT_NEAR(env->Globals().Get<double>("rangeHigh"), 1920 + 150, 1e-3);
    // The screen centre, 960, plus the anchored 100.
    EXPECT_NEAR(env->Globals().Get<double>("screenX"), 1060, 1e-3);
    // The lobby was instantiated with this env's Lua state, so its destruction is completed by a
    // frame before the env is disposed.
    engine::Object::Destroy(lobby);
    engine.Frames(1);
    env->Dispose();
}

}  // namespace
}  // namespace Corvina

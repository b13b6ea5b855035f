/*
 * Exercises canvas hit testing from the event system down, on a simulated 1920 x 1080 screen. The
 * fixture builds an event system and one canvas with a raycaster; tests place boxes by pixel
 * position and ask which object wins at a point. Later tests go on from hits to input: injected
 * pointer and submit events drive a button's clicks, selection and look as frames advance. The
 * camera test switches the same canvas to a camera projection and checks that hits follow it.
 */
#include "platform/canvas/GraphicRaycaster.h"

#include <gtest/gtest.h>

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/ICanvasRaycastFilter.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/TestPrinters.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/events/EventSystem.h"
#include "platform/render/Camera.h"

namespace engine::ui {
namespace {

using events::EventSystem;
using events::PointerEventData;

// Accepts only the left half of the screen.
class LeftHalfOnly : public Behaviour, public ICanvasRaycastFilter {
public:
    // 960 is half of the 1920-pixel width; x = 960 itself is refused.
    bool IsRaycastLocationValid(Vector2 p, Camera*) override { return p.x < 960; }
};

// The pointers are filled in by SetUp, so they are usable in test bodies but not in a constructor.
struct RaycastTest : ::testing::Test {
    TestEngine engine;
    EventSystem* es = nullptr;
    Canvas* canvas = nullptr;

    void SetUp() override {
        es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* root = CreateUIObject("Canvas");
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        Canvas::ForceUpdateCanvases();  // the root covers the 1920 x 1080 screen
        engine.Frames(1);                // the first frame has no time step
    }
    // An image of size w x h centred at (x, y) on the screen.
    Image* Box(const char* name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        // Without a parent the box goes directly under the root canvas, where a later box draws
        // over an earlier one.
        GameObject* go = CreateUIObject(name, parent ? parent : canvas->gameObject());
        auto* rt = RectTransform::From(go->transform());
        rt->set_sizeDelta({w, h});
        // World units equal pixels while the canvas draws without a camera, so the position can be
        // given in screen coordinates.
        rt->set_position({x, y, 0});
        return go->AddComponent<Image>();
    }
    // Goes through RaycastAll rather than one raycaster, so the ranking between several canvases
    // is tested too. Returns the winning object, or null when nothing is hit.
    GameObject* Hit(Vector2 p) {
        PointerEventData d(es);
        d.position = p;
        std::vector<events::RaycastResult> hits;
        es->RaycastAll(d, hits);
        return hits.empty() ? nullptr : hits.front().gameObject.get();
    }
};

TEST_F(RaycastTest, FrontmostAcceptingGraphicWins) {
    // back spans x 300 to 700 and front 450 to 550: at 500 both match and the later one wins, at
    // 640 only back does, and 800 lies outside both.
    Image* back = Box("back", 500, 500, 400, 400);
    Image* front = Box("front", 500, 500, 100, 100);
    EXPECT_EQ(Hit({500, 500}), front->gameObject());
    EXPECT_EQ(Hit({640, 500}), back->gameObject());
    EXPECT_EQ(Hit({800, 500}), nullptr);
    EXPECT_EQ(Hit({-5, 500}), nullptr);  // off screen

    // Each step below undoes the previous exclusion before applying its own, so every fall-through
    // to back has a single cause.
    front->set_raycastTarget(false);
    EXPECT_EQ(Hit({500, 500}), back->gameObject());
    front->set_raycastTarget(true);
    front->canvasRenderer()->cull = true;
    EXPECT_EQ(Hit({500, 500}), back->gameObject());
    front->canvasRenderer()->cull = false;
    front->gameObject()->SetActive(false);
    EXPECT_EQ(Hit({500, 500}), back->gameObject());
    front->gameObject()->SetActive(true);
    front->transform()->localRotation = Quaternion::Euler({0, 180, 0});  // facing away
    EXPECT_EQ(Hit({500, 500}), back->gameObject());
}

TEST_F(RaycastTest, FiltersOnTheWayUpDecideUntilACanvasOverridesSorting) {
    GameObject* group = CreateUIObject("group", canvas->gameObject());
    auto* filter = group->AddComponent<LeftHalfOnly>();
    // The box spans x 800 to 1000, so 950 and 980 are both inside it and only the filter on the
    // parent, which refuses from 960 on, separates them.
    Image* left = Box("left", 900, 500, 200, 200, group);
    EXPECT_EQ(Hit({950, 500}), left->gameObject());
    EXPECT_EQ(Hit({980, 500}), nullptr);
    filter->set_enabled(false);
    // A disabled filter is passed over, so the same point is accepted again.
    EXPECT_EQ(Hit({980, 500}), left->gameObject());
    filter->set_enabled(true);

    // A nested canvas that overrides sorting stops the walk and sorts by its own order.
    GameObject* popup = CreateUIObject("popup", group);
    auto* nested = popup->AddComponent<Canvas>();
    nested->overrideSorting = true;
    nested->sortingOrder = 5;
    popup->AddComponent<GraphicRaycaster>();
    // Spans x 900 to 1100. The walk from here ends at popup, so the group's filter is not asked
    // although it would refuse 980.
    Image* over = Box("over", 1000, 500, 200, 200, popup);
    Image* later = Box("later", 1000, 500, 200, 200);  // drawn after in the root canvas
    // Both boxes cover the point. The popup's order of 5 puts it above the root canvas even though
    // later comes after it in the tree.
    EXPECT_EQ(Hit({980, 500}), over->gameObject());
    // Below the root canvas's order, so the ranking flips without any change to the hierarchy.
    nested->sortingOrder = -1;
    EXPECT_EQ(Hit({980, 500}), later->gameObject());
}

TEST_F(RaycastTest, InjectedPointerClicksAButtonAndTheStatesFadeTheTint) {
    Image* img = Box("ok", 300, 300, 200, 80);
    auto* b = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    // The listener holds clicks by reference, so the count can be checked after each step.
    b->onClick()->AddListener([&] { ++clicks; });
    CanvasRenderer* cr = img->canvasRenderer();
    const ColorBlock colors = b->colors();

    es->InjectPointerMove(PointerEventData::kMouseLeftId, {300, 300});
    engine.Frames(1, 0.05);  // half the 0.1 s fade
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Highlighted);
    // Halfway through the fade the tint's red is the mean of white's 1 and the highlighted red.
    EXPECT_NEAR(cr->GetColor().r, (1 + colors.highlightedColor.r) / 2, 1e-4);
    // Three frames of 0.05 s make 0.15 s, longer than a 0.1 s fade, so the tint has arrived
    // exactly at its target.
    engine.Frames(3, 0.05);
    EXPECT_EQ(cr->GetColor(), colors.highlightedColor);

    es->InjectPointerDown(PointerEventData::kMouseLeftId, {300, 300});
    engine.Frames(3, 0.05);
    EXPECT_EQ(cr->GetColor(), colors.pressedColor);
    es->InjectPointerUp(PointerEventData::kMouseLeftId, {300, 300});
    engine.Frames(3, 0.05);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected);  // a press selects
    EXPECT_EQ(es->currentSelectedGameObject(), b->gameObject());

    // The right button neither presses nor clicks.
    es->InjectPointerDown(PointerEventData::kMouseRightId, {300, 300});
    es->InjectPointerUp(PointerEventData::kMouseRightId, {300, 300});
    engine.Frames(1);
    EXPECT_EQ(clicks, 1);

    b->set_interactable(false);
    // Turning interactable off also drops the button from the event system's selection.
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
    engine.Frames(3, 0.05);
    EXPECT_EQ(cr->GetColor(), colors.disabledColor);
    es->InjectPointerDown(PointerEventData::kMouseLeftId, {300, 300});
    es->InjectPointerUp(PointerEventData::kMouseLeftId, {300, 300});
    engine.Frames(1);
    // Pressing and releasing a non-interactable button leaves the count at 1.
    EXPECT_EQ(clicks, 1);
    b->set_enabled(false);  // back to the plain look at once
    EXPECT_EQ(cr->GetColor(), Color::white());
}

TEST_F(RaycastTest, SubmitClicksAndFlashesThePressedState) {
    Image* img = Box("ok", 300, 300, 200, 80);
    auto* b = img->gameObject()->AddComponent<Button>();
    // With sprite swapping the state shows in the image's override sprite instead of its tint,
    // which is what the checks below read.
    b->set_transition(Selectable::Transition::SpriteSwap);
    SpriteState sprites;
    sprites.pressedSprite = Sprite::Create(std::make_shared<Texture2D>(4, 4), Rect(0, 0, 4, 4), {0.5f, 0.5f});
    b->set_spriteState(sprites);
    int clicks = 0;
    b->onClick()->AddListener([&] { ++clicks; });
    // Submit goes to the selected object, so the button must be selected first; no pointer is
    // involved.
    es->SetSelectedGameObject(b->gameObject());
    es->InjectSubmit();
    engine.Frames(1, 0.05);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->overrideSprite(), sprites.pressedSprite);
    // The pressed look is temporary: another 0.15 s is enough for it to give way to the selected
    // state.
    engine.Frames(3, 0.05);
    EXPECT_EQ(img->overrideSprite(), nullptr);  // selected: no sprite of its own
}

TEST_F(RaycastTest, CameraCanvasesHitThroughTheirCamera) {
    // An orthographic camera shows the canvas at 1 world unit per 108 pixels:
    // screen and world positions differ, so only a hit through the camera finds it.
    GameObject* camGo = GameObject::Create("uicam");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    camGo->transform()->localPosition = {0, 0, -10};
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = Handle<Camera>(cam);
    // Lays the canvas out for its new mode before the icon is placed on it.
    Canvas::ForceUpdateCanvases();
    auto* gr = canvas->GetComponent<GraphicRaycaster>();
    EXPECT_EQ(gr->eventCamera(), cam);

    GameObject* go = CreateUIObject("icon", canvas->gameObject());
    auto* rt = RectTransform::From(go->transform());
    rt->set_sizeDelta({100, 100});
    rt->set_anchoredPosition({200, 0});  // 200 canvas pixels right of the centre
    auto* icon = go->AddComponent<Image>();
    // The screen centre is (960, 540), so the icon's centre is at x = 1160 and its 100-pixel width
    // reaches from 1110 to 1210: 1205 hits and 1215 misses.
    EXPECT_EQ(Hit({1160, 540}), icon->gameObject());
    EXPECT_EQ(Hit({1205, 540}), icon->gameObject());
    EXPECT_EQ(Hit({1215, 540}), nullptr);
    EXPECT_EQ(Hit({200, 0}), nullptr);  // its world position read as pixels

    PointerEventData d(es);
    d.position = {1160, 540};
    std::vector<events::RaycastResult> hits;
    es->RaycastAll(d, hits);
    ASSERT_FALSE(hits.empty());
    // The pointer is at the icon's centre, so the hit's distance must equal the straight line from
    // the camera to the icon's position.
    EXPECT_NEAR(hits.front().distance, Vector3::Distance(camGo->transform()->position(), rt->position()), 1e-3);

    // Turned away from the camera, the icon is skipped.
    go->transform()->localRotation = Quaternion::Euler({0, 180, 0});
    EXPECT_EQ(Hit({1160, 540}), nullptr);

    // A camera canvas that lost its camera projects like an overlay.
    canvas->worldCamera = Handle<Camera>();
    EXPECT_EQ(gr->eventCamera(), nullptr);
}

}  // namespace
}  // namespace engine::ui

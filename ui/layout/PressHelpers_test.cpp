/*
 * Tests the press helpers end to end: pointer and submit input is injected into an EventSystem,
 * and frames carry it through the raycaster to one button image. PressTest builds that screen, and
 * each test adds the component it needs to the button. Time moves only through the frame steps, so
 * press lengths are exact. The results are read from listener counts, press flags and the button's
 * scale.
 */
#include <gtest/gtest.h>

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/core/Time.h"
#include "platform/events/EventSystem.h"
#include "ui/layout/LongPressButton.h"
#include "ui/layout/UIButtonAnim.h"
#include "ui/layout/UIButtonClickScale.h"

namespace Corvina {
namespace {

using engine::Vector3;
using engine::events::EventSystem;
using engine::events::PointerEventData;
constexpr int kMouse = PointerEventData::kMouseLeftId;

// A screen with an event system and one 200 x 100 image at (300, 300).
struct PressTest : ::testing::Test {
    engine::TestEngine engine;
    EventSystem* es = nullptr;
    engine::GameObject* button = nullptr;

    void SetUp() override {
        // The event system has to exist before any input is injected, as the tests send all of it
        // through es.
        es = engine::GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        engine::GameObject* root = engine::CreateUIObject("Canvas");
        root->AddComponent<engine::Canvas>();
        root->AddComponent<engine::ui::GraphicRaycaster>();
        engine::Canvas::ForceUpdateCanvases();
        button = engine::CreateUIObject("button", root);
        auto* rt = engine::RectTransform::From(button->transform());
        rt->set_sizeDelta({200, 100});
        rt->set_position({300, 300, 0});
        button->AddComponent<engine::ui::Image>();
        engine.Frames(1);
    }
    // Holds the pointer down on the button while `held` seconds pass in steps of dt
    // (the last step sees exactly that much), then lets go in the next frame.
    void Press(double held, double dt = 0.25) {
        es->InjectPointerDown(kMouse, {300, 300});
        // Runs one frame more than held / dt, because the first frame only takes in the
        // pointer-down and starts the clock. Holding 1.0 s at 0.25 takes five frames, and the last
        // sees 1.0 s elapsed. The 1e-9 keeps rounding from losing that last step.
        for (double t = 0; t <= held + 1e-9; t += dt) engine.Frames(1, dt);
        es->InjectPointerUp(kMouse, {300, 300});
        engine.Frames(1, dt);
    }
};

// Steps of 0.25 s put the cases on, just below and just above the default threshold of 1 s.
TEST_F(PressTest, LongPressAndClickAreToldApartByHowLongThePointerWasDown) {
    auto* lp = button->AddComponent<LongPressButton>();
    int longPresses = 0, clicks = 0;
    lp->onLongPress()->AddListener([&] { ++longPresses; });
    lp->onClick()->AddListener([&] { ++clicks; });

    // The 3.0 s case goes on for many frames past the threshold and still expects a single long
    // press. The 1.0 s case also relies on the release being handled before Update, since by that
    // frame 1.25 s have passed.
    struct Case {
        double held;
        int longPresses, clicks;
    } cases[] = {{0.25, 0, 1}, {1.0, 0, 1} /* exactly the threshold: not longer */, {1.25, 1, 0}, {3.0, 1, 0}};
    for (const Case& c : cases) {
        longPresses = clicks = 0;
        Press(c.held);
        EXPECT_EQ(longPresses, c.longPresses) << c.held << " s";
        EXPECT_EQ(clicks, c.clicks) << c.held << " s";
    }

    // Game time by default: a paused game holds the long press back; real time does not.
    engine::Time::set_timeScale(0);
    longPresses = clicks = 0;
    Press(2.0);
    // With a time scale of 0 the start and the current time are equal, so the elapsed time stays 0
    // however many frames run.
    EXPECT_EQ(longPresses, 0);
    lp->useUnscaledTime = true;
    Press(2.0);
    EXPECT_EQ(longPresses, 1);
    // The time scale is set through a static call, so it is put back before the test ends.
    engine::Time::set_timeScale(1);
}

TEST_F(PressTest, LongPressCountsWithoutInteractableAndLeavingEndsThePress) {
    auto* lp = button->AddComponent<LongPressButton>();
    lp->set_interactable(false);
    int longPresses = 0, clicks = 0;
    lp->onLongPress()->AddListener([&] { ++longPresses; });
    lp->onClick()->AddListener([&] { ++clicks; });
    Press(0.25);
    EXPECT_EQ(clicks, 1);

    es->InjectPointerDown(kMouse, {300, 300});
    engine.Frames(1, 0.25);
    es->InjectPointerMove(kMouse, {900, 900});  // off the button
    // Eight steps make 2 s, twice the threshold, so a press that was still counting would have
    // fired.
    engine.Frames(8, 0.25);
    EXPECT_EQ(longPresses, 0);
    EXPECT_FALSE(lp->isPointerDown());
}

TEST_F(PressTest, ADestroyedLongPressButtonIgnoresTheReleaseAndDropsItsListeners) {
    auto* lp = button->AddComponent<LongPressButton>();
    // Keeps a share of the event, so that its listener count can still be read after the component
    // is gone.
    auto onLong = lp->onLongPress();
    int clicks = 0;
    lp->onClick()->AddListener([&] { ++clicks; });
    es->InjectPointerDown(kMouse, {300, 300});
    engine.Frames(1, 0.25);
    engine::Object::Destroy(lp);
    PointerEventData up(es);
    lp->OnPointerUp(up);  // still there this frame, but going
    lp->OnPointerClick(up);
    // Still true, which shows that OnPointerUp returned early instead of clearing the flag.
    EXPECT_TRUE(lp->isPointerDown());
    engine.Frames(1, 0.25);
    es->InjectPointerUp(kMouse, {300, 300});
    engine.Frames(8, 0.25);
    EXPECT_EQ(clicks, 0);
    // OnDestroy has emptied the event even though the test still holds it.
    EXPECT_EQ(onLong->listenerCount(), 0);
}

TEST_F(PressTest, UIButtonAnimShrinksItsTargetOnlyWithoutATransitionOfItsOwn) {
    auto* b = button->AddComponent<UIButtonAnim>();
    b->targetTrans = button->transform();
    // Set before the first frame, so that Start records 2 rather than 1 as the scale to return to.
    button->transform()->localScale = {2, 2, 2};
    int clicks = 0;
    b->onClick()->AddListener([&] { ++clicks; });
    engine.Frames(1);

    es->InjectPointerDown(kMouse, {300, 300});
    engine.Frames(1);
    EXPECT_EQ(button->transform()->localScale, Vector3(2, 2, 2)) << "the colour tint is on";
    es->InjectPointerUp(kMouse, {300, 300});
    engine.Frames(1);
    EXPECT_EQ(clicks, 1);

    b->set_transition(engine::ui::Selectable::Transition::None);
    es->InjectPointerDown(kMouse, {300, 300});
    engine.Frames(1);
    // The recorded scale times the default clickScale: 2 × 0.96 = 1.92.
    EXPECT_EQ(button->transform()->localScale, Vector3(1.92f, 1.92f, 1.92f));
    es->InjectPointerUp(kMouse, {300, 300});
    engine.Frames(1);
    EXPECT_EQ(button->transform()->localScale, Vector3(2, 2, 2));
    EXPECT_EQ(clicks, 2);

    es->InjectPointerDown(PointerEventData::kMouseRightId, {300, 300});
    es->InjectPointerUp(PointerEventData::kMouseRightId, {300, 300});
    engine.Frames(1);
    EXPECT_EQ(clicks, 2) << "the right button does not click";

    // The submit is meant for the selected object, so the button has to be selected first.
    es->SetSelectedGameObject(button);
    es->InjectSubmit();
    engine.Frames(1);
    // A submit reaches Press without passing the left-button check of OnPointerClick.
    EXPECT_EQ(clicks, 3);
    b->set_interactable(false);
    es->InjectSubmit();
    engine.Frames(1);
    EXPECT_EQ(clicks, 3);
}

TEST_F(PressTest, UIButtonClickScaleFollowsTheButtonsInteractableFlag) {
    auto* btn = button->AddComponent<engine::ui::Button>();
    auto* scale = button->AddComponent<UIButtonClickScale>();
    scale->targetTrans = button->transform();
    // Reset is what turns the Button's own transition off, as the next line checks.
    scale->Reset();
    EXPECT_EQ(btn->transition(), engine::ui::Selectable::Transition::None);
    engine.Frames(1);

    es->InjectPointerDown(kMouse, {300, 300});
    engine.Frames(1);
    EXPECT_EQ(button->transform()->localScale, Vector3(1.03f, 1.03f, 1.03f));
    es->InjectPointerUp(kMouse, {300, 300});
    engine.Frames(1);
    EXPECT_EQ(button->transform()->localScale, Vector3(1, 1, 1));

    btn->set_interactable(false);
    es->InjectPointerDown(kMouse, {300, 300});
    engine.Frames(1);
    // The pointer is down as before, but with the flag off the target keeps its scale.
    EXPECT_EQ(button->transform()->localScale, Vector3(1, 1, 1));
}

}  // namespace
}  // namespace Corvina

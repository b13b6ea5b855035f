/*
 * Tests button clicks and slider values on real UI objects created under a TestEngine. Listeners
 * append to a vector, so the checks cover both the order and the number of events. The slider
 * tests also read the fill's anchors to see that the visuals follow the value.
 */
#include "platform/canvas/Button.h"

#include <gtest/gtest.h>

#include "platform/canvas/Slider.h"
#include "platform/canvas/TestPrinters.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"

namespace engine::ui {
namespace {

TEST(ButtonTest, ClickFiresListenersOnlyWhenActiveAndInteractable) {
    TestEngine e;
    auto* b = CreateUIObject("b")->AddComponent<Button>();
    std::vector<int> calls;
    int first = b->onClick()->AddListener([&] { calls.push_back(1); });
    b->onClick()->AddListener([&] { calls.push_back(2); });
    b->Click();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    b->set_interactable(false);
    b->Click();
    // Interactable is restored before the object is deactivated, so the next click is stopped by
    // inactivity alone.
    b->set_interactable(true);
    b->gameObject()->SetActive(false);
    b->Click();
    EXPECT_EQ(calls.size(), 2u);
    b->gameObject()->SetActive(true);
    b->onClick()->RemoveListener(first);
    b->Click();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

// Gives each test a slider with the default 0..1 range, a fill child, and a log of its change
// events.
struct SliderTest : ::testing::Test {
    TestEngine e;
    Slider* s = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> changes;
    void SetUp() override {
        GameObject* go = CreateUIObject("slider");
        s = go->AddComponent<Slider>();
        fill = RectTransform::Ensure(CreateUIObject("fill", go));
        s->set_fillRect(fill);
        s->onValueChanged()->AddListener([this](float v) { changes.push_back(v); });
    }
};

TEST_F(SliderTest, ValueClampsNotifiesOnChangeAndMovesTheFill) {
    s->set_value(0.25f);
    EXPECT_EQ(s->value(), 0.25f);
    EXPECT_EQ(fill->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(fill->anchorMax(), Vector2(0.25f, 1));
    s->set_value(0.25f);  // unchanged: no event
    s->set_value(3.0f);
    EXPECT_EQ(s->value(), 1.0f);
    // The fill moves to 0 but nothing is logged, so the events stay at 0.25 and 1.
    s->SetValueWithoutNotify(0.0f);
    EXPECT_EQ(fill->anchorMax(), Vector2(0, 1));
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f}));

    // Reversed vertical axis: at 0.75 the fill hangs from the top, from y = 1 - 0.75 = 0.25 up to
    // 1.
    s->set_direction(Slider::Direction::TopToBottom);
    s->set_value(0.75f);
    EXPECT_EQ(fill->anchorMin(), Vector2(0, 0.25f));
    EXPECT_EQ(fill->anchorMax(), Vector2(1, 1));
}

TEST_F(SliderTest, WholeNumbersAndRangeChanges) {
    // Widened first, because 2.5 would be clamped to 1 in the default range.
    s->set_maxValue(10);
    s->set_wholeNumbers(true);
    s->set_value(2.5f);
    EXPECT_EQ(s->value(), 2.0f);  // ties to even
    s->set_value(3.5f);
    EXPECT_EQ(s->value(), 4.0f);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.4f);
    // Lowering the bound below the value 4 moves it to 3 and fires an event.
    s->set_maxValue(3);
    EXPECT_EQ(s->value(), 3.0f);
    EXPECT_EQ(changes, (std::vector<float>{2.0f, 4.0f, 3.0f}));
    // The range is now empty, and the normalized value is 0 rather than a division by zero.
    s->set_minValue(3);
    EXPECT_EQ(s->normalizedValue(), 0.0f);
}

}  // namespace
}  // namespace engine::ui

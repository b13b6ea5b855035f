#include "host/util/QoTest.h"

#include <gtest/gtest.h>

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"

namespace {

TEST(QoTestTest, FormatsWithThousandsSeparators) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {100000, "100,000"}, {1234567, "1,234,567"},
        {-1234, "-1,234"}, {std::numeric_limits<int32_t>::min(), "-2,147,483,648"},
    };
    for (auto [v, s] : cases) EXPECT_EQ(QoTest::FormatN0(v), s);
}

TEST(QoTestTest, CountsUpUntilTheTimeLimit) {
    engine::TestEngine e;
    engine::GameObject* go = engine::CreateUIObject("counter");
    auto* text = go->AddComponent<engine::ui::Text>();
    auto* qo = go->AddComponent<QoTest>();
    qo->limitTime = 0.45f;
    e.Frames(1, 0.1);  // Start shows the value, then the first Update adds once (the first frame has no time)
    EXPECT_EQ(text->text(), "100,100");
    e.Frames(10, 0.1);
    EXPECT_EQ(qo->curValue, 100500);  // four more updates, at 0.1 .. 0.4 s
    EXPECT_EQ(text->text(), "100,500");
}

}  // namespace

#include "host/content/WebImageResizer.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/TestEngine.h"

namespace Corvina {
namespace {

TEST(WebImageResizer, FitSizeCases) {
    struct Case {
        int32_t fw, fh;
        bool overflow;
        int32_t ow, oh;
        float w, h;
    } cases[] = {
        {0, 0, true, 256, 128, 256, 128},     // free: the image's own size
        {100, 0, false, 256, 128, 100, 50},   // fit to width
        {0, 100, false, 256, 128, 200, 100},  // fit to height
        {100, 100, true, 256, 128, 200, 100}, // box narrower, overflow: fill the height
        {100, 100, false, 256, 128, 100, 50}, // box narrower, inside: fit the width
        {300, 100, true, 256, 128, 300, 150}, // box wider, overflow: fill the width
        {300, 100, false, 256, 128, 200, 100},
        {100, 100, false, 64, 64, 100, 100},  // equal aspect
        {100, 0, false, 0, 50, 100, 0},       // zero width image
        {0, 100, false, 50, 0, 0, 100},
        {10, 0, false, 3, 2, 10, 6},          // truncating division
        {2000000000, 0, false, 1, 2, 2e9f, 2147483647.0f},  // clamped, never wrapped
    };
    for (const auto& c : cases) {
        engine::Vector2 s = WebImageResizer::FitSize(c.fw, c.fh, c.overflow, c.ow, c.oh);
        EXPECT_EQ(s.x, c.w) << c.fw << "x" << c.fh << " " << c.ow << "x" << c.oh;
        EXPECT_EQ(s.y, c.h) << c.fw << "x" << c.fh << " " << c.ow << "x" << c.oh;
    }
}

TEST(WebImageResizer, ResizeSetsTheRectangleKeepingStretchedAnchors) {
    engine::TestEngine engine;
    auto* parent = engine::CreateUIObject("parent");
    engine::RectTransform::Ensure(parent)->set_sizeDelta({400, 300});
    auto* child = engine::CreateUIObject("child", parent);
    auto* rt = engine::RectTransform::Ensure(child);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 0});  // stretched horizontally
    WebImageResizer::Resize(rt, 100, 100, false, 256, 128);
    EXPECT_EQ(rt->rect().width, 100);
    EXPECT_EQ(rt->rect().height, 50);
    WebImageResizer::Resize(nullptr, 1, 1, false, 1, 1);
}

}  // namespace
}  // namespace Corvina

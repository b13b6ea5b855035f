/*
 * Tests the three components that size or scale one rectangle from another. Each test builds bare
 * rect transforms, sets the component's public fields, runs frames so that Start and Update do the
 * work, and then compares the resulting scale or size. The numbers are chosen so that picking the
 * wrong side or the wrong base size mostly gives a different result.
 */
#include <gtest/gtest.h>

#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "ui/layout/ResizeUtility.h"
#include "ui/layout/ScaleByParent.h"
#include "ui/layout/ScaleToParent.h"

namespace Corvina::UI {
namespace {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Makes a UI object and sets its sizeDelta; the expected values count on the rectangle coming out
// just as large.
RectTransform* Rect(const char* name, Vector2 size, engine::GameObject* parent = nullptr) {
    auto* rt = RectTransform::From(engine::CreateUIObject(name, parent)->transform());
    rt->set_sizeDelta(size);
    return rt;
}

// One row of the ScaleToParent table: the two rectangles, the settings, and the localScale
// expected after one frame.
struct FitCase {
    const char* what;
    Vector2 parent;
    Vector2 self;
    Vector2 preferred;
    AdjustDirection direction;
    UI::MatchMode mode;
    float percent;
    Vector3 scale;
};

TEST(ScaleToParentTest, CoversOrFitsTheParent) {
    // Expected scale is parent side × percent / own side. In the second row 2400 / 1080 is wide
    // and Shrink takes the width, so 2400 / 1920 = 1.25. In the third 1600 / 1200 is narrow and
    // Expand takes the width, so 1600 × 0.5 / 800 = 1.
    const FitCase cases[] = {
        {"wide parent, expand: by height", {2400, 1080}, {1920, 1080}, {0, 0}, AdjustDirection::Auto, MatchMode::Expand, 1, {1, 1, 1}},
        {"wide parent, shrink: by width", {2400, 1080}, {1920, 1080}, {0, 0}, AdjustDirection::Auto, MatchMode::Shrink, 1, {1.25f, 1.25f, 1}},
        {"narrow parent, expand: by width", {1600, 1200}, {800, 400}, {0, 0}, AdjustDirection::Auto, MatchMode::Expand, 0.5f, {1, 1, 1}},
        {"narrow parent, shrink: by height", {1600, 1200}, {800, 400}, {0, 0}, AdjustDirection::Auto, MatchMode::Shrink, 1, {3, 3, 1}},
        {"preferred size wins", {2400, 1080}, {100, 100}, {960, 540}, AdjustDirection::Auto, MatchMode::Expand, 1, {2, 2, 1}},
        {"half a preferred size is ignored", {2400, 1080}, {100, 540}, {0, 500}, AdjustDirection::Auto, MatchMode::Expand, 1, {2, 2, 1}},
        {"fixed direction", {2400, 1080}, {1200, 1080}, {0, 0}, AdjustDirection::Width, MatchMode::Expand, 1, {2, 2, 1}},
        {"no percent: gone", {2400, 1080}, {1200, 1080}, {0, 0}, AdjustDirection::Width, MatchMode::Expand, 0, {0, 0, 0}},
        {"zero own side: unchanged", {2400, 1080}, {0, 0}, {0, 0}, AdjustDirection::Width, MatchMode::Expand, 1, {1, 1, 1}},
    };
    for (const FitCase& c : cases) {
        // A new engine for each row keeps the objects of one case out of the next.
        engine::TestEngine engine;
        RectTransform* parent = Rect("parent", c.parent);
        RectTransform* self = Rect("self", c.self, parent->gameObject());
        auto* fit = self->gameObject()->AddComponent<ScaleToParent>();
        fit->preferredSize = c.preferred;
        fit->Direction = c.direction;
        fit->MatchMode = c.mode;
        fit->Percent = c.percent;
        engine.Frames(1);
        EXPECT_EQ(self->localScale, c.scale) << c.what;
    }
}

// With no parent to look up, Fit returns before it writes, so the scale keeps its initial value.
TEST(ScaleToParentTest, WithoutAParentRectNothingChanges) {
    engine::TestEngine engine;
    RectTransform* self = Rect("self", {100, 100});
    self->gameObject()->AddComponent<ScaleToParent>();
    engine.Frames(1);
    EXPECT_EQ(self->localScale, Vector3(1, 1, 1));
}

TEST(ScaleByParentTest, ScalesTheSourceUniformly) {
    engine::TestEngine engine;
    RectTransform* target = Rect("target", {2000, 1000});
    RectTransform* src = Rect("src", {500, 500});
    auto* s = src->gameObject()->AddComponent<ScaleByParent>();
    s->TargetTransform = target;
    s->SrcTransform = src;
    engine.Frames(1);
    // The target's ratio 2 exceeds the source's 1, so the height decides: 1000 / 500 = 2. The
    // width would have given 4.
    EXPECT_EQ(src->localScale, Vector3(2, 2, 2)) << "target relatively wider: by height";
    target->set_sizeDelta({1000, 2000});
    engine.Frames(1);
    EXPECT_EQ(src->localScale, Vector3(2, 2, 2)) << "relatively taller: by width";
    s->Percent = 0.5f;
    // A fixed direction skips the ratio comparison: 2000 × 0.5 / 500 = 2, where the width would
    // give 1.
    s->Direction = AdjustDirection::Height;
    engine.Frames(1);
    EXPECT_EQ(src->localScale, Vector3(2, 2, 2));
    // A negative Percent is treated like zero and collapses the source instead of mirroring it.
    s->Percent = -1;
    engine.Frames(1);
    EXPECT_EQ(src->localScale, Vector3(0, 0, 0));
}

TEST(ResizeUtilityTest, SizesFromTheSizeItWokeWith) {
    engine::TestEngine engine;
    RectTransform* target = Rect("target", {2400, 1080});
    RectTransform* src = Rect("src", {1920, 1080});
    RectTransform* own = Rect("own", {300, 100});
    auto* r = own->gameObject()->AddComponent<ResizeUtility>();
    r->TargetTransform = target;
    r->SrcTransform = src;
    r->Percent = 2;
    // No frame has run yet, so the size must have been recorded in Awake, while the component was
    // being added.
    EXPECT_EQ(r->originSize(), Vector2(300, 100));
    // Two frames, because the second must start from the recorded size again; scaling the current
    // size would give 1200 x 400.
    engine.Frames(2);
    EXPECT_EQ(own->sizeDelta(), Vector2(600, 200)) << "wider than 16:9: by height, 1080 / 1080 x 2";
    target->set_sizeDelta({960, 1080});
    engine.Frames(1);
    EXPECT_EQ(own->sizeDelta(), Vector2(300, 100)) << "by width, 960 / 1920 x 2, from the original size";
    src->set_sizeDelta({0, 0});
    engine.Frames(1);
    EXPECT_EQ(own->sizeDelta(), Vector2(300, 100)) << "a zero source changes nothing";
    // The source is still zero-sized here, so this also shows that Percent is checked before the
    // source's side.
    r->Percent = 0;
    engine.Frames(1);
    EXPECT_EQ(own->sizeDelta(), Vector2(0, 0));
}

}  // namespace
}  // namespace Corvina::UI

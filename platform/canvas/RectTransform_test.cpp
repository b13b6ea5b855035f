/*
 * Checks how a RectTransform derives its rect and position from its parent. The size is the
 * anchored fraction of the parent's size plus sizeDelta, the pivot decides where the local origin
 * sits in it, and anchoredPosition is measured from a reference point between the anchors. The
 * fixture's 400 x 200 root supplies the numbers, and resizing it must keep anchored positions
 * while localPosition is recomputed. The last two tests cover replacing a plain Transform and a
 * canvas that tracks the screen.
 */
#include "platform/canvas/RectTransform.h"

#include <gtest/gtest.h>

#include "platform/canvas/Canvas.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/device/SystemInfo.h"
#include "platform/canvas/TestPrinters.h"

namespace engine {
namespace {

struct RectTransformTest : ::testing::Test {
    TestEngine engine;
    RectTransform* root = nullptr;
    void SetUp() override {
        root = RectTransform::Ensure(CreateUIObject("root"));
        root->set_sizeDelta({400, 200});  // no rect parent: the rect is sizeDelta
    }
    // A null parent means root. The position is left to the caller.
    RectTransform* Child(Vector2 aMin, Vector2 aMax, Vector2 size, Vector2 pivot, RectTransform* parent = nullptr) {
        auto* rt = RectTransform::Ensure(CreateUIObject("child", (parent ? parent : root)->gameObject()));
        rt->set_anchorMin(aMin);
        rt->set_anchorMax(aMax);
        rt->set_sizeDelta(size);
        rt->set_pivot(pivot);
        return rt;
    }
};

TEST_F(RectTransformTest, RectFollowsParentSizeAnchorsAndPivot) {
    EXPECT_EQ(root->rect(), Rect(-200, -100, 400, 200));
    struct Case { Vector2 aMin, aMax, size, pivot; Rect expected; };
    // The rect starts at minus pivot times size. In the fourth case the width is 0.5 * 400 + 10 =
    // 210 and the height 1 * 200 + 0 = 200, so pivot (1, 0) puts the corner at (-210, 0).
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0.5f, 0.5f}, Rect(-50, -25, 100, 50)},    // fixed size
        {{0, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f}, Rect(-200, -100, 400, 200)},                 // full stretch
        {{0, 0}, {1, 1}, {-20, -40}, {0, 0}, Rect(0, 0, 380, 160)},                         // stretch with insets
        {{0, 0}, {0.5f, 1}, {10, 0}, {1, 0}, Rect(-210, 0, 210, 200)},                      // half width, pivot right
        {{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 30}, {0.5f, 1}, Rect(-100, -30, 200, 30)},       // horizontal stretch
    };
    for (const auto& c : cases) EXPECT_EQ(Child(c.aMin, c.aMax, c.size, c.pivot)->rect(), c.expected);
}

TEST_F(RectTransformTest, AnchoredPositionIsThePivotOffsetFromTheAnchorReference) {
    // Anchored at the parent's top-right corner.
    auto* rt = Child({1, 1}, {1, 1}, {50, 50}, {0.5f, 0.5f});
    // Root's top-right corner is (200, 100) from its pivot, so (-30, -20) lands at (170, 80).
    rt->set_anchoredPosition({-30, -20});
    EXPECT_EQ(rt->localPosition, Vector3(170, 80, 0));
    // Writing localPosition directly changes the anchored position with it: on the corner itself
    // it reads zero, and z passes through unchanged.
    rt->localPosition = {200, 100, 7};
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(rt->anchoredPosition3D(), Vector3(0, 0, 7));
    rt->set_anchoredPosition3D({1, 2, 3});
    EXPECT_EQ(rt->localPosition, Vector3(201, 102, 3));

    // Stretched anchors: the reference is the anchors interpolated by the pivot.
    auto* s = Child({0, 0}, {1, 0}, {0, 40}, {0, 0});
    // Pivot x of 0 picks the left end of the anchor span, which is root's bottom-left corner.
    s->set_anchoredPosition({0, 0});
    EXPECT_EQ(s->localPosition, Vector3(-200, -100, 0));
}

TEST_F(RectTransformTest, ResizingKeepsEveryDescendantsAnchoredPosition) {
    auto* panel = Child({0, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f});
    auto* corner = Child({1, 1}, {1, 1}, {20, 20}, {1, 1}, panel);
    // The panel's top-right corner is at (200, 100), and at (400, 300) after the resize; 5 in from
    // each side gives (195, 95) and then (395, 295).
    corner->set_anchoredPosition({-5, -5});
    EXPECT_EQ(corner->localPosition, Vector3(195, 95, 0));

    root->set_sizeDelta({800, 600});
    EXPECT_EQ(panel->rect(), Rect(-400, -300, 800, 600));
    EXPECT_EQ(corner->anchoredPosition(), Vector2(-5, -5));
    EXPECT_EQ(corner->localPosition, Vector3(395, 295, 0));

    // The object's own anchored position also survives its pivot change.
    panel->set_anchoredPosition({10, 0});
    // The reference point of a stretched object moves with its pivot, so localPosition has to
    // change for the anchored (10, 0) to stay.
    panel->set_pivot({0, 0});
    EXPECT_EQ(panel->anchoredPosition(), Vector2(10, 0));
    EXPECT_EQ(panel->rect(), Rect(0, 0, 800, 600));
}

TEST_F(RectTransformTest, EnsureReplacesThePlainTransformAndKeepsTheHierarchy) {
    GameObject* go = GameObject::Create("plain", root->gameObject());
    GameObject* kid = GameObject::Create("kid", go);
    go->transform()->localPosition = {3, 4, 5};
    go->transform()->localScale = {2, 2, 2};
    RectTransform* rt = RectTransform::Ensure(go);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(go->transform(), rt);
    // A second call must find the existing RectTransform and not replace it again.
    EXPECT_EQ(RectTransform::Ensure(go), rt);
    EXPECT_EQ(go->GetComponent<RectTransform>(), rt);
    EXPECT_EQ(rt->localPosition, Vector3(3, 4, 5));
    EXPECT_EQ(rt->localScale, Vector3(2, 2, 2));
    EXPECT_EQ(rt->parent(), root);
    // Children must be pointed at the new transform, or kid would keep a parent that has been
    // replaced.
    EXPECT_EQ(kid->transform()->parent(), rt);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(3, 4));  // anchors at the centre of a centred rect
}

TEST_F(RectTransformTest, RootCanvasFollowsTheScreen) {
    Screen::SetSize(1280, 720);
    GameObject* go = GameObject::Create("canvas");
    auto* canvas = go->AddComponent<Canvas>();
    auto* rt = canvas->rectTransform();
    ASSERT_NE(rt, nullptr);
    auto* bar = Child({0, 0}, {1, 0}, {0, 20}, {0.5f, 0}, nullptr);
    // Made under root and then moved, so the bar's width must come from the canvas, 2400 after the
    // resize, and not from root's 400.
    bar->gameObject()->SetParent(go);
    bar->set_anchoredPosition({0, 0});
    EXPECT_EQ(rt->rect(), Rect(-640, -360, 1280, 720));
    Screen::SetSize(2400, 1080);
    // Gives the canvas a frame to take on the new screen size before its rect is read.
    engine.Frames(1);
    EXPECT_EQ(rt->rect(), Rect(-1200, -540, 2400, 1080));
    EXPECT_EQ(bar->rect().width, 2400);
    EXPECT_EQ(bar->anchoredPosition(), Vector2(0, 0));
    EXPECT_TRUE(canvas->isRootCanvas());
    // The screen size is static state that outlives this test, so it is set to the size other
    // canvas tests use.
    Screen::SetSize(1920, 1080);
}

}  // namespace
}  // namespace engine

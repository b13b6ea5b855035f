/*
 * Tests the curve alone, then the static Tessellate on hand-made triangles, then the whole path
 * from a canvas rebuild to the mesh in the renderer. Only the last needs game objects, so it
 * starts a TestEngine first.
 */
#include "platform/uiext/CUIGraphic.h"

#include <gtest/gtest.h>

#include <bit>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"

namespace engine::ui::extensions {
namespace {

UIVertex At(float x, float y, float u, float v) {
    UIVertex p;
    p.position = Vector3(x, y, 0);
    // The w channel holds the bit pattern of a NaN, standing in for packed data: arithmetic could
    // alter it and == would fail on it, so the checks compare bits.
    p.uv0 = Vector4(u, v, 0, std::bit_cast<float>(0x7fc0beefu));
    return p;
}

TEST(CUIBezierCurve, EvaluatesTheCubicBetweenItsEndsAndMakesMissingPoints) {
    CUIBezierCurve c;
    EXPECT_EQ(c.GetPoint(0.5f), Vector3());
    c.ReportSet();
    ASSERT_EQ(c.controlPoints.size(), 4u);
    EXPECT_EQ(c.GetPoint(1.0f), Vector3(1, 0, 0));
    c.controlPoints = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    EXPECT_EQ(c.GetPoint(0.0f), Vector3(0, 0, 0));
    // The inner points weigh 3/8 each at the middle, so y is 0.75 and x is 3/8 + 1/8 = 0.5.
    EXPECT_EQ(c.GetPoint(0.5f), Vector3(0.5f, 0.75f, 0));
    int refreshed = 0;
    c.OnRefresh = [&] { ++refreshed; };
    c.Refresh();
    EXPECT_EQ(refreshed, 1);
}

TEST(CUIGraphicTessellate, SplitsByTheResolutionAndKeepsPackedChannelsBitForBit) {
    const Rect rect(0, 0, 100, 50);
    struct Case {
        float resolution;
        size_t vertices;  // of the quad's two triangles
    };
    // Both triangles span the rect, so n parts give 2 * 3 * n * n vertices: 24 for 2 and 54 for 3.
    // Resolutions of 0 and -4 fall back to one part.
    for (const Case& c : {Case{0, 6}, Case{1, 6}, Case{2, 24}, Case{3, 54}, Case{-4, 6}}) {
        std::vector<UIVertex> s{At(0, 0, 0, 0), At(0, 50, 0, 1), At(100, 50, 1, 1),
                                At(100, 50, 1, 1), At(100, 0, 1, 0), At(0, 0, 0, 0)};
        CUIGraphic::Tessellate(s, c.resolution, rect);
        ASSERT_EQ(s.size(), c.vertices) << c.resolution;
        for (const UIVertex& v : s) {
            EXPECT_EQ(std::bit_cast<uint32_t>(v.uv0.w), 0x7fc0beefu);
            EXPECT_NEAR(v.uv0.x, v.position.x / 100, 1e-6f) << "interpolated with the position";
            EXPECT_NEAR(v.uv0.y, v.position.y / 50, 1e-6f);
        }
    }
    std::vector<UIVertex> s{At(0, 0, 0, 0), At(0, 50, 0, 1), At(100, 50, 1, 1)};
    // The request is cut to 64 parts before the vertex budget is applied, which also keeps this
    // test quick.
    CUIGraphic::Tessellate(s, 1e9f, rect);
    EXPECT_LT(s.size(), static_cast<size_t>(VertexHelper::kMaxVertices)) << "capped below the mesh limit";
}

TEST(CUIGraphic, BendsBetweenBottomAndTopCurvesAndDrawsNothingWithoutArea) {
    TestEngine engine;
    GameObject::Create("Canvas")->AddComponent<Canvas>();
    GameObject* go = CreateUIObject("curved", GameObject::Find("Canvas"));
    RectTransform::Ensure(go)->set_sizeDelta({100, 50});
    auto* img = go->AddComponent<Image>();
    auto* curved = go->AddComponent<CUIGraphic>();
    curved->resolution = 2;  // a vertex at the middle of each edge
    // Called after the size is set, because the first call lays the curves on the edges of the
    // current rect.
    curved->ReportSet();
    ASSERT_EQ(curved->refCurves.size(), 2u);
    // Lift the top curve's middle: the bent top edge rises in the middle only.
    curved->refCurves[1]->controlPoints[1].y += 30;
    curved->refCurves[1]->controlPoints[2].y += 30;
    // The control points are plain fields, so the graphic learns of the change only through this
    // call.
    curved->refCurves[1]->Refresh();
    Canvas::ForceUpdateCanvases();
    float highest = -1e9f;
    for (const Vector3& v : img->canvasRenderer()->mesh().vertices) highest = std::max(highest, v.y);
    // The two lifted points together weigh 3/4 at the middle, so the edge rises by 22.5 from 25 to
    // 47.5. Resolution 2 puts a vertex exactly there.
    EXPECT_NEAR(highest, 25 + 30 * 0.75f, 1e-3f);

    // Lock with ratio: the control points follow a resized rect.
    RectTransform::From(go->transform())->set_sizeDelta({200, 50});
    // The last point has ratio 1, so it moves to 200 - 200 * 0.5 = 100. No canvas update is
    // needed, as the resize itself moves the points.
    EXPECT_NEAR(curved->refCurves[0]->controlPoints[3].x, 100, 1e-4f);

    RectTransform::From(go->transform())->set_sizeDelta({0, 50});
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(img->canvasRenderer()->mesh().vertices.empty());
}

}  // namespace
}  // namespace engine::ui::extensions

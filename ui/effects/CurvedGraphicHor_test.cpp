/*
 * Tests the side curves and the mesh bent by them on a real image. The fixture builds the image
 * and its curves, and the tests then check the default straight lines, the conversion of control
 * points from rect fractions, the rejection of bad calls, and the mesh after a canvas rebuild.
 */
#include "ui/effects/CurvedGraphicHor.h"

#include <gtest/gtest.h>

#include "platform/canvas/Image.h"
#include "ui/graphics/GraphicTestSupport.h"

namespace Corvina {
namespace {

using engine::Vector3;

// The 200 x 100 rect with a centred pivot spans -100..100 by -50..50 in local space, which the
// expected numbers below rely on. ReportSet runs here because the tests index refCurves directly.
struct CurvedGraphicHorTest : testing::GraphicFixture {
    CurvedGraphicHor* curved = nullptr;
    CurvedGraphicHorTest() {
        auto* img = Make<engine::ui::Image>(200, 100);
        img->rectTransform()->set_pivot({0.5f, 0.5f});
        curved = img->gameObject()->AddComponent<CurvedGraphicHor>();
        curved->ReportSet();
    }
};

TEST_F(CurvedGraphicHorTest, ReportSetMakesTheSideCurvesAsStraightLinesOnTheRectSides) {
    ASSERT_EQ(curved->refCurves.size(), 2u);
    EXPECT_EQ(curved->refCurves[0]->gameObject()->name, "RightRefCurve");
    EXPECT_EQ(curved->refCurves[1]->gameObject()->name, "LeftRefCurve");
    EXPECT_EQ(curved->refCurves[0]->gameObject()->parent(), curved->gameObject());
    // The inner heights differ in their last digit through float rounding: 33.333332 - 50 and
    // 66.666664 - 50.
    const std::vector<Vector3> right{{100, -50, 0}, {100, -16.666668f, 0}, {100, 16.666664f, 0}, {100, 50, 0}};
    EXPECT_EQ(curved->refCurves[0]->controlPoints, right);
    for (size_t j = 0; j < 4; ++j) EXPECT_EQ(curved->refCurves[1]->controlPoints[j], Vector3(-100, right[j].y, 0));
    // Halfway across, the sides at 100 and -100 cancel out at any height.
    for (float t : {0.0f, 0.3f, 1.0f}) EXPECT_NEAR(curved->GetBCurveSandwichSpacePoint(0.5f, t).x, 0.0f, 1e-4f);
    EXPECT_NEAR(curved->GetBCurveSandwichSpacePoint(1.0f, 0.5f).x, 100.0f, 1e-4f);
    EXPECT_NEAR(curved->GetBCurveSandwichSpacePoint(0.0f, 1.0f).y, 50.0f, 1e-4f);

    curved->ReportSet();
    EXPECT_EQ(curved->gameObject()->transform()->childCount(), 2) << "the curves are made once";
}

TEST_F(CurvedGraphicHorTest, ControlPointsComeAsRectFractionsAndBadCallsChangeNothing) {
    const std::vector<Vector3> points{{1, 0, 0}, {0.75f, 0.25f, 0}, {0.75f, 0.75f, 2}, {1, 1, 0}};
    curved->SetCtrlPoints(0, &points);
    // 0.75 * 200 - 100 = 50 and 0.25 * 100 - 50 = -25; the next check also shows z passing through
    // unscaled.
    EXPECT_EQ(curved->refCurves[0]->controlPoints[1], Vector3(50, -25, 0));
    EXPECT_EQ(curved->refCurves[0]->controlPoints[2], Vector3(50, 25, 2));

    // A copy, not a reference, so that the comparison below would notice a write to the curve.
    const auto before = curved->refCurves[1]->controlPoints;
    const std::vector<Vector3> shortList{{0, 0, 0}};
    curved->SetCtrlPoints(2, &points);
    curved->SetCtrlPoints(-1, &points);
    curved->SetCtrlPoints(1, &shortList);
    curved->SetCtrlPoints(1, nullptr);
    EXPECT_EQ(curved->refCurves[1]->controlPoints, before);
    EXPECT_EQ(curved->refCurves[0]->controlPoints[1], Vector3(50, -25, 0));
}

TEST_F(CurvedGraphicHorTest, TheBentMeshCarriesOneColourAndOnlyPositionsAndUv0) {
    auto* img = curved->GetComponent<engine::ui::Image>();
    img->set_color(engine::Color(1, 0, 0, 1));
    engine::Canvas::ForceUpdateCanvases();
    const auto& mesh = img->canvasRenderer()->mesh();
    // An undivided quad is two triangles, six vertices in a triangle stream, so more than six
    // means it was subdivided.
    ASSERT_GT(mesh.vertices.size(), 6u) << "tessellated";
    EXPECT_EQ(mesh.colors32, std::vector<engine::Color32>(mesh.vertices.size(), engine::Color32{255, 0, 0, 255}));
    EXPECT_TRUE(mesh.uvs[1].empty());
    EXPECT_TRUE(mesh.normals.empty());
    EXPECT_EQ(curved->lastColor, (engine::Color32{255, 0, 0, 255}));
    // The side curves are still the straight ones from the fixture, so the mesh must stay within
    // the rect, give or take rounding.
    for (const Vector3& v : mesh.vertices) {
        EXPECT_LE(std::abs(v.x), 100.0f + 1e-3f);
        EXPECT_LE(std::abs(v.y), 50.0f + 1e-3f);
    }
}

}  // namespace
}  // namespace Corvina

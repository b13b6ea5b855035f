/*
 * Checks two ways of bending a skeleton graphic around a cylinder, each for the animator graphic
 * and its lobby twin. The first group bends vertices on the CPU: a frame step saves the rect size,
 * ModifyVertices then works out radius and angle, and the results are compared with
 * hand-calculated points. The second group leaves the vertices flat and passes the bend to a
 * shader through a per-graphic material copy. Both depend on order, because the saved size changes
 * only in a frame step and some values are refreshed only when the angle changes or the material
 * is rebuilt.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/TestEngine.h"
#include "platform/render/Shader.h"
#include "platform/skeleton/SkeletonTestData.h"
#include "ui/skeleton/CurveSkeletonAnimatorGraphic.h"
#include "ui/skeleton/CurveSkeletonAnimatorGraphicLobby.h"
#include "ui/skeleton/ShaderCurveSkeletonAnimatorGraphic.h"
#include "ui/skeleton/ShaderCurveSkeletonAnimatorGraphicLobby.h"

namespace Corvina {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

struct CurveTest : ::testing::Test {
    engine::TestEngine engine;
    GameObject* canvas = nullptr;
    CurveTest() {
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    // The player loop is reached through a global accessor, so it is reset here to keep one test's
    // registrations from reaching the next.
    ~CurveTest() override { engine::PlayerLoop::Get().ResetForTests(); }

    // The object stays inactive until the skeleton data and the rect size are set, so the
    // component does not wake up without them.
    template <class G>
    G* Make(Vector2 size) {
        auto* go = GameObject::Create("reel", canvas);
        go->SetActive(false);
        engine::RectTransform::Ensure(go);
        auto* g = go->AddComponent<G>();
        g->skeletonDataAsset = engine::skeleton::testdata::MakeAsset(engine::skeleton::testdata::kSkeleton);
        engine::RectTransform::From(go->transform())->set_sizeDelta(size);
        go->SetActive(true);
        return g;
    }
};

template <class G>
struct CurveBendTest : CurveTest {};
using CurveGraphics = ::testing::Types<CurveSkeletonAnimatorGraphic, CurveSkeletonAnimatorGraphicLobby>;
TYPED_TEST_SUITE(CurveBendTest, CurveGraphics);

// The two families name their per-frame method differently. if constexpr discards the branch that
// does not apply, so G needs only one of the two.
template <class G>
void FrameStep(G* g) {
    if constexpr (std::is_base_of_v<SkeletonGraphicLobby, G>) g->update();
    else g->Update();
}

TYPED_TEST(CurveBendTest, AQuarterTurnOverTheRectHeightLandsAtTheRadius) {
    auto* g = this->template Make<TypeParam>(Vector2(100, 400));
    g->angle = 90;
    g->horOffset = 5;
    g->verOffset = 10;
    FrameStep(g);
    EXPECT_EQ(g->savedRectSize, Vector2(100, 400));
    // With the vertical offset of 10 these heights become 400, 0 and -400: a quarter turn up, the
    // neutral line and a quarter turn down.
    std::vector<Vector3> v{Vector3(3, 390, 2), Vector3(-7, -10, 1), Vector3(0, -410, 0)};
    g->ModifyVertices(v);
    // 90 degrees is a quarter of the circle, so the height of 400 is an arc of r × π / 2, which
    // gives r = 254.65.
    const float r = 400.0f / ((90.0f / 360.0f) * 6.2831855f);
    EXPECT_FLOAT_EQ(g->usingAngle, 90.0f);
    EXPECT_FLOAT_EQ(g->radius, r);
    EXPECT_NEAR(r, 254.6479f, 1e-3);
    EXPECT_FLOAT_EQ(v[0].x, 8.0f);
    EXPECT_NEAR(v[0].y, r, 1e-3);
    // At a quarter turn the sine is 1 and the cosine 0, so the point rises by the full radius and
    // moves back by the full radius from its depth of 2.
    EXPECT_NEAR(v[0].z, 2.0f - r, 1e-3);
    EXPECT_EQ(v[1], Vector3(-2, 0, 1));  // at y = -verOffset: height 0, depth unchanged
    EXPECT_NEAR(v[2].y, -r, 1e-3);      // a quarter turn below bends towards negative z as well
    EXPECT_NEAR(v[2].z, -r, 1e-3);
}

TYPED_TEST(CurveBendTest, NoAngleLeavesEveryPositionUnchangedWithoutTheOffset) {
    auto* g = this->template Make<TypeParam>(Vector2(100, 400));
    g->horOffset = 5;
    FrameStep(g);
    // The horizontal offset of 5 would show up in x if the bend ran, so equality shows that the
    // whole step is skipped at angle 0.
    std::vector<Vector3> v{Vector3(3, 390, 2), Vector3(0, 0, 0)};
    const auto before = v;
    g->ModifyVertices(v);
    EXPECT_EQ(v, before);
    EXPECT_EQ(g->CanvasToCurvedCanvas(Vector3(1, 2, 3)), Vector3(1, 2, 3));
}

TYPED_TEST(CurveBendTest, AZeroRectHeightSkipsTheBendInsteadOfDividingByIt) {
    auto* g = this->template Make<TypeParam>(Vector2(100, 0));
    g->angle = 90;
    FrameStep(g);
    std::vector<Vector3> v{Vector3(3, 390, 2)};
    g->ModifyVertices(v);
    EXPECT_EQ(v[0], Vector3(3, 390, 2));
    // Before the first per-frame step the saved height is 0 too: the mesh built when it wakes is flat.
    auto* fresh = this->template Make<TypeParam>(Vector2(100, 400));
    fresh->angle = 45;
    // No frame step has run on this graphic, so the build meets an angle of 45 with no saved
    // height; a division by that height would leave NaN in the positions.
    fresh->UpdateMesh();
    for (const auto& p : fresh->skeletonMesh().positions) EXPECT_FALSE(std::isnan(p.y) || std::isnan(p.z));
}

TYPED_TEST(CurveBendTest, ARectHeightChangeKeepsTheRadiusButRescalesTheAnglePerUnit) {
    auto* g = this->template Make<TypeParam>(Vector2(100, 400));
    g->angle = 90;
    FrameStep(g);
    std::vector<Vector3> v{Vector3(0, 0, 0)};
    g->ModifyVertices(v);
    const float r = g->radius;
    engine::RectTransform::From(g->transform())->set_sizeDelta(Vector2(100, 200));
    FrameStep(g);
    EXPECT_EQ(g->savedRectSize, Vector2(100, 200));
    std::vector<Vector3> w{Vector3(0, 200, 0)};
    // The angle is still 90, so the radius of 254.65 is kept, but each unit of height now turns 90
    // / 200 = 0.45 degrees instead of 0.225.
    g->ModifyVertices(w);
    EXPECT_FLOAT_EQ(g->radius, r);         // the angle did not change
    EXPECT_NEAR(w[0].y, r, 1e-3);         // 200 units now span the quarter turn
    // Calling this directly recalculates the radius from the saved height: 200 / (π / 2) = 127.32,
    // half the earlier value.
    g->UpdateUsedParam();
    EXPECT_NEAR(g->radius, r / 2, 1e-3);
    // A change below 0.00001 is not taken.
    engine::RectTransform::From(g->transform())->set_sizeDelta(Vector2(100, 200.000001f));
    FrameStep(g);
    EXPECT_EQ(g->savedRectSize, Vector2(100, 200));
}

TYPED_TEST(CurveBendTest, TheMeshBuildBendsThroughTheVertexHook) {
    auto* g = this->template Make<TypeParam>(Vector2(100, 400));
    g->angle = 90;
    FrameStep(g);
    g->UpdateMesh();
    bool bent = false;
    // The skeleton is flat at z = 0 without a bend, so a single non-zero depth proves that the
    // mesh build went through the bending step.
    for (int i = 0; i < g->skeletonMesh().vertexCount; ++i) bent |= g->skeletonMesh().positions[i].z != 0.0f;
    EXPECT_TRUE(bent);
    EXPECT_EQ(g->mesh().vertices.size(), static_cast<size_t>(g->skeletonMesh().vertexCount));
}

template <class G>
struct ShaderCurveTest : CurveTest {};
using ShaderCurveGraphics = ::testing::Types<ShaderCurveSkeletonAnimatorGraphic, ShaderCurveSkeletonAnimatorGraphicLobby>;
TYPED_TEST_SUITE(ShaderCurveTest, ShaderCurveGraphics);

TYPED_TEST(ShaderCurveTest, TheMaterialCopyCarriesTheBendAndFollowsEveryFrame) {
    auto* g = this->template Make<TypeParam>(Vector2(120, 400));
    g->angle = 90;
    g->horOffset = 3;
    g->verOffset = 4;
    g->depth2D = 0.5f;
    g->angleFactor = 3;
    g->UpdateMaterialParam();  // no copy yet: nothing to write into
    EXPECT_EQ(g->_usedMaterial, nullptr);
    auto curveShader = engine::Shader::Create("Test/Curve", 3000);
    // The shader has to declare this property for the copy to receive it; the next test shows the
    // case without it.
    curveShader->DeclareProperty("_AngleFactor");
    auto base = std::make_shared<engine::Material>(curveShader);
    base->SetFloat("_AngleFactor", 2);
    g->set_material(base);
    // Asking for the rendering material makes the copy and fills in the radius from the rect, even
    // though no explicit frame step has run yet.
    auto used = g->materialForRendering();
    ASSERT_NE(used, nullptr);
    EXPECT_NE(used, base);
    EXPECT_EQ(used, g->_usedMaterial);
    EXPECT_NEAR(used->GetFloat("_Radius"), 254.6479f, 1e-3);
    EXPECT_FLOAT_EQ(used->GetFloat("_AngleFactor"), 3.0f);
    EXPECT_FLOAT_EQ(base->GetFloat("_AngleFactor"), 2.0f);  // the base material is never written
    // Writes the current values into the existing copy, so the pointer taken above can still be
    // read afterwards.
    FrameStep(g);
    EXPECT_FLOAT_EQ(used->GetFloat("_Angle"), 90.0f);
    EXPECT_FLOAT_EQ(used->GetFloat("_OffsetX"), 3.0f);
    EXPECT_FLOAT_EQ(used->GetFloat("_OffsetY"), 4.0f);
    EXPECT_FLOAT_EQ(used->GetFloat("_SizeX"), 120.0f);
    EXPECT_FLOAT_EQ(used->GetFloat("_SizeY"), 400.0f);
    EXPECT_FLOAT_EQ(used->GetFloat("_Depth2D"), 0.5f);
    const Vector3 p = g->transform()->position();
    EXPECT_EQ(used->GetVector("_TransformWorldPos"), engine::Vector4(p.x, p.y, p.z, 1));
    // The radius follows the rect only when the material is rebuilt.
    engine::RectTransform::From(g->transform())->set_sizeDelta(Vector2(120, 200));
    // The step passes on the new height but leaves the radius alone, so for now the copy holds
    // height 200 with a radius calculated for 400.
    FrameStep(g);
    EXPECT_NEAR(used->GetFloat("_Radius"), 254.6479f, 1e-3);
    EXPECT_FLOAT_EQ(used->GetFloat("_SizeY"), 200.0f);
    // Asking again yields a new copy, whose radius comes from the new height: 127.32.
    auto rebuilt = g->materialForRendering();
    EXPECT_NE(rebuilt, used);
    EXPECT_NEAR(rebuilt->GetFloat("_Radius"), 254.6479f / 2, 1e-3);
}

TYPED_TEST(ShaderCurveTest, AMaterialWithoutAngleFactorGetsTheOtherEight) {
    auto* g = this->template Make<TypeParam>(Vector2(120, 400));
    g->angleFactor = 3;
    g->angle = 90;
    g->set_material(std::make_shared<engine::Material>(engine::Shader::Create("Test/CurveNoFactor", 3000)));
    // Kept across the frame step, so the checks cover both what the build writes and what the step
    // adds to the same copy.
    auto used = g->materialForRendering();
    FrameStep(g);
    EXPECT_FALSE(used->HasProperty("_AngleFactor"));
    EXPECT_EQ(used->GetFloat("_AngleFactor"), 0.0f) << "a shader without the property does not get it";
    EXPECT_FLOAT_EQ(used->GetFloat("_Angle"), 90.0f);
    EXPECT_FLOAT_EQ(used->GetFloat("_SizeX"), 120.0f);
    EXPECT_FLOAT_EQ(used->GetFloat("_SizeY"), 400.0f);
    EXPECT_GT(used->GetFloat("_Radius"), 0.0f);
    // The vertices are left to the shader.
    g->UpdateMesh();
    for (int i = 0; i < g->skeletonMesh().vertexCount; ++i) EXPECT_EQ(g->skeletonMesh().positions[i].z, 0.0f);
}

}  // namespace
}  // namespace Corvina

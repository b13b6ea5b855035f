/*
 * Tests the inner shadow's two outputs, the UV data written into the mesh and the settings carried
 * by the material copy. The flag and angle tests need no graphic and call ModifyMesh, SignedAngle
 * and TurnedFlag directly, while the last test goes through an image and its canvas.
 */
#include "ui/effects/InnerShadow.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/canvas/Image.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/render/Shader.h"
#include "ui/effects/EffectShaderPrograms.h"
#include "ui/graphics/GraphicTestSupport.h"

namespace Corvina {
namespace {

using engine::UIVertex;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

UIVertex V(Vector2 p, Vector2 uv) {
    UIVertex v;
    v.position = Vector3(p.x, p.y, 0);
    v.uv0 = Vector4(uv.x, uv.y, 0, 0);
    return v;
}

// One quad with corners 0..3 (triangles 0 1 2 and 2 3 0), its UVs given per corner.
void AddQuad(engine::ui::VertexHelper& vh, const Vector2 (&pos)[4], const Vector2 (&uv)[4]) {
    std::array<UIVertex, 4> q{V(pos[0], uv[0]), V(pos[1], uv[1]), V(pos[2], uv[2]), V(pos[3], uv[3])};
    vh.AddUIVertexQuad(q);
}

// Registers the shadow shader first, since GetModifiedMaterial keeps the base shader when it finds
// none. Repeating this for each test is harmless because the installation runs once.
struct InnerShadowTest : testing::GraphicFixture {
    InnerShadowTest() { InstallEffectShaderPrograms(); }
};

TEST_F(InnerShadowTest, FlagMarksTrianglesWhoseUvAxesTurnAQuarterAgainstTheirPositions) {
    // The first edge of each triangle, as the pass measures it, runs (0, -1) in position.
    const Vector2 pos[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    struct Case {
        const char* what;
        Vector2 uv[4];
        int flag;
    };
    // With the position edge at 90 degrees, the UV edges lie at 90, 0 and 180, giving differences
    // of 0, -90 and 90. Only -90 falls below the threshold, so a turn the other way stays
    // unflagged.
    const Case cases[] = {
        {"UVs follow the positions", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0},
        {"UV edge turned -90 degrees: (-1, 0)", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, 1},
        {"UV edge turned +90 degrees: (1, 0)", {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, 0},
    };
    for (const Case& c : cases) {
        engine::ui::VertexHelper vh;
        AddQuad(vh, pos, c.uv);
        InnerShadow shadow;
        shadow.ModifyMesh(vh);
        // The quad's four shared vertices come back as two separate triangles, hence six.
        ASSERT_EQ(vh.currentVertCount(), 6) << c.what;
        for (int i = 0; i < 6; ++i) {
            UIVertex v;
            vh.PopulateUIVertex(v, i);
            // Each triangle's UV bounds: min in UV1 (x shifted by the flag), max in UV2.
            EXPECT_EQ(v.uv1.x >= 1.0f, c.flag == 1) << c.what << " vertex " << i;
            // In these cases every triangle's smallest u is 0, so UV1.x is the flag itself and
            // stays below 2.
            EXPECT_LT(v.uv1.x, 2.0f) << c.what;
            // Taking the flag off again recovers the minimum, which cannot exceed the maximum.
            EXPECT_GE(v.uv2.x, v.uv1.x - c.flag) << c.what;
            EXPECT_EQ(v.uv1.z, 0.0f);
        }
    }
}

TEST_F(InnerShadowTest, AnglesAreSignedFromTheLeftAndDegenerateEdgesGiveZero) {
    struct Case {
        Vector2 v;
        float degrees;
    };
    for (const Case& c : {Case{{-1, 0}, 0}, Case{{0, -1}, 90}, Case{{0, 1}, -90}, Case{{1, 0}, 180}, Case{{0, 0}, 0}})
        EXPECT_NEAR(InnerShadow::SignedAngle(c.v), c.degrees, 1e-3f) << c.v.x << "," << c.v.y;
    // A degenerate triangle: first two vertices share position and UV.
    UIVertex a = V({1, 1}, {0.5f, 0.5f});
    // Both edges have zero length, so both angles are 0 and their difference stays above the
    // threshold.
    EXPECT_EQ(InnerShadow::TurnedFlag(a, a, true), 0);
}

TEST_F(InnerShadowTest, MaterialCopiesCarryTheSettingsAndTheCanvasGetsTheExtraChannels) {
    auto* img = Make<engine::ui::Image>(10, 10);
    auto* shadow = img->gameObject()->AddComponent<InnerShadow>();
    shadow->m_SampleA = 3;
    shadow->m_Angle = 45;
    shadow->m_ShadowColor = engine::Color(1, 0, 0, 0.5f);
    shadow->Start();
    // The mask covers the two channel bits that CanvasCheck ORs in.
    EXPECT_EQ(canvas->additionalShaderChannels & 3, 3);

    // The fields were set directly, without SetParams, so their values can only arrive through the
    // material request.
    auto mat = img->materialForRendering();
    EXPECT_EQ(mat->shader()->name, InnerShadow::kShaderName);
    EXPECT_EQ(mat->GetInt("_ShadowSampleA"), 3);
    EXPECT_EQ(mat->GetFloat("_ShadowAngle"), 45.0f);
    EXPECT_EQ(mat->GetFloat("_ShadowSampleLenB"), 0.5f);
    EXPECT_TRUE(mat->HasProperty("_ShadowDistance"));
    EXPECT_NE(img->materialForRendering(), mat) << "every request makes a new copy";

    shadow->set_enabled(false);
    // Disabled, the effect hands back the base material itself rather than a copy.
    EXPECT_EQ(img->materialForRendering(), img->material());
    // Disabled, the mesh pass still runs.
    engine::Canvas::ForceUpdateCanvases();
    // Marks the mesh dirty after disabling, so that the next update has to rebuild it with the
    // effect off.
    img->SetVerticesDirty();
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(img->canvasRenderer()->mesh().uvs[2].size(), 6u) << "the triangle stream, UV bounds in UV2";
}

}  // namespace
}  // namespace Corvina

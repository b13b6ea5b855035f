/*
 * Tests the bent image and the bending mesh effect by drawing graphics and reading back the
 * finished mesh. The fixture collects logged warnings and builds the image and its reference
 * object. Several checks recover a vertex's unbent x from its texture coordinate, which the bend
 * leaves alone, and compare the drawn x with the bend formula worked out in the test. Others draw
 * the same image repeatedly and change chosen inputs in between to see which stages run.
 */
#include "ui/curved/UIImageCurved.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/canvas/BaseMeshEffect.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/Debug.h"
#include "ui/curved/UICurve2DItem.h"
#include "ui/graphics/GraphicTestSupport.h"
#include "ui/skeleton/ShaderCurveSkeletonAnimatorGraphic.h"

namespace Corvina {
namespace {

using engine::Vector3;

// Moves every vertex one unit right: applied to the kept mesh it would add up.
struct NudgeRight : engine::ui::BaseMeshEffect {
    void ModifyMesh(engine::ui::VertexHelper& vh) override {
        engine::UIVertex v;
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            vh.PopulateUIVertex(v, i);
            v.position.x += 1;
            vh.SetUIVertex(v, i);
        }
    }
    using BaseMeshEffect::ModifyMesh;
};

struct CurvedTest : testing::GraphicFixture {
    std::vector<std::string> warnings;
    // Declared after the warnings list, so the list exists before a message can arrive. The
    // destructor removes the hook because its lambda holds a pointer to this fixture.
    int hook = engine::Debug::AddHook([this](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Warning) warnings.push_back(text);
    });
    ~CurvedTest() override { engine::Debug::RemoveHook(hook); }

    // A 40 x 100 image bent by angle 1000 about a reference at its origin.
    UIImageCurved* Curved() {
        auto* g = Make<UIImageCurved>(40, 100);
        g->set_Angle(1000);
        return g;
    }
    engine::Transform* Reference(Vector3 at) {
        auto* go = engine::GameObject::Create("Reel", canvas->gameObject());
        go->transform()->localPosition = at;
        return go->transform();
    }
};

TEST_F(CurvedTest, TheImageIsCutAndBent) {
    auto* g = Curved();
    const testing::MeshCopy m = testing::Copy(Drawn(g));
    // Ten strips per triangle: one piece at the pointed end, two in each of the other nine and two
    // of zero area at the flat end make 21. Two triangles of 21 pieces with 3 vertices each give
    // 126.
    ASSERT_EQ(m.vertexCount(), 2 * 21 * 3) << "strips of 10";
    for (int i = 0; i < m.vertexCount(); ++i) {
        EXPECT_EQ(m.triangles[i], i);
        const float y = m.vertices[i].y;
        const float flatX = m.uvs[0][i].x * 40;  // the unbent x, from the texture coordinate
        // The reference is at 0, so the distance is y itself. The diagonal's point at y 50 has u
        // 0.5, hence a flat x of 20, and lands at 20 + 0.1 * 2500 = 270.
        EXPECT_NEAR(m.vertices[i].x, flatX + 1000 * 0.0001f * y * y, 1e-3f) << i;
    }
    EXPECT_EQ(m.colors32[0], (engine::Color32{255, 255, 255, 255}));
}

TEST_F(CurvedTest, ASlicedImageBendsItsNineSliceMesh) {
    auto* g = Curved();
    // 16-texel borders on a 64-texel sprite: columns at x 0, 16, 24, 40 and rows at y 0, 16, 84, 100.
    g->set_sprite(testing::GraphicFixture::SpriteOf(64, engine::Rect(0, 0, 64, 64), {16, 16, 16, 16}));
    g->set_type(engine::ui::Image::Type::Sliced);
    const testing::MeshCopy m = testing::Copy(Drawn(g));
    // Texture coordinate to unbent position, one slice at a time.
    auto flat = [](float u, float size) {
        // The borders keep their texel size and the middle stretches. For the width of 40, u 0.125
        // gives 8, u 0.5 gives 16 + 0.5 * 8 = 20 and u 0.875 gives 40 - 8 = 32.
        if (u <= 0.25f) return u * 64;
        if (u >= 0.75f) return size - (1 - u) * 64;
        return 16 + (u - 0.25f) / 0.5f * (size - 32);
    };
    ASSERT_GT(m.vertexCount(), 2 * 21 * 3) << "the slice edges cut the strips further than one quad";
    int onInnerEdges = 0;
    for (int i = 0; i < m.vertexCount(); ++i) {
        const float y = m.vertices[i].y;
        const float fx = flat(m.uvs[0][i].x, 40);
        EXPECT_NEAR(y, flat(m.uvs[0][i].y, 100), 1e-3f) << i;
        EXPECT_NEAR(m.vertices[i].x, fx + 1000 * 0.0001f * y * y, 1e-3f) << i;
        if (std::fabs(fx - 16) < 1e-3f || std::fabs(fx - 24) < 1e-3f) ++onInnerEdges;
    }
    EXPECT_GT(onInnerEdges, 0) << "the inner column edges are in the bent mesh";
}

TEST_F(CurvedTest, OnlyTheStagesWhoseInputsChangedRun) {
    auto* g = Curved();
    engine::Transform* reel = Reference({0, 0, 0});
    g->SetParentTransform(reel);
    Drawn(g);
    // Has to be a copy: bentPositions returns a reference to the store that later draws overwrite.
    const std::vector<Vector3> bent = g->bentPositions();

    reel->localPosition = {0.000001f, 0, 0};  // below the threshold
    g->Refresh();
    Drawn(g);
    EXPECT_EQ(g->parentPos, (Vector3{0, 0, 0})) << "not taken as a move";

    // No stage flag is set here. Refresh only gets the graphic rebuilt, and Populate notices the
    // move by comparing positions.
    reel->localPosition = {0, 10, 0};
    g->Refresh();
    const testing::MeshCopy moved = testing::Copy(Drawn(g));
    EXPECT_EQ(g->parentPos, (Vector3{0, 10, 0}));
    EXPECT_NE(moved.vertices[7], bent[7]) << "rebent about the new reference line";

    // A colour change alone rewrites the colours and leaves the bend as it stands.
    g->set_OffsetX(50);
    // Lowers the flag that set_OffsetX just raised. If the recolouring ran the bend anyway, the
    // pending offset would show as every x lying 50 further right.
    g->_updateCurvedMesh = false;
    g->set_color({1, 0, 0, 1});
    const testing::MeshCopy recoloured = testing::Copy(Drawn(g));
    EXPECT_EQ(recoloured.vertices, moved.vertices);
    EXPECT_EQ(recoloured.colors32[5], (engine::Color32{255, 0, 0, 255}));
}

TEST_F(CurvedTest, ModifiersEditACopySoRebuildsDoNotAddUp) {
    auto* g = Curved();
    g->gameObject()->AddComponent<NudgeRight>();
    const testing::MeshCopy first = testing::Copy(Drawn(g));
    // Forces a second rebuild with no stage marked, so the modifier starts from the kept mesh
    // again: the result must be 1 to the right of it, not 2.
    g->SetVerticesDirty();
    const testing::MeshCopy second = testing::Copy(Drawn(g));
    EXPECT_EQ(first.vertices, second.vertices);
    EXPECT_NEAR(second.vertices[0].x, g->bentPositions()[0].x + 1, 1e-5f);
}

TEST_F(CurvedTest, UnusableFactorsAndHeights) {
    auto* g = Curved();
    // The two bad values are treated differently: the bend uses 0 in place of -2 without touching
    // the field, while the height of 3 is replaced by 4 in the field itself.
    g->set_AngleFactor(-2);
    g->set_PixelVertical(3);
    const testing::MeshCopy m = testing::Copy(Drawn(g));
    for (const auto& v : m.vertices) EXPECT_TRUE(std::isfinite(v.x));
    EXPECT_EQ(g->PixelVertical(), 4);
    // The strips are cut once in this draw, so the warning comes once.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "pixelVertical is too small, reset to 4");
}

TEST_F(CurvedTest, TheMeshEffectBendsAnyGraphicWithAClampedFactor) {
    const struct {
        int factor, held;
    } cases[] = {{0, 1}, {9, 6}, {3, 3}};
    for (const auto& c : cases) {
        auto* image = Make<engine::ui::Image>(40, 100);
        auto* item = image->gameObject()->AddComponent<UICurve2DItem>();
        item->angle = 1000;
        item->angleFactor = c.factor;
        engine::Transform* reel = Reference({0, 50, 0});
        // This reel carries no skeleton graphic, so the angle and factor set above stay in force.
        item->SetParentTransform(reel);
        const testing::MeshCopy m = testing::Copy(Drawn(image));
        EXPECT_EQ(item->angleFactor, c.held) << c.factor;
        EXPECT_EQ(item->parentPos, (Vector3{0, 50, 0}));
        ASSERT_EQ(m.vertexCount(), 2 * 21 * 3);
        for (int i = 0; i < m.vertexCount(); ++i) {
            const float d = std::fabs(m.vertices[i].y - 50);
            // The allowed error grows with the power. At distance 50, exponent 6 shifts by about
            // 1.56e9, where neighbouring floats are 128 apart, and the limit is 156250; exponent 1
            // shifts by only 5, and the floor of 0.001 applies.
            EXPECT_NEAR(m.vertices[i].x, m.uvs[0][i].x * 40 + 0.1f * std::pow(d, static_cast<float>(c.held)),
                        std::max(1e-3f, 1e-5f * std::pow(d, static_cast<float>(c.held))))
                << c.factor << " vertex " << i;
        }
    }
}

TEST_F(CurvedTest, TheReelsSkeletonGivesItsBend) {
    auto* g = Curved();
    auto* plain = Reference({0, 0, 0});
    g->SetParentTransform(plain);
    EXPECT_EQ(g->Angle(), 1000.0f) << "no curved skeleton graphic: the bend stays";
    EXPECT_EQ(g->ParentTrans(), plain);

    auto* reelGo = engine::CreateUIObject("Reel", canvas->gameObject());
    auto* reel = reelGo->AddComponent<ShaderCurveSkeletonAnimatorGraphic>();
    // Fractions that tell truncation from other roundings: 12.7 must become 12, where rounding to
    // nearest gives 13, and -3.2 must become -3, where rounding down gives -4.
    reel->horOffset = 12.7f;
    reel->verOffset = -3.2f;
    reel->angle = 5;
    reel->depth2D = 7;
    reel->angleFactor = 3;
    auto* item = Make<engine::ui::Image>(10, 10)->gameObject()->AddComponent<UICurve2DItem>();
    g->SetParentTransform(reelGo->transform());
    item->SetParentTransform(reelGo->transform());
    EXPECT_EQ(g->OffsetX(), 12);
    EXPECT_EQ(g->OffsetY(), -3);
    EXPECT_EQ(g->Angle(), 5.0f);
    EXPECT_EQ(g->Depth(), 7.0f);
    EXPECT_EQ(g->AngleFactor(), 3);
    EXPECT_EQ(item->offsetX, 12);
    EXPECT_EQ(item->depth, 7.0f);
    EXPECT_TRUE(g->verticesDirty()) << "refreshed";

    reel->horOffset = 1e12f;  // beyond any integer offset
    // The skeleton's bend is read only during this call, so the changed offset reaches the image
    // by passing the same transform again.
    g->SetParentTransform(reelGo->transform());
    EXPECT_EQ(g->OffsetX(), 1000000);
    for (const auto& v : Drawn(g).vertices) EXPECT_TRUE(std::isfinite(v.x));
}

}  // namespace
}  // namespace Corvina

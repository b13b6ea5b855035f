/*
 * Checks the shader-driven particle graphic from outside: the quads it builds, the keywords and
 * properties it puts on its material, and the matrices it publishes. The fixture supplies a
 * canvas, a shader, a material and a sprite, and the tests run canvas updates or engine frames
 * before reading results, since uploads happen during those. Own-material and shared-material
 * modes are both covered, the shared one through the slots of a global matrix array.
 */
#include "ui/particles/ShaderParticleSystem.h"

#include <gtest/gtest.h>

#include "platform/canvas/VertexHelper.h"
#include "platform/core/Random.h"
#include "platform/render/Shader.h"
#include "ui/graphics/GraphicTestSupport.h"
#include "ui/particles/ShaderPSHelper.h"

namespace Corvina {
namespace {

using engine::Material;
using engine::Vector4;

struct ShaderParticleSystemTest : testing::GraphicFixture {
    std::shared_ptr<engine::Shader> shader = engine::Shader::Create("Custom/UI/ShaderParticle");
    std::shared_ptr<Material> material = std::make_shared<Material>(shader);
    std::shared_ptr<engine::Sprite> sprite = SpriteOf(64, {16, 0, 32, 32});
    // The random source is global state; without this reset the fixed value of one test would leak
    // into the next.
    ~ShaderParticleSystemTest() override { engine::Random::SetSource(nullptr); }

    // The mode flag goes in before set_material, because assigning the material is what applies
    // the mode and picks a copy or a slot.
    ShaderParticleSystem* MakeSystem(bool ownMaterial) {
        auto* g = Make<ShaderParticleSystem>(40, 20);
        g->m_InstMat = ownMaterial;
        g->set_sprite(sprite);
        g->set_material(material);
        return g;
    }
};

TEST_F(ShaderParticleSystemTest, QuadsCarryParticleNumberSlotAndOneRandomColour) {
    engine::Random::SetSource([] { return 0x80000000u; });  // value() reads 0.5
    struct Case {
        bool own;
        int count, quads;
    };
    // The counts cover the lower bound (0 becomes 1), a value kept as it is, and the upper bound
    // (250 becomes 100); the last case also uses the shared material.
    for (const Case c : {Case{true, 0, 1}, Case{true, 4, 4}, Case{false, 250, 100}}) {
        auto* g = MakeSystem(c.own);
        g->m_ParticleCount = c.count;
        g->SetVerticesDirty();
        const testing::MeshCopy m = testing::Copy(Drawn(g));
        EXPECT_EQ(g->m_ParticleCount, c.quads) << "held within 1..100 and written back";
        ASSERT_EQ(m.vertexCount(), 4 * c.quads);
        ASSERT_EQ(m.triangles.size(), static_cast<size_t>(6 * c.quads));
        // Both forms are the slot plus one half: without a slot -1 gives -0.5, while slot 0 would
        // give 0.5.
        const float w = c.own ? -0.5f : static_cast<float>(g->m_IndexInArray) + 0.5f;
        for (int i = 0; i < c.quads; ++i) {
            // Corners (xMin, yMin), (xMin, yMax), (xMax, yMax), (xMax, yMin); the sprite covers x 16..48, y 0..32 of 64.
            const Vector4 expected[4] = {{0.25f, 0, i + 0.5f, w}, {0.25f, 0.5f, i + 0.5f, w},
                                         {0.75f, 0.5f, i + 0.5f, w}, {0.75f, 0, i + 0.5f, w}};
            for (int k = 0; k < 4; ++k) EXPECT_EQ(m.uvs[0][4 * i + k], expected[k]) << "particle " << i << " corner " << k;
            // The third corner of each quad is the far corner of the 40 by 20 rectangle, which
            // shows that the quads are stacked and not spread out.
            EXPECT_EQ(m.vertices[4 * i + 2], (engine::Vector3{40, 20, 0}));
            // The second triangle starts at the quad's third vertex; for particle 1 that is
            // triangles[9] == 6.
            EXPECT_EQ(m.triangles[6 * i + 3], 4 * i + 2);
        }
        // 0.5 packed over four channels: 0.5 - 0.5/255 three times (127 in single precision), then 0.5,
        // whose 127.5 is truncated, not rounded.
        for (const auto& col : m.colors32) EXPECT_EQ(col, (engine::Color32{127, 127, 127, 127}));
    }
}

TEST_F(ShaderParticleSystemTest, NoSpriteDrawsNothing) {
    auto* g = MakeSystem(true);
    g->set_sprite(nullptr);
    EXPECT_EQ(Drawn(g).vertices.size(), 0u);
}

TEST_F(ShaderParticleSystemTest, OwnMaterialIsACopyWithTheGraphicsKeywords) {
    // These keywords are set before the graphic takes its copy, so the copy starts with them and
    // the graphic has something to replace.
    material->EnableKeyword("_SHAPETYPE_NONE");
    material->EnableKeyword("_SIZEOVERLIFETIME_NONE");
    material->EnableKeyword("_MATCOMMON");
    auto* g = Make<ShaderParticleSystem>(40, 20);
    g->m_ShapeType = "_SHAPETYPE_CONE";
    g->m_StartLifetime = {1, 2};
    g->m_Tiles = {4, 2};
    g->m_Cycles = 3;
    g->set_material(material);
    ASSERT_TRUE(g->_RealMaterial);
    ASSERT_NE(g->_RealMaterial, material);
    const Material& real = *g->_RealMaterial;
    EXPECT_TRUE(real.IsKeywordEnabled("_SHAPETYPE_CONE"));
    EXPECT_FALSE(real.IsKeywordEnabled("_SHAPETYPE_NONE"));
    EXPECT_TRUE(real.IsKeywordEnabled("_SIZEOVERLIFETIME_NONE")) << "an empty setting leaves its group alone";
    EXPECT_TRUE(real.IsKeywordEnabled("_MATPERSONAL"));
    EXPECT_FALSE(real.IsKeywordEnabled("_MATCOMMON"));
    EXPECT_TRUE(material->IsKeywordEnabled("_SHAPETYPE_NONE")) << "the assigned material is untouched";

    g->set_sprite(sprite);
    // Properties are uploaded in UpdateMaterial, so a canvas update has to run before they can be
    // read.
    Drawn(g);
    EXPECT_EQ(real.GetVector("_StartLifetime"), (Vector4{1, 2, 0, 0}));
    // m_Tiles fills x and y, and m_Cycles fills w.
    EXPECT_EQ(real.GetVector("_TextureSheetAnimationParam0"), (Vector4{4, 2, 0, 3}));
    EXPECT_EQ(real.GetFloat("_IndexInTexColor"), -1.0f);
    EXPECT_EQ(g->canvasRenderer()->GetMaterial(0).get(), &real);

    auto second = std::make_shared<Material>(shader);
    g->set_material(second);
    EXPECT_EQ(g->_RealMaterial.get(), &real) << "a later material keeps the first copy";
}

TEST_F(ShaderParticleSystemTest, SharedSlotsAreReusedAndTheWholeArrayIsUploaded) {
    std::vector<ShaderParticleSystem*> gs;
    for (int i = 0; i < 3; ++i) gs.push_back(MakeSystem(false));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gs[i]->m_IndexInArray, i);
    EXPECT_EQ(gs[0]->_RealMaterial, material) << "shared mode draws with the material itself";
    engine::Object::Destroy(gs[1]->gameObject());
    // A frame runs so that the destruction takes effect and releases slot 1 before the next system
    // asks for one.
    engine.Frames(1);
    EXPECT_EQ(MakeSystem(false)->m_IndexInArray, 1) << "the freed slot comes back";

    engine::Canvas::ForceUpdateCanvases();
    engine.Frames(1);  // fixed step writes the matrices, the helper uploads
    const int id = engine::Shader::PropertyToID("TransLocalToCanvasLocals");
    auto uploaded = engine::Shader::GetGlobalMatrixArray(id);
    ASSERT_EQ(uploaded.size(), 100u) << "the whole array, unused slots included";
    gs[2]->rectTransform()->set_anchoredPosition({7, 9});
    engine.Frames(2);
    uploaded = engine::Shader::GetGlobalMatrixArray(id);
    // The graphic's local origin must land on its new anchored position, read from slot 2 because
    // gs[2] holds it.
    EXPECT_EQ(uploaded[2].MultiplyPoint3x4({0, 0, 0}), (engine::Vector3{7, 9, 0}));

    // Three systems are alive here, the replacement included, and the loop adds 98, which makes
    // 101; the last needs slot 100, one past the first 100 entries.
    for (int i = 3; i < 101; ++i) MakeSystem(false);
    engine.Frames(1);
    EXPECT_EQ(engine::Shader::GetGlobalMatrixArray(id).size(), 200u) << "the 101st slot doubles the list";
}

TEST_F(ShaderParticleSystemTest, MatrixIsRelativeToTheRootCanvas) {
    canvas->transform()->localPosition = {100, 50, 0};
    engine::GameObject* inner = engine::CreateUIObject("Inner", canvas->gameObject());
    inner->AddComponent<engine::Canvas>();
    inner->transform()->localPosition = {10, 0, 0};
    engine::GameObject* go = engine::CreateUIObject("Sparks", inner);
    go->transform()->localPosition = {1, 2, 0};
    auto* g = go->AddComponent<ShaderParticleSystem>();
    g->set_material(material);
    engine.Frames(3);  // at least one fixed step
    const engine::Matrix4x4 m = g->_RealMaterial->GetMatrix("TransLocalToCanvasLocal");
    // The inner canvas offset and the graphic's own add up to 10 + 1 and 0 + 2. Counting the
    // root's position would give (111, 52), and stopping at the nested canvas would give (1, 2).
    EXPECT_EQ(m.MultiplyPoint3x4({0, 0, 0}), (engine::Vector3{11, 2, 0}));
}

}  // namespace
}  // namespace Corvina

/*
 * Runs labels through whole engine frames and inspects the mesh, texture and update count that end
 * up on their canvas renderers. The fixture owns one canvas, and Make hangs a sized label with its
 * text under it. Each test sets properties first and steps a frame before it reads the mesh,
 * because it is the rebuilt result that is compared.
 */
#include "platform/canvas/Text.h"

#include <gtest/gtest.h>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/MeshModifier.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/TestPrinters.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"

namespace engine::ui {
namespace {

// Shows which ModifyMesh overload ran: a vertex count for the list one, -2 for the mesh one, -1
// while neither has been called.
struct CountLists : Behaviour, IMeshModifier {
    int vertices = -1;
    void ModifyMesh(VertexHelper& vh) override { vertices = vh.currentVertCount(); }
    void ModifyMesh(Mesh&) override { vertices = -2; }
};

struct TextTest : ::testing::Test {
    TestEngine engine;
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    Text* Make(const std::string& s, Vector2 size = {300, 60}) {
        GameObject* go = CreateUIObject("t", canvas->gameObject());
        RectTransform::Ensure(go)->set_sizeDelta(size);
        auto* t = go->AddComponent<Text>();
        t->set_text(s);
        return t;
    }
};

TEST_F(TextTest, DrawsOneTexturedQuadPerCharacterFromTheFontAtlas) {
    Text* t = Make("Hi you");
    auto* lists = t->gameObject()->AddComponent<CountLists>();
    t->set_fontSize(24);
    t->set_alignment(TextAnchor::MiddleCenter);
    engine.Frames(1);
    const Mesh& mesh = t->canvasRenderer()->mesh();
    // Six characters, the space included, make 24 vertices, and two triangles per quad make 36
    // indices.
    ASSERT_EQ(mesh.vertexCount(), 4 * 6);
    EXPECT_EQ(mesh.triangles.size(), 6u * 6);
    EXPECT_EQ(lists->vertices, 24) << "modifiers of a text get the vertex lists";
    ASSERT_TRUE(t->activeFont());
    EXPECT_EQ(t->mainTexture(), t->activeFont()->texture());
    EXPECT_EQ(t->canvasRenderer()->texture(), t->activeFont()->texture());
    // Upper left, upper right, lower right, lower left.
    const auto& v = mesh.vertices;
    EXPECT_EQ(v[0].y, v[1].y);
    EXPECT_GT(v[1].x, v[0].x);
    EXPECT_EQ(v[1].x, v[2].x);
    EXPECT_LT(v[2].y, v[1].y);
    EXPECT_EQ(v[3].x, v[0].x);
    EXPECT_GT(mesh.uvs[0][1].x, mesh.uvs[0][0].x);
    EXPECT_GT(mesh.uvs[0][0].y, mesh.uvs[0][3].y);
    // The space (index 2) is an empty quad; the line is centred.
    EXPECT_EQ(v[8].x, v[9].x);
    // Vertex 21 is the upper right corner of the last glyph. In a centred line it mirrors the
    // first glyph's left edge, so the two sum to about zero.
    EXPECT_NEAR(v[0].x + v[4 * 5 + 1].x, 0.0f, 4.0f);
}

TEST_F(TextTest, ATextRedrawsWhenAnotherOneGrowsTheAtlas) {
    // Both labels share this one font object, so the glyphs the second adds go into the atlas the
    // first already draws from.
    auto font = Font::FromFile(Font::kDefaultFontPath, nullptr);
    ASSERT_TRUE(font);
    Text* small = Make("abc");
    small->set_font(font);
    engine.Frames(1);
    const int before = small->canvasRenderer()->meshUpdateCount();
    Text* big = Make("ABCDEFGHIJKLMNOPQRSTUVWXYZ", {4000, 400});
    big->set_font(font);
    big->set_fontSize(150);
    engine.Frames(1);
    EXPECT_GT(font->atlasVersion(), 0u);
    engine.Frames(1);
    // One more update over two frames: the label must refresh once for the new atlas, not again on
    // the frame after.
    EXPECT_EQ(small->canvasRenderer()->meshUpdateCount(), before + 1) << "its coordinates moved";
    Object::Destroy(small->gameObject());
    engine.Frames(1);
    big->set_text("ÀÉÎÕÜ");
    engine.Frames(1);  // a destroyed text is no longer told
}

}  // namespace
}  // namespace engine::ui

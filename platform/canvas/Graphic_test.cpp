/*
 * Checks how graphics become meshes and when they are rebuilt. The first test works on the vertex
 * lists alone; the rest create graphics under a fixture canvas, run a frame or force a canvas
 * update, and read the mesh, texture and update count from the canvas renderer. Registry and
 * rebuild-queue tests use process-wide state, so their expectation of empty lists also depends on
 * earlier graphics having been unregistered.
 */
#include "platform/canvas/Graphic.h"

#include <gtest/gtest.h>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/GraphicRegistry.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/MeshModifier.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/TestPrinters.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/render/Texture2D.h"

namespace engine::ui {
namespace {

// Sets the position and leaves the other channels at their defaults, which the mesh test relies on
// to see them omitted.
UIVertex V(float x, float y) {
    UIVertex v;
    v.position = {x, y, 0};
    return v;
}

TEST(VertexHelperTest, QuadsStreamsAndTheMeshLimit) {
    VertexHelper vh;
    const UIVertex quad[4] = {V(0, 0), V(0, 1), V(1, 1), V(1, 0)};
    // A stray vertex at index 0 makes the quad start at 1, showing that its indices are offset by
    // the vertices already present.
    vh.AddVert(V(9, 9));
    vh.AddUIVertexQuad(quad);
    EXPECT_EQ(vh.currentVertCount(), 5);
    EXPECT_EQ(vh.indices(), (std::vector<int>{1, 2, 3, 3, 4, 1}));

    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    ASSERT_EQ(stream.size(), 6u);
    // The stream has one vertex per index: entry 2 follows index 3, which is the quad's third
    // corner, (1, 1).
    EXPECT_EQ(stream[2].position, Vector3(1, 1, 0));

    vh.AddUIVertexTriangleStream(stream);  // replaces the content
    EXPECT_EQ(vh.currentVertCount(), 6);
    EXPECT_EQ(vh.indices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    Mesh mesh;
    vh.FillMesh(mesh);
    EXPECT_EQ(mesh.vertexCount(), 6);
    EXPECT_TRUE(mesh.normals.empty() && mesh.uvs[1].empty()) << "channels holding only defaults stay empty";
    VertexHelper back(mesh);
    UIVertex v;
    back.PopulateUIVertex(v, 2);
    EXPECT_EQ(v.position, Vector3(1, 1, 0));
    // Six vertices give valid indices 0 to 5, so 6 is the first one refused.
    EXPECT_THROW(back.PopulateUIVertex(v, 6), std::out_of_range);

    // The bad index is accepted here and rejected when the mesh is filled.
    vh.AddTriangle(0, 1, 99);
    EXPECT_THROW(vh.FillMesh(mesh), std::out_of_range);
    vh.Clear();
    // The largest count that still fits is one below kMaxVertices; adding one more makes filling
    // throw.
    for (int i = 0; i < VertexHelper::kMaxVertices - 1; ++i) vh.AddVert(V(0, 0));
    EXPECT_NO_THROW(vh.FillMesh(mesh));
    vh.AddVert(V(0, 0));
    EXPECT_THROW(vh.FillMesh(mesh), std::length_error);
}

// Doubles every x; counts legacy and list calls.
struct Stretch : Behaviour, IMeshModifier {
    int listCalls = 0;
    void ModifyMesh(VertexHelper& vh) override {
        ++listCalls;
        // Each vertex is copied out, changed and written back. The vertex count stays the same, so
        // the loop bound holds.
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            UIVertex v;
            vh.PopulateUIVertex(v, i);
            v.position.x *= 2;
            vh.SetUIVertex(v, i);
        }
    }
    using IMeshModifier::ModifyMesh;
};

struct ListGraphic : Graphic {
    // Selects the path that hands modifiers the vertex lists rather than a finished mesh.
    ListGraphic() { useLegacyMeshGeneration = false; }
};

struct GraphicTest : ::testing::Test {
    TestEngine engine;
    Canvas* canvas = nullptr;
    void SetUp() override {
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    }
    template <class G>
    G* Make(Vector2 size = {100, 50}) {
        // The object is placed under the canvas and sized before the graphic is added, so the
        // graphic finds both in place from the start.
        GameObject* go = CreateUIObject("g", canvas->gameObject());
        RectTransform::Ensure(go)->set_sizeDelta(size);
        return go->AddComponent<G>();
    }
};

TEST_F(GraphicTest, ImageRebuildsIntoItsCanvasRendererInTheFrame) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    auto* img = Make<Image>();
    ASSERT_NE(img->canvasRenderer(), nullptr);
    // The sprite covers x 50 to 150 and y 0 to 50 of a 200 x 100 texture, hence u from 0.25 to
    // 0.75 and v from 0 to 0.5 below.
    img->set_sprite(Sprite::Create(tex, Rect(50, 0, 100, 50), {0.5f, 0.5f}));
    img->set_color(Color(1.0f, 0.5f, 0.0f, 0.5f));
    EXPECT_TRUE(img->verticesDirty());
    // Setters only mark the graphic dirty; the mesh reaches the renderer when the frame runs.
    EXPECT_EQ(img->canvasRenderer()->meshUpdateCount(), 0);

    engine.Frames(1);
    const CanvasRenderer* cr = img->canvasRenderer();
    EXPECT_FALSE(img->verticesDirty());
    EXPECT_EQ(cr->meshUpdateCount(), 1);
    const Mesh& m = cr->mesh();
    ASSERT_EQ(m.vertexCount(), 4);
    // A 100 x 50 rectangle around its centre runs from (-50, -25) to (50, 25); vertex 0 is the
    // lower left and vertex 2 the upper right.
    EXPECT_EQ(m.vertices[0], Vector3(-50, -25, 0));
    EXPECT_EQ(m.vertices[2], Vector3(50, 25, 0));
    EXPECT_EQ(m.uvs[0][0], Vector4(0.25f, 0, 0, 0));
    EXPECT_EQ(m.uvs[0][2], Vector4(0.75f, 0.5f, 0, 0));
    EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(m.colors32[0], (Color32{255, 128, 0, 128}));  // 127.5 rounds to even
    EXPECT_EQ(cr->texture(), tex);
    EXPECT_EQ(cr->GetMaterial(0), Graphic::defaultGraphicMaterial());
    EXPECT_EQ(cr->GetMaterial(0)->shader()->name, "UI/Default");

    engine.Frames(1);  // nothing dirty, nothing rebuilt
    EXPECT_EQ(cr->meshUpdateCount(), 1);
}

TEST_F(GraphicTest, PreserveAspectAndNativeSize) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    auto* img = Make<Image>({100, 100});
    img->set_sprite(Sprite::Create(tex, Rect(0, 0, 200, 100), {0.5f, 0.5f}));
    img->set_preserveAspect(true);
    Canvas::ForceUpdateCanvases();
    const Mesh& m = img->canvasRenderer()->mesh();
    // A 2:1 sprite in a 100 x 100 rectangle keeps the full width and shrinks to a height of 50,
    // centred, so y runs from -25 to 25.
    EXPECT_EQ(m.vertices[0], Vector3(-50, -25, 0));
    EXPECT_EQ(m.vertices[2], Vector3(50, 25, 0));

    canvas->referencePixelsPerUnit = 50;
    // The ratio of 2 halves the sprite's 200 x 100 pixels to the native size of 100 x 50.
    EXPECT_EQ(img->pixelsPerUnit(), 2.0f);
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(100, 50));
}

TEST_F(GraphicTest, RawImageDrawsItsUvRectAndFallsBackToWhite) {
    auto* raw = Make<RawImage>();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(raw->canvasRenderer()->texture(), Texture2D::whiteTexture());
    auto tex = std::make_shared<Texture2D>(64, 32);
    raw->set_texture(tex);
    // The right half of the texture: u runs from 0.5 to 1 and v over the full height.
    raw->set_uvRect(Rect(0.5f, 0, 0.5f, 1));
    Canvas::ForceUpdateCanvases();
    const Mesh& m = raw->canvasRenderer()->mesh();
    EXPECT_EQ(m.uvs[0][0], Vector4(0.5f, 0, 0, 0));
    EXPECT_EQ(m.uvs[0][2], Vector4(1, 1, 0, 0));
    EXPECT_EQ(raw->canvasRenderer()->texture(), tex);
    raw->SetNativeSize();
    // Native size counts the visible part: 64 x 0.5 = 32 wide and 32 x 1 = 32 high.
    EXPECT_EQ(raw->rectTransform()->sizeDelta(), Vector2(32, 32));
}

TEST_F(GraphicTest, MeshModifiersSeeTheListsOrTheFinishedMesh) {
    auto* legacy = Make<Graphic>();
    auto* lists = Make<ListGraphic>();
    auto* s1 = legacy->gameObject()->AddComponent<Stretch>();
    auto* s2 = lists->gameObject()->AddComponent<Stretch>();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(s1->listCalls, 1);  // through the mesh-to-lists default
    EXPECT_EQ(s2->listCalls, 1);
    // Both paths must give the same result: the left edge at -50 doubles to -100, while y stays at
    // -25.
    EXPECT_EQ(legacy->canvasRenderer()->mesh().vertices[0], Vector3(-100, -25, 0));
    EXPECT_EQ(lists->canvasRenderer()->mesh().vertices[0], Vector3(-100, -25, 0));
}

TEST_F(GraphicTest, RegistryTracksEnabledGraphicsPerCanvas) {
    auto* a = Make<Image>();
    auto* b = Make<Text>();
    b->set_raycastTarget(false);
    // Queries give registration order, so a comes before b. Turning raycastTarget off takes b out
    // of the hit-test list but not out of this one.
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(canvas), (std::vector<Graphic*>{a, b}));
    EXPECT_EQ(GraphicRegistry::GetRaycastableGraphicsForCanvas(canvas), (std::vector<Graphic*>{a}));
    a->set_enabled(false);
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(canvas), (std::vector<Graphic*>{b}));
    EXPECT_TRUE(GraphicRegistry::GetRaycastableGraphicsForCanvas(canvas).empty());
    Object::Destroy(canvas->gameObject());
    // After the canvas and its children are gone, even the raw stores must be empty, not just the
    // filtered queries.
    engine.Frames(1);
    EXPECT_TRUE(GraphicRegistry::instance().graphics().empty());
    EXPECT_TRUE(GraphicRegistry::instance().raycastableGraphics().empty());
}

TEST_F(GraphicTest, InactiveGraphicsAreNotRebuilt) {
    auto* t = Make<Text>();
    t->set_text("Loading");
    t->gameObject()->SetActive(false);
    t->set_text("Loading 50%");  // not queued while inactive
    // Deactivation also took the graphic out of the queue, so neither text change is waiting.
    EXPECT_EQ(CanvasUpdateRegistry::pendingCount(), 0u);
    t->gameObject()->SetActive(true);
    engine.Frames(1);
    EXPECT_EQ(t->text(), "Loading 50%");
    EXPECT_EQ(t->canvasRenderer()->meshUpdateCount(), 1);
    // The new text has 11 characters, so 44 vertices; the old one would have left 28.
    EXPECT_EQ(t->canvasRenderer()->mesh().vertexCount(), 4 * 11) << "one quad per character of the new text";
}

TEST_F(GraphicTest, AGraphicQueuedUnqueuedAndQueuedAgainRebuildsOnceAndAnUnqueuedOneNotAtAll) {
    auto* a = Make<Text>();
    auto* b = Make<Text>();
    engine.Frames(1);
    // Counts are taken after the first frame has drawn both, so the checks below measure only what
    // follows.
    const int drawnA = a->canvasRenderer()->meshUpdateCount(), drawnB = b->canvasRenderer()->meshUpdateCount();
    a->SetVerticesDirty();
    b->SetVerticesDirty();
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(a);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(b);
    EXPECT_EQ(CanvasUpdateRegistry::pendingCount(), 0u);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a);
    // A second registration of the same element must not add another entry.
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a);
    EXPECT_EQ(CanvasUpdateRegistry::pendingCount(), 1u);
    engine.Frames(1);
    EXPECT_EQ(a->canvasRenderer()->meshUpdateCount(), drawnA + 1);
    // b was marked dirty but taken out of the queue and not put back, so the frame leaves its mesh
    // alone.
    EXPECT_EQ(b->canvasRenderer()->meshUpdateCount(), drawnB);
    EXPECT_EQ(CanvasUpdateRegistry::pendingCount(), 0u);
}

}  // namespace
}  // namespace engine::ui

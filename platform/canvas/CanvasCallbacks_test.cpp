/*
 * Checks how graphics react when their rectangle, parent, canvas, components or animated values
 * change. Tests build a small tree under a canvas, make a change, and read the callbacks heard,
 * the dirty flags, the registry lists or the finished mesh. Canvas::ForceUpdateCanvases stands in
 * for the frame: it runs the queued rebuilds at once and so clears the dirty flags, which lets a
 * later true flag be traced to the change just before it.
 */
#include <gtest/gtest.h>

#include "platform/canvas/BaseMeshEffect.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/GraphicRegistry.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/TestPrinters.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"

namespace engine::ui {
namespace {

// Counts the lifecycle callbacks it hears.
struct Listener : Behaviour {
    int rectChanges = 0, canvasChanges = 0, parentChanges = 0;
    void OnRectTransformDimensionsChange() override { ++rectChanges; }
    void OnCanvasHierarchyChanged() override { ++canvasChanges; }
    void OnTransformParentChanged() override { ++parentChanges; }
};

// Moves every vertex right by 1 while active.
struct Shift : BaseMeshEffect {
    void ModifyMesh(VertexHelper& vh) override {
        // A graphic calls its mesh modifiers without asking whether they are enabled, so the
        // effect has to test this itself.
        if (!IsActive()) return;
        UIVertex v;
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            // v is a working copy, so the moved vertex has to be written back below.
            vh.PopulateUIVertex(v, i);
            v.position.x += 1;
            vh.SetUIVertex(v, i);
        }
    }
};

struct CanvasCallbacksTest : ::testing::Test {
    TestEngine engine;
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    // The default 100 x 50 lies centred on the pivot, so its corners are at (-50, -25) and (50,
    // 25).
    GameObject* Child(GameObject* parent, Vector2 size = {100, 50}) {
        GameObject* go = CreateUIObject("g", parent);
        RectTransform::Ensure(go)->set_sizeDelta(size);
        return go;
    }
};

TEST_F(CanvasCallbacksTest, RectChangesReachTheSubtreeAndDirtyItsGraphics) {
    GameObject* parent = Child(canvas->gameObject());
    GameObject* kid = Child(parent);
    // Anchors on opposite corners of the parent make the kid's size the parent's plus its own
    // sizeDelta: 100 + 100 by 50 + 50, or 200 x 100.
    RectTransform::Ensure(kid)->set_anchorMin({0, 0});
    RectTransform::Ensure(kid)->set_anchorMax({1, 1});
    auto* g = kid->AddComponent<Graphic>();
    auto* heard = kid->AddComponent<Listener>();
    // Spends the rebuild queued when the graphic was enabled; without it the flag checked after
    // the resize would be set already.
    Canvas::ForceUpdateCanvases();
    ASSERT_FALSE(g->verticesDirty());

    RectTransform::Ensure(parent)->set_sizeDelta({200, 50});
    EXPECT_EQ(heard->rectChanges, 1);
    EXPECT_TRUE(g->verticesDirty()) << "a stretched child's rect followed its parent";
    Canvas::ForceUpdateCanvases();
    // Vertex 2 is the (xMax, yMax) corner. The width is now 200 + 100 = 300 and the height still
    // 50 + 50 = 100, so half of each gives (150, 50).
    EXPECT_EQ(g->canvasRenderer()->mesh().vertices[2], Vector3(150, 50, 0)) << "300 x 100, centred";

    RectTransform::Ensure(parent)->set_sizeDelta({200, 50});  // unchanged: nothing heard
    EXPECT_EQ(heard->rectChanges, 1);
}

TEST_F(CanvasCallbacksTest, ParentAndCanvasChangesMoveTheRegistration) {
    Canvas* other = GameObject::Create("Other")->AddComponent<Canvas>();
    GameObject* go = Child(canvas->gameObject());
    auto* g = go->AddComponent<Graphic>();
    auto* heard = go->AddComponent<Listener>();
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(canvas), (std::vector<Graphic*>{g}));

    go->SetParent(other->gameObject());
    EXPECT_EQ(heard->parentChanges, 1);
    EXPECT_EQ(heard->canvasChanges, 1);
    EXPECT_TRUE(GraphicRegistry::GetGraphicsForCanvas(canvas).empty());
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(other), (std::vector<Graphic*>{g}));

    // A nested canvas enabled between the graphic and its root takes it over.
    Canvas* nested = go->AddComponent<Canvas>();
    // The first change was the move to the other canvas, the second is the nested canvas being
    // enabled on the graphic's own object, where the search for a canvas begins.
    EXPECT_EQ(heard->canvasChanges, 2);
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(nested), (std::vector<Graphic*>{g}));
    // A disabled canvas no longer counts as the nearest, so the graphic goes back to the one
    // above.
    nested->set_enabled(false);
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(other), (std::vector<Graphic*>{g}));
}

TEST_F(CanvasCallbacksTest, AnimationHookAndMeshEffectsRedraw) {
    GameObject* go = Child(canvas->gameObject());
    auto* g = go->AddComponent<Graphic>();
    Canvas::ForceUpdateCanvases();
    // The update has just cleared both flags, so the hook alone must set them.
    g->OnDidApplyAnimationProperties();
    EXPECT_TRUE(g->verticesDirty());
    EXPECT_TRUE(g->materialDirty());
    Canvas::ForceUpdateCanvases();

    auto* shift = go->AddComponent<Shift>();
    EXPECT_TRUE(g->verticesDirty()) << "enabling an effect redraws its graphic";
    Canvas::ForceUpdateCanvases();
    // Vertex 0 is the (xMin, yMin) corner, (-50, -25), moved right by 1.
    EXPECT_EQ(g->canvasRenderer()->mesh().vertices[0], Vector3(-49, -25, 0));
    shift->set_enabled(false);
    EXPECT_TRUE(g->verticesDirty());
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(g->canvasRenderer()->mesh().vertices[0], Vector3(-50, -25, 0)) << "a disabled effect changes nothing";
}

TEST_F(CanvasCallbacksTest, PixelPerfectCanvasesSnapToDevicePixels) {
    GameObject* go = Child(canvas->gameObject(), {10.25f, 10.75f});
    auto* g = go->AddComponent<Graphic>();
    RectTransform* rt = RectTransform::Ensure(go);
    // A pivot in the lower left corner starts the rectangle at the local origin, so it runs from
    // (0, 0) to (10.25, 10.75).
    rt->set_pivot({0, 0});
    rt->localPosition = {0, 0, 0};
    const Rect raw = rt->rect();
    EXPECT_EQ(g->GetPixelAdjustedRect(), raw) << "no snapping unless pixel-perfect";
    canvas->pixelPerfect = true;
    // With scale 1 and the canvas at the origin, one local unit is one device pixel and the
    // corners simply round: 10.25 to 10 and 10.75 to 11.
    canvas->scaleFactor = 1;
    canvas->transform()->localScale = {1, 1, 1};
    canvas->transform()->localPosition = {0, 0, 0};
    const Rect snapped = g->GetPixelAdjustedRect();
    EXPECT_EQ(snapped, Rect(0, 0, 10, 11));
    // pixelPerfect is still on, so the render mode alone turns the snapping off.
    canvas->renderMode = RenderMode::WorldSpace;
    EXPECT_EQ(g->GetPixelAdjustedRect(), raw);
}

}  // namespace
}  // namespace engine::ui

/*
 * Tests the conversions between world, screen and rectangle-local points, for canvases with and
 * without a camera. The fixture builds a canvas, perhaps a camera, and a child at a known offset;
 * the first test projects the child to a pixel and converts pixels back, and the second covers
 * rays that miss the rectangle's plane. A canvas has to be configured before CanvasChild runs,
 * because that call starts by updating the canvases.
 */
#include "platform/canvas/RectTransformUtility.h"

#include <gtest/gtest.h>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/TestPrinters.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/core/Transform.h"
#include "platform/device/SystemInfo.h"
#include "platform/render/Camera.h"

namespace engine {
namespace {

struct RectTransformUtilityTest : ::testing::Test {
    TestEngine engine;
    void SetUp() override { Screen::SetSize(1920, 1080); }

    // A root screen canvas with a 200 x 100 child centred 100 px right of and 50 px above the centre.
    RectTransform* CanvasChild(Canvas* canvas) {
        // The canvas already has its mode, camera and scale here, so this lays it out before the
        // child's position is read.
        Canvas::ForceUpdateCanvases();
        auto* rt = RectTransform::Ensure(CreateUIObject("child", canvas->gameObject()));
        rt->set_sizeDelta({200, 100});
        rt->set_anchoredPosition({100, 50});
        return rt;
    }
    Canvas* MakeCanvas(RenderMode mode, Camera* cam, float scaleFactor = 1) {
        auto* go = CreateUIObject("canvas");
        auto* c = go->AddComponent<Canvas>();
        c->renderMode = mode;
        c->worldCamera = cam;
        c->scaleFactor = scaleFactor;
        return c;
    }
    Camera* MakeCamera(bool orthographic, Vector3 pos, Vector3 euler) {
        auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
        cam->orthographic = orthographic;
        cam->transform()->localPosition = pos;
        cam->transform()->set_localEulerAngles(euler);
        return cam;
    }
};

TEST_F(RectTransformUtilityTest, CanvasPointsReachTheSamePixelsThroughTheirCanvasCamera) {
    struct Case {
        const char* what;
        RenderMode mode;
        int camera;  // 0 none, 1 orthographic, 2 perspective turned and moved
        float scaleFactor;
    };
    const Case cases[] = {
        {"overlay", RenderMode::ScreenSpaceOverlay, 0, 1},
        {"overlay scaled", RenderMode::ScreenSpaceOverlay, 0, 2},
        {"camera canvas, orthographic", RenderMode::ScreenSpaceCamera, 1, 1},
        {"camera canvas, perspective", RenderMode::ScreenSpaceCamera, 2, 2},
        {"camera mode without a camera", RenderMode::ScreenSpaceCamera, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The perspective camera is moved and turned so that its pose would show in the results if
        // the canvas did not follow it.
        Camera* cam = c.camera == 1   ? MakeCamera(true, {0, 0, -10}, {0, 0, 0})
                      : c.camera == 2 ? MakeCamera(false, {3, -2, 7}, {10, 35, 0})
                                      : nullptr;
        Canvas* canvas = MakeCanvas(c.mode, cam, c.scaleFactor);
        RectTransform* child = CanvasChild(canvas);
        // Half the screen plus the child's offset in pixels: at scale 2 that is 960 + 200 = 1160
        // and 540 + 100 = 640, whichever camera is used.
        const Vector2 centre{960 + 100 * c.scaleFactor, 540 + 50 * c.scaleFactor};

        const Vector2 s = RectTransformUtility::WorldToScreenPoint(cam, child->position());
        EXPECT_NEAR(s.x, centre.x, 1e-2);
        EXPECT_NEAR(s.y, centre.y, 1e-2);

        // At scale 2 an offset of (60, -40) pixels must come back as (30, -20) in the child's own
        // units.
        Vector2 local{-1, -1};
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(child, centre + Vector2(30, -20) * c.scaleFactor, cam, local));
        EXPECT_NEAR(local.x, 30, 1e-2);
        EXPECT_NEAR(local.y, -20, 1e-2);

        // The rectangle reaches 100 units sideways and 50 up and down from its centre, so 99 and
        // 49 fall just inside, 101 and 51 just outside.
        EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(child, centre + Vector2(-99, 49) * c.scaleFactor, cam));
        EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(child, centre + Vector2(101, 0) * c.scaleFactor, cam));
        EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(child, centre + Vector2(0, -51) * c.scaleFactor, cam));
        Object::Destroy(canvas->gameObject());
        if (cam) Object::Destroy(cam->gameObject());
        engine.Frames(1);
    }
}

TEST_F(RectTransformUtilityTest, ARayAlongOrBehindThePlaneFindsNoPoint) {
    auto* rt = RectTransform::Ensure(CreateUIObject("edge-on"));
    rt->set_sizeDelta({100, 100});
    rt->transform()->set_localEulerAngles({0, 90, 0});  // its plane contains the overlay's rays
    // A start value that the check below expects to find again: a miss must leave the output
    // alone.
    Vector2 local{7, 7};
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {0, 0}, nullptr, local));
    EXPECT_EQ(local, Vector2(7, 7));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {0, 0}, nullptr));

    // Facing the overlay's rays but behind where they start.
    rt->transform()->set_localEulerAngles({0, 0, 0});
    rt->localPosition = {0, 0, -500};
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {0, 0}, nullptr, local));
    // Without a camera the screen point is taken as world x and y, so (10, 20) meets the unrotated
    // rectangle, whose pivot is at x = y = 0, at local (10, 20).
    rt->localPosition = {0, 0, 500};
    EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {10, 20}, nullptr, local));
    EXPECT_EQ(local, Vector2(10, 20));
    // A null rectangle counts as a miss too.
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {0, 0}, nullptr, local));
}

}  // namespace
}  // namespace engine

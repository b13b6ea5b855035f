/*
 * Tests the camera's clearing, the choice of main camera and the projection arithmetic. The
 * projection cases are a table of world points with hand-computed pixels, each run forward, back
 * and as a ray. Cameras without a target texture take their size from Screen, so that table holds
 * for 1920 x 1080 only.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/core/Transform.h"
#include "platform/device/SystemInfo.h"

namespace engine {
namespace {

TEST(CameraTest, RenderClearsTheTargetWithTheBackgroundColour) {
    TestEngine e;
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->backgroundColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    cam->targetTexture = std::make_shared<RenderTexture>(3, 2, 24);
    cam->Render();
    // The green channel is 0.5 * 255 = 127.5 and is expected to round up to 128.
    for (auto& p : cam->targetTexture->pixels()) EXPECT_EQ(p, (Color32{255, 128, 0, 255}));

    // A fill unlike the background colour shows whether the Depth render left the pixels alone.
    cam->targetTexture->Fill({1, 1, 1, 1});
    cam->clearFlags = CameraClearFlags::Depth;
    cam->Render();
    EXPECT_EQ(cam->targetTexture->pixels()[0], (Color32{1, 1, 1, 1}));
    EXPECT_EQ(cam->pixelWidth(), 3);
}

TEST(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
    TestEngine e;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* a = GameObject::Create("a")->AddComponent<Camera>();
    auto* b = GameObject::Create("b")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    // Tagged in reverse order, so the check below shows that the order of enabling decides and not
    // the order of tagging.
    b->isMainCamera = true;
    a->isMainCamera = true;
    EXPECT_EQ(Camera::main(), a);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), b);
    Object::Destroy(b->gameObject());
    // The frame lets the destruction take effect. The object of a is still inactive, so no camera
    // is left to list.
    e.Frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 0u);
}

// One projection case: screen holds the expected pixel x and y, then the distance in front of the
// camera.
struct Projected {
    const char* what;
    bool orthographic;
    Vector3 cameraPos;
    Vector3 cameraEuler;
    Rect viewport;
    Vector3 world;
    Vector3 screen;
};

TEST(CameraTest, WorldPointsProjectToViewportPixelsAndBack) {
    TestEngine e;
    Screen::SetSize(1920, 1080);
    // aspect 16:9; orthographic half height 5; perspective field of view 90 degrees.
    const Projected cases[] = {
        {"ortho centre", true, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}, {0, 0, 0}, {960, 540, 10}},
        {"ortho top right", true, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}, {5 * 16.0f / 9, 5, 3}, {1920, 1080, 13}},
        {"ortho shifted camera", true, {2, 1, 0}, {0, 0, 0}, {0, 0, 1, 1}, {2, -4, 1}, {960, 0, 1}},
        {"ortho right half viewport", true, {0, 0, -10}, {0, 0, 0}, {0.5f, 0, 0.5f, 1}, {0, 0, 0}, {1440, 540, 10}},
        {"perspective on axis", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, {0, 0, 4}, {960, 540, 4}},
        {"perspective off axis", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, {1, 0.5f, 1}, {1500, 810, 1}},
        {"perspective turned round", false, {0, 0, 0}, {0, 180, 0}, {0, 0, 1, 1}, {-1, 0, -2}, {960 + 0.28125f * 960, 540, 2}},
    };
    // Off axis, the half extents at distance 1 are 16/9 and 1, so x = (1 / (16/9) + 1) / 2 * 1920
    // = 1500 and y = (0.5 + 1) / 2 * 1080 = 810. Turned by 180 degrees, world (-1, 0, -2) becomes
    // local (1, 0, 2), which is right of centre.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cameras from earlier cases stay alive, but projection reads only the camera's own
        // settings, so they do not interfere.
        auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
        cam->orthographic = c.orthographic;
        cam->fieldOfView = 90;
        cam->rect = c.viewport;
        // The object has no parent, so local position and angles are also the world ones.
        cam->transform()->localPosition = c.cameraPos;
        cam->transform()->set_localEulerAngles(c.cameraEuler);
        const Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4);
        const Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
        EXPECT_NEAR(back.z, c.world.z, 1e-4);
        // The ray through the pixel passes through the point.
        const Ray ray = cam->ScreenPointToRay({s.x, s.y});
        const Vector3 to = c.world - ray.origin;
        // A cross product near zero means the point is on the ray's line; the dot product then
        // rules out a ray pointing backwards. The points all lie beyond the default near plane of
        // 0.3.
        EXPECT_NEAR(Vector3::Cross(ray.direction, to).magnitude(), 0.0f, 1e-4);
        EXPECT_GT(Vector3::Dot(ray.direction, to), 0.0f);
    }
}

TEST(CameraTest, TargetTextureSetsThePixelSizeAndAspect) {
    TestEngine e;
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->targetTexture = std::make_shared<RenderTexture>(200, 100, 0);
    // The upper half of a 200 x 100 target is 200 x 50 pixels, hence the aspect of 4.
    cam->rect = {0, 0.5f, 1, 0.5f};
    EXPECT_EQ(cam->pixelRect(), Rect(0, 50, 200, 50));
    EXPECT_FLOAT_EQ(cam->aspect(), 4.0f);
    cam->rect = {0, 0, 0, 0};
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);  // an empty viewport does not divide by zero
}

}  // namespace
}  // namespace engine

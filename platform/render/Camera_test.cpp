#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"

namespace engine {
namespace {

TEST(CameraTest, RenderClearsTheTargetWithTheBackgroundColour) {
    TestEngine e;
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->backgroundColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    cam->targetTexture = std::make_shared<RenderTexture>(3, 2, 24);
    cam->Render();
    for (auto& p : cam->targetTexture->pixels()) EXPECT_EQ(p, (Color32{255, 128, 0, 255}));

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
    b->isMainCamera = true;
    a->isMainCamera = true;
    EXPECT_EQ(Camera::main(), a);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), b);
    Object::Destroy(b->gameObject());
    e.Frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 0u);
}

}  // namespace
}  // namespace engine

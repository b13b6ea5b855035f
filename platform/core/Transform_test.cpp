/*
 * Checks how parent and child transforms combine, how component searches treat inactive objects,
 * and how the level clock restarts. Each test builds its own TestEngine, but the scene is reached
 * through static SceneManager calls, so each test ends with UnloadAll to leave nothing for the
 * next.
 */
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include "platform/core/FindObjects.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"

namespace engine {
namespace {

// The tolerance absorbs the rounding of float trigonometry in the Euler and quaternion
// conversions.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(TransformTest, WorldRotationEulerAnglesAndLossyScale) {
    TestEngine e;
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent);
    parent->transform()->localRotation = Quaternion::Euler(0, 0, 90);
    parent->transform()->localScale = {2, 3, 1};
    child->transform()->localRotation = Quaternion::Euler(0, 0, 45);
    // Both rotations are about z, so the angles add: 90 + 45 = 135.
    ExpectNear(child->transform()->eulerAngles(), {0, 0, 135});
    ExpectNear(child->transform()->localEulerAngles(), {0, 0, 45});
    // Without rotation in the child the world scale is the product of the scales.
    child->transform()->localRotation = Quaternion::identity();
    child->transform()->localScale = {0.5f, 2, 4};
    parent->transform()->localRotation = Quaternion::identity();
    // Per axis: 2 * 0.5 = 1, 3 * 2 = 6, 1 * 4 = 4.
    ExpectNear(child->transform()->lossyScale(), {1, 6, 4});
    // Setting a world rotation under a rotated parent stores the difference.
    parent->transform()->localRotation = Quaternion::Euler(0, 0, 30);
    // The local angle becomes 100 - 30 = 70.
    child->transform()->set_eulerAngles({0, 0, 100});
    ExpectNear(child->transform()->localEulerAngles(), {0, 0, 70});
    ExpectNear(child->transform()->eulerAngles(), {0, 0, 100});
    SceneManager::UnloadAll();
}

struct Marker : Component {};

TEST(TransformTest, FindInParentsAndInScene) {
    TestEngine e;
    // Starts from an empty scene, so the scene-wide search can only meet the marker added below.
    SceneManager::UnloadAll();
    auto* top = GameObject::Create("top");
    auto* mid = GameObject::Create("mid", top);
    auto* leaf = GameObject::Create("leaf", mid);
    auto* marker = top->AddComponent<Marker>();
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), marker);
    EXPECT_EQ(FindObjectOfType<Marker>(), marker);
    // The marker sits on the deactivated object itself; passing true makes the searches include
    // inactive objects.
    top->SetActive(false);
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(true), marker);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>(true), marker);
    SceneManager::UnloadAll();
}

TEST(TransformTest, TimeSinceLevelLoadRestartsAtEachLoad) {
    TestEngine e;
    SceneManager::Register("Level", [](Scene&) {});
    e.Frames(10, 0.1);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), Time::time(), 1e-9);
    SceneManager::LoadScene("Level");
    e.Frames(1, 0.1);  // the load happens at the end of this frame
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0, 1e-9);
    e.Frames(3, 0.1);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.3, 1e-6);
    // Loading does not reset the total time: 10 + 1 + 3 frames of 0.1 s give about 1.4.
    EXPECT_GT(Time::time(), 1.0);
    SceneManager::UnloadAll();
}

}  // namespace
}  // namespace engine

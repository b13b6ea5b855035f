/*
 * Runs the lobby and animator-driven skeleton graphics in a test engine and checks which calls
 * move the pose and which build the mesh. Make fills in an object while it is inactive and then
 * activates it; the tests step it and read the arm bone's rotation as the measure of progress. The
 * expected values rest on the idle animation turning the arm from 90 degrees by 90 degrees per
 * second. The typed test puts the engine-stepped and the lobby animator graphic through the same
 * checks by way of FrameStep and LateStep.
 */
#include <gtest/gtest.h>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/TestEngine.h"
#include "platform/motion/AnimationClip.h"
#include "platform/motion/Animator.h"
#include "platform/motion/RuntimeAnimatorController.h"
#include "platform/skeleton/SkeletonTestData.h"
#include "ui/skeleton/SkeletonAnimatorGraphic.h"
#include "ui/skeleton/SkeletonAnimatorGraphicLobby.h"
#include "ui/skeleton/SkeletonGraphicLobby.h"

namespace Corvina {
namespace {

using engine::GameObject;
namespace testdata = engine::skeleton::testdata;

// Counts the mesh builds after the graphic woke.
template <class G>
struct Counted : G {
    int meshes = 0;
    void Awake() override {
        G::Awake();
        // Cleared after the base wakes, so a build during waking is not counted.
        meshes = 0;
    }
    void ModifyMesh(engine::Mesh&) override { ++meshes; }
};

struct SkeletonGraphicsTest : ::testing::Test {
    engine::TestEngine engine;
    GameObject* canvas = nullptr;
    SkeletonGraphicsTest() {
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    // The body runs before the engine member is destroyed, so the loop is reset while the engine
    // still exists.
    ~SkeletonGraphicsTest() override { engine::PlayerLoop::Get().ResetForTests(); }

    template <class G>
    G* Make(const char* animation = "", engine::Animator** animator = nullptr) {
        auto* go = GameObject::Create("skeleton", canvas);
        // Kept inactive until the asset and the starting animation are set.
        go->SetActive(false);
        // The animator goes on before the graphic, because Initialize looks it up on the same
        // object to bind the translator.
        if (animator) {
            *animator = go->AddComponent<engine::Animator>();
            auto clip = std::make_shared<engine::AnimationClip>("idle", 1.0f, true);
            std::string error;
            auto c = engine::RuntimeAnimatorController::FromJson(
                "Assets/test.controller",
                R"({"layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [{"name": "Idle", "clip": "idle"}]}]})",
                [clip](const std::string&) { return clip; }, &error);
            EXPECT_TRUE(c) << error;
            (*animator)->set_runtimeAnimatorController(c);
        }
        auto* g = go->AddComponent<G>();
        g->skeletonDataAsset = testdata::MakeAsset(testdata::kSkeleton);
        g->startingAnimation = animation;
        g->startingLoop = true;
        go->SetActive(true);
        return g;
    }
    static float ArmRotation(engine::skeleton::SkeletonGraphicBase* g) { return g->skeleton()->FindBone("arm")->rotation; }
};

// Both argument-less steps return at the inactive check. The timed update has no such check, and
// its 0.5 s landing exactly on 90 + 45 shows that the ignored steps advanced nothing.
TEST_F(SkeletonGraphicsTest, AnInactiveLobbyGraphicIgnoresBothSteps) {
    auto* g = Make<Counted<SkeletonGraphicLobby>>("idle");
    g->gameObject()->SetActive(false);
    g->update();
    g->lateUpdate();
    EXPECT_FALSE(g->wasUpdatedAfterInit);
    EXPECT_EQ(g->meshes, 0);
    g->gameObject()->SetActive(true);
    g->update(0.5f);
    EXPECT_FLOAT_EQ(ArmRotation(g), 90 + 45);
}

// Freeze is tested in update() but not in the timed overload, which is how lateUpdate can still
// run the zero-time update. Afterwards 0.25 s at timeScale 2 counts as 0.5 s, again 45 degrees.
TEST_F(SkeletonGraphicsTest, AFrozenLobbyGraphicStillRunsTheFirstZeroTimeUpdateButBuildsNoMesh) {
    auto* g = Make<Counted<SkeletonGraphicLobby>>("idle");
    g->freeze = true;
    g->update();
    EXPECT_FALSE(g->wasUpdatedAfterInit);
    g->lateUpdate();
    EXPECT_TRUE(g->wasUpdatedAfterInit);
    EXPECT_EQ(g->meshes, 0);
    g->freeze = false;
    g->timeScale = 2;
    g->update(0.25f);
    EXPECT_FLOAT_EQ(ArmRotation(g), 90 + 45);
    g->lateUpdate();
    EXPECT_EQ(g->meshes, 1);
}

// The atlas page names no texture, so the asset loads but the graphic stays invalid; stepping it
// must then be harmless and leave the mesh empty.
TEST_F(SkeletonGraphicsTest, AGraphicWithoutPageTextureStaysUninitialised) {
    auto* go = GameObject::Create("bare", canvas);
    go->SetActive(false);
    auto* g = go->AddComponent<SkeletonGraphicLobby>();
    std::string error;
    g->skeletonDataAsset = engine::skeleton::SkeletonDataAsset::Load(
        "Assets/bare.skel", R"({"bones": [{"name": "root"}], "atlas": [{"page": "p", "width": 4, "height": 4}]})", nullptr,
        &error);
    ASSERT_TRUE(g->skeletonDataAsset) << error;
    go->SetActive(true);
    EXPECT_FALSE(g->IsValid());
    g->update(1);
    g->lateUpdate();
    EXPECT_EQ(g->skeletonMesh().vertexCount, 0);
    // A page naming a texture that does not load is a load error naming the asset.
    EXPECT_FALSE(engine::skeleton::SkeletonDataAsset::Load(
        "Assets/bad.skel", R"({"bones": [{"name": "root"}], "atlas": [{"page": "p", "texture": "Assets/x.png", "width": 4, "height": 4}]})",
        [](const std::string&) { return nullptr; }, &error));
    EXPECT_NE(error.find("skeleton Assets/bad.skel: atlas page \"p\" names the texture Assets/x.png"), std::string::npos) << error;
}

template <class G>
struct AnimatorDrivenTest : SkeletonGraphicsTest {};
using AnimatorGraphics = ::testing::Types<SkeletonAnimatorGraphic, SkeletonAnimatorGraphicLobby>;
TYPED_TEST_SUITE(AnimatorDrivenTest, AnimatorGraphics);

// The branch not taken is discarded at compile time, so G needs only its own spelling of the step.
// Counted wrappers are matched too, since they derive from the graphic.
template <class G>
void FrameStep(G* g) {
    if constexpr (std::is_base_of_v<SkeletonGraphicLobby, G>) g->update();
    else g->Update();
}
template <class G>
void LateStep(G* g) {
    if constexpr (std::is_base_of_v<SkeletonGraphicLobby, G>) g->lateUpdate();
    else g->LateUpdate();
}

TYPED_TEST(AnimatorDrivenTest, ThePoseFollowsTheAnimatorsClipAndFreezeOnlyStopsTheMesh) {
    engine::Animator* animator = nullptr;
    // The runtime's own state would play "once" if it were advanced: it is not.
    auto* g = this->template Make<Counted<TypeParam>>("once", &animator);
    ASSERT_TRUE(g->translator);
    EXPECT_EQ(g->translator->animator(), animator);
    int local = 0;
    g->UpdateLocal.push_back([&](engine::skeleton::SkeletonGraphicBase&) { ++local; });
    this->engine.Frames(1, 0.0);
    this->engine.Frames(1, 0.25);
    const float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    EXPECT_GT(t, 0.0f);
    // Stepped by hand because the engine's frames do not step the lobby twin.
    FrameStep(g);
    EXPECT_NEAR(SkeletonGraphicsTest::ArmRotation(g), 90 + 90 * t, 1e-3);
    // At least one, not exactly one: the engine's frames also step the non-lobby graphic.
    EXPECT_GE(local, 1);
    // UpdateLocal is a reference to _UpdateLocal, so the callback pushed through one shows in the
    // other.
    EXPECT_EQ(g->_UpdateLocal.size(), 1u);
    EXPECT_TRUE(g->skeletonDataAsset->GetSkeletonData()->bones.size() > 0);
    EXPECT_EQ(g->skeleton()->FindBone("root")->x, 0.0f);  // "once" never moved the root

    g->freeze = true;
    // Earlier frames may have built meshes, so the count is compared with this one and not with
    // zero.
    const int meshes = g->meshes;
    animator->Update(0.25f);  // outside a frame: only the late step could build a mesh
    FrameStep(g);
    LateStep(g);
    EXPECT_NEAR(SkeletonGraphicsTest::ArmRotation(g), 90 + 90 * animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1e-3);
    EXPECT_EQ(g->meshes, meshes);
    // Initialising again keeps the translator and binds it again.
    auto* translator = g->translator.get();
    g->Initialize(true);
    EXPECT_EQ(g->translator.get(), translator);
}

}  // namespace
}  // namespace Corvina

/*
 * Tests the animation controllers together with the registry that ticks them: pausing and
 * resuming, waking, slot reuse, destruction and registration during a pass, allocation-free ticks
 * and the Lua bindings. The tests build small object trees, advance the engine by frames or call
 * the registry directly, and compare counters. CountingLobby counts the work that reaches a
 * gathered component, while HookCtrl lets a test act from inside a tick.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "animation/controllers/AnimationCtrller.h"
#include "animation/controllers/RegisterLua.h"
#include "animation/controllers/UpdateCollections.h"
#include "animation/effects/RegisterLua.h"
#include "animation/effects/ShiningImageLobby.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/motion/Animation.h"
#include "platform/motion/AnimationClip.h"
#include "platform/motion/Animator.h"
#include "platform/motion/RegisterLua.h"
#include "platform/render/RegisterLua.h"
#include "platform/skeleton/RegisterLua.h"
#include "ui/skeleton/RegisterLua.h"
#include "platform/skeleton/SkeletonTestData.h"
#include "ui/skeleton/SkeletonGraphicLobby.h"
#include "tests/support/ReplacedAllocator.h"

// Counts heap allocations while armed, to show the registry tick makes none.
namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<long> g_allocations{0};
}  // namespace
// Counts only while armed, which keeps set-up and the test framework's own allocations out of the
// result. It must not allocate itself, since it runs as part of an allocation. Relaxed order is
// enough because no other data depends on the counter.
void AllocationSeen(std::size_t) {
    if (g_countAllocations.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}

namespace Corvina {
namespace {

using engine::GameObject;

// A lobby skeleton graphic with a skeleton that counts its timed steps and the mesh
// builds after it woke.
struct CountingLobby : SkeletonGraphicLobby {
    int updates = 0;
    int meshes = 0;
    CountingLobby() { skeletonDataAsset = engine::skeleton::testdata::MakeAsset(engine::skeleton::testdata::kSkeleton); }
    void Awake() override {
        SkeletonGraphicLobby::Awake();
        // Cleared after the base call, so builds made while waking do not count.
        meshes = 0;
    }
    void update(float dt) override {
        ++updates;
        SkeletonGraphicLobby::update(dt);
    }
    // The base is not called, so a build is counted without filling the mesh.
    void ModifyMesh(engine::Mesh&) override { ++meshes; }
};

// A controller whose ticks run a test's hook.
struct HookCtrl : AnimationCtrllerBase {
    int ticks = 0;
    int lateTicks = 0;
    std::function<void(HookCtrl&)> onUpdate;
    std::function<void(HookCtrl&)> onLateUpdate;
    // The count rises before the hook runs, so a hook sees 1 in ticks during its first call.
    void update() override {
        ++ticks;
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override {
        ++lateTicks;
        if (onLateUpdate) onLateUpdate(*this);
    }
};

struct ControllerTest : ::testing::Test {
    engine::TestEngine engine;
    // One frame of zero length passes before a test creates its objects, so it is in none of their
    // counts.
    ControllerTest() { engine.Frames(1, 0.0); }
    // The object is active, so the controller wakes inside AddComponent and already holds its
    // slots when this returns.
    HookCtrl* Hooked(const char* name) { return GameObject::Create(name)->AddComponent<HookCtrl>(); }
};

TEST_F(ControllerTest, PausesAndResumesAnimatorsAnimationsCanvasesAndLobbyComponentsBelowIt) {
    auto* root = GameObject::Create("entry");
    auto* animator = GameObject::Create("animator", root)->AddComponent<engine::Animator>();
    auto* legacy = GameObject::Create("legacy", root)->AddComponent<engine::Animation>();
    // EnableAll plays the clip by its name, which is why the check after resuming asks for "spin".
    legacy->clip = std::make_shared<engine::AnimationClip>("spin", 1.0f, true);
    legacy->Play();
    auto* inner = GameObject::Create("inner", root);
    auto* innerCanvas = inner->AddComponent<engine::Canvas>();
    auto* skeleton = GameObject::Create("skeleton", inner)->AddComponent<CountingLobby>();
    auto* shining = GameObject::Create("shining", root)->AddComponent<ShiningImageLobby>();
    shining->Duration = 10.0f;
    auto* hidden = GameObject::Create("hidden", root);
    hidden->AddComponent<engine::Animator>();
    hidden->SetActive(false);

    auto* ctrl = root->AddComponent<AnimationCtrller>();
    ctrl->Gather();
    ASSERT_EQ(ctrl->animators.size(), 1u);  // the inactive one is left out
    // One canvas is on inner; the other is the one Gather added to the root.
    ASSERT_EQ(ctrl->canvases.size(), 2u);
    EXPECT_EQ(ctrl->canvases[0].get(), root->GetComponent<engine::Canvas>());  // its own first, added by Gather
    EXPECT_EQ(ctrl->skeletonGraphicLabby.size(), 1u);
    EXPECT_EQ(ctrl->shiningImageLabby.size(), 1u);
    EXPECT_TRUE(ctrl->hasNeedFrameUpdate);
    // The slot was taken when AddComponent woke the controller, while hasNeedFrameUpdate still had
    // its default of true; Gather did not register it.
    EXPECT_GE(ctrl->_updateIndexIn, 0);

    engine.Frames(3);
    EXPECT_EQ(skeleton->updates, 3);
    EXPECT_GE(skeleton->meshes, 3);  // every late step, and the canvas's own rebuilds
    // Kept as the baseline for the paused frames, since canvas rebuilds make the exact number of
    // builds unpredictable here.
    const int built = skeleton->meshes;
    float shone = shining->PassTimes;
    EXPECT_GT(shone, 0.0f);

    ctrl->SetEnabled(false);
    EXPECT_EQ(animator->speed, 0.0f);
    EXPECT_FALSE(legacy->isPlaying());
    EXPECT_FALSE(innerCanvas->enabled());
    EXPECT_FALSE(root->GetComponent<engine::Canvas>()->enabled());
    engine.Frames(3);
    // The controller still holds its registry slot, but its tick returns on Enabled before
    // reaching the list, so the count stays at 3.
    EXPECT_EQ(skeleton->updates, 3);
    EXPECT_EQ(skeleton->meshes, built);

    ctrl->SetEnabled(true);
    EXPECT_EQ(animator->speed, 1.0f);
    EXPECT_TRUE(legacy->IsPlaying("spin"));
    EXPECT_TRUE(innerCanvas->enabled());
    engine.Frames(2);
    // The 3 steps before the pause and the 2 after it make 5; the paused frames are not caught up.
    EXPECT_EQ(skeleton->updates, 5);

    // Enabling again restarts nothing.
    engine.Frames(1);
    double played = legacy->time();
    ctrl->SetEnabled(true);
    // A restart would have moved the playing time back, so an equal time shows that the early
    // return was taken.
    EXPECT_EQ(legacy->time(), played);

    ctrl->SwitchEnable();
    EXPECT_FALSE(ctrl->Enabled);
    EXPECT_EQ(animator->speed, 0.0f);
}

TEST_F(ControllerTest, ADestroyedEntryIsSkippedAndReportedAsIllegal) {
    auto* root = GameObject::Create("entry");
    auto* a = GameObject::Create("a", root)->AddComponent<CountingLobby>();
    auto* b = GameObject::Create("b", root)->AddComponent<CountingLobby>();
    auto* ctrl = root->AddComponent<AnimationCtrller>();
    ctrl->Gather();
    EXPECT_FALSE(ctrl->HasIllegalData());
    engine::Object::Destroy(a->gameObject());
    EXPECT_TRUE(ctrl->HasIllegalData());  // already once the destroy is asked for
    engine.Frames(2);
    // The dead entry stands before b in the list, so b's 2 steps show that the loop passes over it
    // instead of stopping.
    EXPECT_EQ(b->updates, 2);
    // Gather clears each list before filling it, which drops the dead entry and leaves b alone.
    ctrl->Gather();
    EXPECT_FALSE(ctrl->HasIllegalData());
    EXPECT_EQ(ctrl->skeletonGraphicLabby.size(), 1u);
}

TEST_F(ControllerTest, AStateAskedForBeforeWakingIsAppliedAtWakeUp) {
    auto* root = GameObject::Create("entry");
    // An inactive object holds back Awake, which gives the test time to ask for a state first.
    root->SetActive(false);
    auto* animator = GameObject::Create("animator", root)->AddComponent<engine::Animator>();
    auto* ctrl = root->AddComponent<AnimationCtrller>();
    // Filled by hand because Gather would activate the object and so wake the controller too
    // early.
    ctrl->animators = {animator};
    ctrl->SetEnabled(false);
    EXPECT_EQ(animator->speed, 1.0f);  // still running until wake-up
    EXPECT_FALSE(ctrl->Enabled);
    // Activation runs Awake, which finds Enabled false and calls DisableAll with awake true; that
    // sets the speed to 0.
    root->SetActive(true);
    EXPECT_TRUE(ctrl->_isInited);
    EXPECT_EQ(animator->speed, 0.0f);
}

TEST_F(ControllerTest, AControllerWithoutFrameWorkNeverRegisters) {
    auto* root = GameObject::Create("entry");
    // Inactive first, because the flag has to be cleared before Awake reads it.
    root->SetActive(false);
    auto* ctrl = root->AddComponent<HookCtrl>();
    ctrl->hasNeedFrameUpdate = false;
    root->SetActive(true);
    EXPECT_EQ(ctrl->_updateIndexIn, -1);
    EXPECT_EQ(ctrl->_lateUpdateIndexIn, -1);
    engine.Frames(2);
    EXPECT_EQ(ctrl->ticks, 0);
    // With both indices at -1, OnDestroy returns before it asks for the registry.
    engine::Object::Destroy(root);
    engine.Frames(1);
}

TEST_F(ControllerTest, RegistryTicksEachFrameAndLateAndFreesTheSlotsOnDestroy) {
    auto* a = Hooked("a");
    auto* b = Hooked("b");
    engine.Frames(2);
    EXPECT_EQ(a->ticks, 2);
    EXPECT_EQ(a->lateTicks, 2);
    auto* registry = UpdateCollections::GetInstance();
    EXPECT_EQ(registry->Updates->ValidCount(), 2);
    engine::Object::Destroy(a->gameObject());
    engine.Frames(1);
    EXPECT_EQ(registry->Updates->ValidCount(), 1);
    EXPECT_EQ(registry->LateUpdates->ValidCount(), 1);
    // Two frames before the destruction and one after it: b loses no tick when its neighbour
    // leaves.
    EXPECT_EQ(b->ticks, 3);
    auto* c = Hooked("c");
    EXPECT_EQ(c->_updateIndexIn, 0);  // the freed slot is reused
    registry->set_enabled(false);
    engine.Frames(1);
    // The disabled registry passes no tick on, so b stays at 3 although the frame ran.
    EXPECT_EQ(b->ticks, 3);
}

TEST_F(ControllerTest, RegistryNeverTicksAControllerWaitingToBeDestroyed) {
    auto* a = Hooked("a");
    auto* b = Hooked("b");
    // a registered first and is ticked first, so b is already waiting for destruction when the
    // same pass comes to its slot.
    a->onUpdate = [b](HookCtrl&) { engine::Object::Destroy(b->gameObject()); };
    int bCalls = 0;  // b is gone once the frame ends
    b->onUpdate = b->onLateUpdate = [&bCalls](HookCtrl&) { ++bCalls; };
    engine.Frames(1);
    EXPECT_EQ(a->ticks, 1);
    // Zero covers both hooks: b gets neither the update nor the late update of that frame.
    EXPECT_EQ(bCalls, 0);
}

TEST_F(ControllerTest, RemoveRefusesNegativeForeignAndAlreadyFreedIndices) {
    auto* a = Hooked("a");
    auto* b = Hooked("b");
    auto* registry = UpdateCollections::GetInstance();
    EXPECT_FALSE(registry->RemoveUpdate(-1));
    // Only two controllers are registered, so index 7 holds none.
    EXPECT_FALSE(registry->RemoveUpdate(7));
    EXPECT_FALSE(registry->RemoveUpdate(b->_updateIndexIn, a));  // b's slot, claimed by a
    EXPECT_TRUE(registry->RemoveUpdate(a->_updateIndexIn, a));
    EXPECT_FALSE(registry->RemoveUpdate(a->_updateIndexIn));
    // Lua freed a's slot early and c took it: a's destruction must not free c's.
    auto* c = Hooked("c");
    // Removing through the registry leaves the index stored in a unchanged, so a and c now name
    // the same slot. The owner passed by OnDestroy is what tells them apart.
    EXPECT_EQ(c->_updateIndexIn, a->_updateIndexIn);
    engine::Object::Destroy(a->gameObject());
    engine.Frames(1);
    // Had a's destruction freed the slot, c would have missed its tick.
    EXPECT_EQ(c->ticks, 1);
    EXPECT_EQ(b->ticks, 1);
}

TEST_F(ControllerTest, ControllersMayRegisterAndLeaveDuringTheTick) {
    std::vector<HookCtrl*> made;
    auto* a = Hooked("a");
    auto* b = Hooked("b");
    a->onUpdate = [&](HookCtrl& self) {
        // Limited to the first tick; otherwise the second frame would add eight more.
        if (self.ticks == 1)
            for (int i = 0; i < 8; ++i) made.push_back(Hooked("new"));  // grows the list under the pass
    };
    int bTicks = 0;  // b is gone once its frame ends
    // Destroying itself from its own tick must leave the rest of the pass working.
    b->onUpdate = [&bTicks](HookCtrl& self) {
        bTicks = self.ticks;
        engine::Object::Destroy(self.gameObject());
    };
    engine.Frames(1);
    EXPECT_EQ(bTicks, 1);
    engine.Frames(1);
    EXPECT_EQ(a->ticks, 2);
    // At least one, not an exact number, because the test leaves open whether a controller added
    // during a pass is ticked in that same pass.
    for (auto* m : made) EXPECT_GE(m->ticks, 1);
    // a and the eight new controllers make 9; b has given up its slot.
    EXPECT_EQ(UpdateCollections::GetInstance()->Updates->ValidCount(), 9);
}

TEST_F(ControllerTest, TheRegistryTickAllocatesNothing) {
    std::vector<CountingLobby*> graphics;
    for (int i = 0; i < 50; ++i) {
        auto* root = GameObject::Create("entry");
        graphics.push_back(GameObject::Create("s", root)->AddComponent<CountingLobby>());
        GameObject::Create("shine", root)->AddComponent<ShiningImageLobby>();
        root->AddComponent<AnimationCtrller>()->Gather();
    }
    auto* registry = UpdateCollections::GetInstance();
    // One unmeasured round lets first-use allocations happen before counting starts. The registry
    // is called directly so that the rest of the engine's frame work stays out of the measurement.
    registry->Update();
    registry->LateUpdate();
    const int built = graphics[0]->meshes;
    g_allocations = 0;
    g_countAllocations = true;
    for (int i = 0; i < 10; ++i) {
        registry->Update();
        registry->LateUpdate();
    }
    // Disarmed before the check, so nothing the test framework allocates is counted.
    g_countAllocations = false;
    EXPECT_EQ(g_allocations.load(), 0);
    // Without this step, a counter that was never connected would also give the expected zero.
    g_countAllocations = true;  // the counter does see an allocation
    ::operator delete(::operator new(16));  // a direct call, which the compiler may not elide
    g_countAllocations = false;
    EXPECT_EQ(g_allocations.load(), 1);
    // Ten rounds with one late step each give ten builds, which shows that the measured loop
    // really reached the graphics.
    EXPECT_EQ(graphics[0]->meshes, built + 10);
}

TEST_F(ControllerTest, LuaReachesTheRegistryAndTheController) {
    // A static local is initialised once per process, so repeating the test does not register the
    // classes twice.
    static const bool registered = [] {
        auto& r = lua::Registry::Get();
        lua::RegisterEngineLua(r);
        engine::RegisterRenderLua(r);
        engine::RegisterCanvasLua(r);
        engine::tween::RegisterMotionLua(r);
        RegisterAnimationEffectsLua(r);
        engine::skeleton::RegisterSkeletonLua(r);
        RegisterUiSkeletonLua(r);
        RegisterAnimationControllersLua(r);
        return true;
    }();
    (void)registered;
    auto env = lua::Env::Create();
    auto* root = GameObject::Create("entry");
    auto* animator = GameObject::Create("animator", root)->AddComponent<engine::Animator>();
    auto* ctrl = root->AddComponent<AnimationCtrller>();
    env->Globals().Set("ctrl", ctrl);
    // No skeleton graphic or shining image lies below the root, so Gather turns hasNeedFrameUpdate
    // off. The script then adds the controller by hand and removes it with the index it was given.
    env->DoChunk(R"(
        ctrl:Gather()
        assert(ctrl.animators.Length == 1 and ctrl.canvases.Length == 1)
        assert(not ctrl:HasIllegalData())
        assert(ctrl.hasNeedFrameUpdate == false)
        ctrl:SetEnabled(false)
        assert(ctrl.Enabled == false)
        local registry = UpdateCollections.GetInstance()
        assert(registry.Enabled)
        assert(registry:RemoveUpdate(-1) == false)
        local i = registry:AddUpdate(ctrl)
        assert(registry:RemoveUpdate(i, ctrl))
    )", "test", lua::Table());
    // Shows that SetEnabled called from Lua reached the animator itself and did not merely change
    // the flag.
    EXPECT_EQ(animator->speed, 0.0f);
    engine::PlayerLoop::Get().ResetForTests();
    env->Dispose();
}

}  // namespace
}  // namespace Corvina

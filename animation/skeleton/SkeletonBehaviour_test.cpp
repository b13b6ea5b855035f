/*
 * Runs SkeletonBehaviour on small skeletons built from JSON and checks callbacks, unsubscription,
 * the top symbol search and region changes. The fixture registers the Lua classes, opens an env
 * and collects the behaviour's assertion messages; Make builds a canvas, graphic and behaviour.
 * The behaviour starts only in the next engine frame, so the tests run one with zero time before
 * they rely on names or events. Lua callbacks append to a global log table, which is compared as a
 * whole.
 */
#include <gtest/gtest.h>

#include "animation/callbacks/RegisterLua.h"
#include "animation/skeleton/RegisterLua.h"
#include "animation/skeleton/SkeletonBehaviour.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/motion/RegisterLua.h"
#include "platform/render/RegisterLua.h"
#include "platform/skeleton/RegisterLua.h"
#include "platform/skeleton/SkeletonJson.h"
#include "platform/skeleton/SkeletonTestData.h"

namespace Corvina {
namespace {

using engine::GameObject;
using engine::skeleton::SkeletonGraphic;

// The two slots on the highest bone carry no number, so the search must pass them over, and
// symbol1 and symbol2 tie at 40. None of the slots has an attachment.
constexpr const char* kReel = R"({
  "bones": [{"name": "root"}, {"name": "b0", "parent": "root", "y": 10}, {"name": "b1", "parent": "root", "y": 40},
            {"name": "b2", "parent": "root", "y": 40}, {"name": "b3", "parent": "root", "y": 90}],
  "slots": [{"name": "symbol0", "bone": "b0"}, {"name": "symbol1", "bone": "b1"}, {"name": "symbol2", "bone": "b2"},
            {"name": "frame", "bone": "b3"}, {"name": "symbolX", "bone": "b3"}],
  "atlas": [{"page": "reel.png", "texture": "Assets/reel.png", "width": 64, "height": 64}]
})";

struct SkeletonBehaviourTest : ::testing::Test {
    engine::TestEngine engine;
    std::shared_ptr<lua::Env> env;
    std::vector<std::string> asserts;
    int hook = 0;
    SkeletonBehaviourTest() {
        static const bool registered = [] {
            auto& r = lua::Registry::Get();
            lua::RegisterEngineLua(r);
            engine::RegisterRenderLua(r);
            engine::RegisterCanvasLua(r);
            engine::tween::RegisterMotionLua(r);
            // This provides AnimationBehaviourBase, which the SkeletonBehaviour binding further
            // down names as its base.
            RegisterAnimationCallbacksLua(r);
            engine::skeleton::RegisterSkeletonLua(r);
            RegisterAnimationSkeletonLua(r);
            return true;
        }();
        (void)registered;
        env = lua::Env::Create();
        // Keeps only the behaviour's own messages, so other log output cannot disturb the counts.
        // It captures this, which is why the destructor removes it first.
        hook = engine::Debug::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
            if (m.find("Skeleton dose not") != std::string::npos) asserts.push_back(m);
        });
    }
    ~SkeletonBehaviourTest() override {
        engine::Debug::RemoveHook(hook);
        engine::PlayerLoop::Get().ResetForTests();
        if (env->alive()) env->Dispose();
    }
    SkeletonBehaviour* Make(const char* json, SkeletonGraphic** graphic = nullptr) {
        std::string error;
        auto data = engine::skeleton::testdata::MakeAsset(json, &error);
        EXPECT_TRUE(data) << error;
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* go = GameObject::Create("skeleton", canvas);
        // Inactive until Skeleton is assigned, so the behaviour cannot start without its graphic.
        go->SetActive(false);
        auto* g = go->AddComponent<SkeletonGraphic>();
        g->skeletonDataAsset = data;
        auto* b = go->AddComponent<SkeletonBehaviour>();
        b->Skeleton = g;
        go->SetActive(true);
        if (graphic) *graphic = g;
        return b;
    }
    void Run(const std::string& code) { env->DoChunk(code, "test", lua::Table()); }
    std::vector<std::string> Log() {
        std::vector<std::string> out;
        lua::Table t = env->Globals().Get<lua::Table>("log");
        // Lua sequences begin at 1, and the log is read in the order in which it was written.
        for (int i = 1; i <= t.Length(); ++i) out.push_back(t.Get<std::string>(i));
        return out;
    }
};

TEST_F(SkeletonBehaviourTest, CallbacksReachLuaInOrderOverALoopAnInterruptionAndAnEnd) {
    auto* b = Make(engine::skeleton::testdata::kSkeleton);
    env->Globals().Set("b", b);
    Run(R"(
        log = {}
        b:RegisterCallBack(AnimationEventType.Start, "nope", function() end)
        b:RegisterCallBack(AnimationEventType.Event, "idle", function() end)
    )");
    EXPECT_EQ(asserts.size(), 2u);  // registered before the start: every name is unknown
    // Zero seconds let Start run without moving an animation forward.
    engine.Frames(1, 0.0);          // starts
    // Drops the two early messages, so the count at the end covers only names checked after the
    // start.
    asserts.clear();
    // One callback unregisters itself while Complete is being delivered. The one registered after
    // it must still run in that round, and the first must be absent from the next. "nothere" is
    // the only unknown name.
    Run(R"(
        local T = AnimationEventType
        for _, n in ipairs({"idle", "once"}) do
            b:RegisterCallBack(T.Start, n, function() log[#log + 1] = "start " .. n end)
            b:RegisterCallBack(T.Complete, n, function() log[#log + 1] = "complete " .. n end)
            b:RegisterCallBack(T.Leave, n, function() log[#log + 1] = "leave " .. n end)
        end
        b:RegisterCallBack(T.Event, "hit", function() log[#log + 1] = "event hit" end)
        local once
        once = function()
            log[#log + 1] = "once-only"
            b:UnregisterCallBack(T.Complete, "idle", once)
        end
        b:RegisterCallBack(T.Complete, "idle", once)
        b:RegisterCallBack(T.Complete, "idle", function() log[#log + 1] = "after" end)
        b:RegisterCallBack(T.Event, "nothere", function() end)
        assert(b:HasEvent("hit") and not b:HasEvent("idle"))
        b:PlayAnimation("idle", true)
        b:UpdateSkeleton(0.75)
        b:UpdateSkeleton(0.5)
        b:UpdateSkeleton(0.5)
        b:UpdateSkeleton(0.5)
        b:PlayAnimation("once", false)
        b:UpdateSkeleton(0.2)
        b:UpdateSkeleton(0.25)
        b:UpdateSkeleton(1.0)
        b:PlayAnimation("swap", true)
        b:UpdateSkeleton(0.1)  -- once mixes out in this update
        b:UpdateSkeleton(0.1)  -- and has ended by the next
    )");
    // The four idle updates reach 0.75, 1.25, 1.75 and 2.25 seconds and give event, completion,
    // event, completion. "leave idle" comes after "start once" because the old track first has to
    // mix out. Nothing is logged for "swap", which has no callbacks.
    EXPECT_EQ(Log(), (std::vector<std::string>{"start idle", "event hit", "complete idle", "once-only", "after",
                                               "event hit", "complete idle", "after", "start once", "leave idle",
                                               "complete once", "leave once"}));
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].find("Skeleton dose not contain event key : nothere"), std::string::npos);
}

TEST_F(SkeletonBehaviourTest, ADestroyedBehaviourHearsNothingMore) {
    SkeletonGraphic* g = nullptr;
    auto* b = Make(engine::skeleton::testdata::kSkeleton, &g);
    engine.Frames(1, 0.0);
    int heard = 0;
    struct Count : engine::ListenerCallback {
        int* n;
        explicit Count(int* p) : n(p) {}
        void Invoke() override { ++*n; }
        bool SameAs(const engine::ListenerCallback& o) const override { return &o == this; }
    };
    b->RegisterCallBack(AnimationEventType::Start, "idle", std::make_shared<Count>(&heard));
    b->PlayAnimation("idle", true);
    // Start is delivered inside PlayAnimation; no update is needed.
    EXPECT_EQ(heard, 1);
    // Only the component is destroyed. The graphic and its animation state live on, so playing
    // again would reach a listener that was left behind.
    engine::Object::Destroy(b);
    engine.Frames(1, 0.0);
    g->animationState()->SetAnimation(0, "idle", true);  // would reach a freed behaviour if still subscribed
    g->Update(0.6f);
    EXPECT_EQ(heard, 1);
}

TEST_F(SkeletonBehaviourTest, TopSymbolIsTheHighestNumberedSymbolSlotFirstOnTies) {
    auto* b = Make(kReel);
    engine.Frames(1, 0.0);
    // In slot order 10 is beaten by 40, and the second 40 is not greater, so 1 stays.
    EXPECT_EQ(b->GetTopSymbolViewIndex(), 1);
    EXPECT_EQ(b->GetTopSymbolY(), 40.0f);
    EXPECT_EQ(b->GetSlotPositionYByName("frame"), 90.0f);
    EXPECT_EQ(b->GetSlotPositionXByName("missing"), 0.0f);
    // -1000 is also the value the search starts from, and a slot has to be above it to count. The
    // result is therefore -1, and the height of the missing slot reads 0.
    auto* none = Make(R"({"bones": [{"name": "r", "y": -1000}], "slots": [{"name": "symbol3", "bone": "r"}]})");
    engine.Frames(1, 0.0);
    EXPECT_EQ(none->GetTopSymbolViewIndex(), -1);
    EXPECT_EQ(none->GetTopSymbolY(), 0.0f);
}

TEST_F(SkeletonBehaviourTest, ChangeSlotRegionSwapsTheTextureCoordinates) {
    auto* b = Make(engine::skeleton::testdata::kSkeleton);
    engine.Frames(1, 0.0);
    b->ChangeSlotRegion("body", "star");
    auto* body = static_cast<engine::skeleton::RegionAttachment*>(b->GetSlotByName("body")->attachment);
    EXPECT_FLOAT_EQ(body->uvs[0], 0.625f);  // the rotated star's corner
    // Slots and regions are named separately, so the slot "arm" can take the region "body". This
    // is the mesh case, where the coordinates are recomputed from the region.
    b->ChangeSlotRegion("arm", "body");
    auto* arm = static_cast<engine::skeleton::MeshAttachment*>(b->GetSlotByName("arm")->attachment);
    EXPECT_FLOAT_EQ(arm->uvs[2], 0.25f);
    b->ChangeSlotRegion("symbol0", "body");  // no attachment: nothing
    // An unknown region leaves the slot as it was, so the star's coordinate is still there below.
    b->ChangeSlotRegion("body", "missing");
    EXPECT_FLOAT_EQ(body->uvs[0], 0.625f);
}

}  // namespace
}  // namespace Corvina

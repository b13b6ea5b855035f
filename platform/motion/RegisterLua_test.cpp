/*
 * Checks the Lua bindings of the tween library, the transform shortcuts, the animator and the
 * legacy animation by driving them from scripts. A test runs a Lua chunk that leaves its results
 * in global variables, steps time with Quarter where tweens must advance, and reads the globals
 * back into C++ to compare them. The bindings are registered once and shared by the tests, while
 * the fixture gives each test its own environment. The expected numbers fit quarter-second steps.
 * Two tests near the end cover lifetime: a running tween keeps its environment from being
 * disposed, and a finished one lets go of it.
 */
#include "platform/motion/RegisterLua.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/motion/Animation.h"
#include "platform/motion/Animator.h"
#include "platform/core/Transform.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"
#include "platform/motion/TweenTestFixture.h"
#include "platform/motion/Tweens.h"

namespace engine::tween {
namespace {

struct MotionLuaTest : TweenTest {
    std::shared_ptr<lua::Env> env;
    MotionLuaTest() {
        // RegisterMotionLua may run only once per process, but gtest builds a new fixture for each
        // test. The function-local static runs the registrations for the first fixture and skips
        // them afterwards.
        static const bool registered = [] {
            lua::RegisterEngineLua(lua::Registry::Get());
            RegisterMotionLua(lua::Registry::Get());
            return true;
        }();
        (void)registered;
        env = lua::Env::Create();
    }
    // The base goes first, because Dispose throws while tweens still hold Lua functions. The alive
    // check skips an environment the test has already disposed itself.
    void TearDown() override {
        TweenTest::TearDown();
        if (env->alive()) env->Dispose();
    }
    // Variables the chunk assigns without "local" become globals of env, where Global finds them
    // and later chunks can use them. A "local" is gone when the chunk ends.
    void Run(const std::string& code) { env->DoChunk(code, "test", lua::Table()); }
    template <class T>
    T Global(const char* name) {
        return env->Globals().Get<T>(name);
    }
};

TEST_F(MotionLuaTest, ToWithChainedSettings) {
    Run(R"(
        x, done, steps = 0, 0, 0
        t = Tween.Tweens.To(function() return x end, function(v) x = v end, 10, 1)
            :SetEase(Tween.Ease.Linear)
            :SetLoops(2, Tween.LoopType.Yoyo)
            :OnStepComplete(function() steps = steps + 1 end)
            :OnComplete(function() done = done + 1 end)
        kind = t.tweenType
        total = t:Duration()
    )");
    EXPECT_EQ(Global<int>("kind"), static_cast<int>(TweenType::Tweener));
    // Duration counts the loops: two loops of 1 second give 2.
    EXPECT_FLOAT_EQ(Global<float>("total"), 2.0f);
    // Yoyo runs the second loop backwards. At 0.5 s x is 5, at 1.25 s it is a quarter of the way
    // back at 7.5, and at 2 s it is 0 again. OnStepComplete fires once per loop, OnComplete once
    // at the end.
    Quarter(2);
    EXPECT_FLOAT_EQ(Global<float>("x"), 5.0f);
    Quarter(3);
    EXPECT_FLOAT_EQ(Global<float>("x"), 7.5f);
    Quarter(3);
    EXPECT_EQ(Global<float>("x"), 0.0f);
    EXPECT_EQ(Global<int>("done"), 1);
    EXPECT_EQ(Global<int>("steps"), 2);
    // The Lua handle outlives the run: a completed tween can still be asked, and answers false.
    Run("active = t:IsActive()");
    EXPECT_FALSE(Global<bool>("active"));
}

TEST_F(MotionLuaTest, SequenceOfTransformShortcutsAndVirtualTween) {
    // The move takes 0 to 1 s. The callback follows it, then the scale runs from 1 to 1.5 s with
    // the joined virtual tween beside it, so the whole sequence lasts 1.5 s.
    Run(R"(
        tr = Engine.GameObject.New("mover").transform
        order = {}
        s = Tween.Tweens.Sequence()
        s:Append(tr:DOLocalMove(Engine.Vector3.New(4, 0, 0), 1):SetEase(Tween.Ease.Linear))
         :AppendCallback(function() order[#order + 1] = "moved" end)
         :Append(tr:DOScale(2, 0.5))
         :Join(Tween.VirtualTween.Float(0, 1, 0.5, function(v) last = v end))
         :OnComplete(function() order[#order + 1] = "done" end)
        isSeq = s.tweenType == Tween.TweenType.Sequence
    )");
    EXPECT_TRUE(Global<bool>("isSeq"));
    auto* tr = Global<Transform*>("tr");
    ASSERT_NE(tr, nullptr);
    // Halfway through the linear move x is 2 of 4. Four more steps reach 1.5 s, the end of the
    // sequence, so the end values are compared exactly.
    Quarter(2);
    EXPECT_FLOAT_EQ(tr->localPosition.x, 2.0f);
    Quarter(4);
    EXPECT_EQ(tr->localPosition.x, 4.0f);
    EXPECT_EQ(tr->localScale.x, 2.0f);
    EXPECT_EQ(Global<float>("last"), 1.0f);
    Run("n, a, b = #order, order[1], order[2]");
    EXPECT_EQ(Global<int>("n"), 2);
    EXPECT_EQ(Global<std::string>("a"), "moved");
    EXPECT_EQ(Global<std::string>("b"), "done");
}

TEST_F(MotionLuaTest, ExtensionTablesTakeTheObjectFirst) {
    Run(R"(
        tr = Engine.GameObject.New("o").transform
        t = Tween.ShortcutExtensions.DOMove(tr, Engine.Vector3.New(0, 8, 0), 1)
        Tween.TweenSettingsExtensions.SetEase(t, Tween.Ease.Linear)
        Tween.TweenSettingsExtensions.SetId(t, 7)
    )");
    Quarter(2);
    EXPECT_FLOAT_EQ(Global<Transform*>("tr")->position().y, 4.0f);
    // Kill returns how many tweens it hit. The move dies by its id 7, so the second kill through t
    // meets a dead tween and must not raise an error. The rotation is then found by its target.
    // DOKill(true) completes the scale before killing it, which is why localScale reaches 3 with
    // no time step in between.
    Run(R"(
        killed = Tween.Tweens.Kill(7)
        Tween.TweenControlExtensions.Kill(t)
        u = tr:DOLocalRotate(Engine.Vector3.New(0, 90, 0), 1, Tween.RotateMode.FastBeyond360)
        byTarget = Tween.Tweens.Kill(tr)
        v = tr:DOScale(Engine.Vector3.New(3, 3, 3), 1)
        byShortcut = tr:DOKill(true)
    )");
    EXPECT_EQ(Global<int>("killed"), 1);
    EXPECT_EQ(Global<int>("byTarget"), 1);
    EXPECT_EQ(Global<int>("byShortcut"), 1);
    EXPECT_EQ(Global<Transform*>("tr")->localScale.x, 3.0f);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(MotionLuaTest, ParamsAndCustomEasesFromLua) {
    Run(R"(
        x, y = 0, 0
        p = Tween.TweenParams.New():SetLoops(2):SetEase(Tween.Ease.Linear):SetId("p")
        Tween.Tweens.To(function() return x end, function(v) x = v end, 10, 1):SetAs(p)
        Tween.Tweens.To(function() return y end, function(v) y = v end, 10, 1)
            :SetEase(Tween.EaseFactory.StopMotion(2, function(t, d) return t / d end))
        held = Tween.EaseFactory.StopMotion(4, Tween.Ease.Linear)(0.3, 1)
    )");
    // Four steps per second hold the value between steps: 0.3 s falls back to the step at 0.25 s,
    // which linear ease maps to 0.25.
    EXPECT_FLOAT_EQ(Global<float>("held"), 0.25f);
    // At 1.25 s the first tween, given two loops by the params, is 0.25 s into its second and has
    // restarted from 0. The other has one loop and ended at 1 s.
    Quarter(5);
    EXPECT_FLOAT_EQ(Global<float>("x"), 2.5f);   // second loop
    EXPECT_FLOAT_EQ(Global<float>("y"), 10.0f);  // done; the stop-motion ease landed on its end
    // The id came from the params through SetAs, and the tween still has 0.75 s to run, so exactly
    // one is found.
    Run("killed = Tween.Tweens.Kill('p')");
    EXPECT_EQ(Global<int>("killed"), 1);
}

TEST_F(MotionLuaTest, LuaErrorInASetterKillsItsTween) {
    std::vector<std::string> errors;
    // The hook writes into the local vector by reference, so it has to be removed before the first
    // ASSERT can leave the function.
    const int hook = Debug::AddHook([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Exception) errors.push_back(m);
    });
    Run(R"(t = Tween.Tweens.To(function() return 0 end, function(v) error("no setter today") end, 1, 1))");
    Quarter(2);
    Debug::RemoveHook(hook);
    // Two steps but one error: the first failing setter call kills the tween, so the second step
    // no longer calls it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no setter today"), std::string::npos);
    Run("active = t:IsActive()");
    EXPECT_FALSE(Global<bool>("active"));
}

// A tween made from Lua holds the Lua functions as host callbacks: the environment
// cannot be disposed under it. Once the environment is abandoned (the boot's
// fallback when disposal fails) the tween dies without calling into it again.
TEST_F(MotionLuaTest, TweensDieWithTheirLuaEnvironment) {
    // With endless loops the tween cannot finish by itself, so only the loss of its environment
    // can end it.
    Run(R"(
        calls = 0
        Tween.Tweens.To(function() return 0 end, function(v) calls = calls + 1 end, 1, 10):SetLoops(-1)
    )");
    Quarter(2);
    const int calls = Global<int>("calls");
    // One setter call per step.
    EXPECT_EQ(calls, 2);
    EXPECT_THROW(env->Dispose(), lua::DisposeError);
    // The second pointer keeps the abandoned environment reachable for the last check, while env
    // gets a fresh one that TearDown can dispose.
    auto old = env;
    old->Abandon();
    env = lua::Env::Create();
    Quarter(2);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    // The dead tween let go of its functions: nothing references the old environment.
    EXPECT_TRUE(old->LiveCallbacks().empty());
}

TEST_F(MotionLuaTest, FinishedTweensLetTheEnvironmentBeDisposed) {
    Run(R"(
        Tween.Tweens.To(function() return 0 end, function(v) end, 1, 0.5):OnComplete(function() end)
        s = Tween.Tweens.Sequence():AppendCallback(function() end):AppendInterval(0.25)
    )");
    // The setter, getter and callbacks are held from the moment the tweens are made, before any
    // step.
    EXPECT_FALSE(env->LiveCallbacks().empty());
    // Half a second finishes both the 0.5 s tween and the 0.25 s sequence, which releases their
    // functions, and Dispose then succeeds.
    Quarter(2);
    EXPECT_TRUE(env->LiveCallbacks().empty());
    EXPECT_NO_THROW(env->Dispose());
}

TEST_F(MotionLuaTest, AnimatorAndLegacyAnimationByTheirEngineNames) {
    auto open = std::make_shared<AnimationClip>("open", 0.5f, false);
    AnimationEvent shown;
    shown.functionName = "Shown";
    shown.time = 0.25f;
    open->SetEvents({shown});
    std::string error;
    // The resolver hands out the same clip whatever path it is asked for. "Idle" names no clip and
    // comes first, so it is the default state and the script has to play "Open" itself.
    auto controller = RuntimeAnimatorController::FromJson(
        "Assets/Anim/panel.controller",
        R"({"parameters": [{"name": "Level", "type": "int", "default": 3}],
            "layers": [{"states": [{"name": "Idle"}, {"name": "Open", "clip": "open"}]}]})",
        [&](const std::string&) { return open; }, &error);
    ASSERT_TRUE(controller) << error;
    auto* go = GameObject::Create("panel");
    go->AddComponent<Animator>()->set_runtimeAnimatorController(controller);
    go->AddComponent<Animation>()->AddClip(open, "open");
    env->Globals().Set("go", go);
    // Update(0) lets the animator process the Play without time passing, so the state queries see
    // "Open" at once. Lists from the engine are indexed from 0 here, unlike plain Lua tables.
    Run(R"(
        local a = go:GetComponent(Engine.Animator)
        hash = Engine.Animator.StringToHash("Open")
        hasOpen = a:HasState(0, hash)
        a:Play("Open")
        a:Update(0)
        local info = a:GetCurrentAnimatorStateInfo(0)
        inOpen = info:IsName("Open") and info.shortNameHash == hash
        clipName = a:GetCurrentAnimatorClipInfo(0)[0].clip.name
        level = a:GetInteger("Level")
        firstEvent = a.runtimeAnimatorController.animationClips[0].events[0].functionName
        a.speed = 0
        local legacy = go:GetComponent(Engine.Animation)
        played = legacy:Play("open")
        legacyPlaying = legacy:IsPlaying("open")
        legacy:Stop()
        stopped = not legacy.isPlaying
    )");
    // Lua and C++ must agree on the hash, since scripts pass hashes to native calls such as
    // HasState.
    EXPECT_EQ(Global<int>("hash"), Animator::StringToHash("Open"));
    EXPECT_TRUE(Global<bool>("hasOpen"));
    EXPECT_TRUE(Global<bool>("inOpen"));
    EXPECT_EQ(Global<std::string>("clipName"), "open");
    EXPECT_EQ(Global<int>("level"), 3);
    EXPECT_EQ(Global<std::string>("firstEvent"), "Shown");
    // The assignment in Lua reached the native component and not just a field on the script's
    // side.
    EXPECT_EQ(go->GetComponent<Animator>()->speed, 0.0f);
    EXPECT_TRUE(Global<bool>("played"));
    EXPECT_TRUE(Global<bool>("legacyPlaying"));
    EXPECT_TRUE(Global<bool>("stopped"));
}

}  // namespace
}  // namespace engine::tween

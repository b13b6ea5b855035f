/*
 * Runs the animation bridge, the transmitor and the dialog helper against a test engine and a real
 * Lua environment. Each test builds a controller from the JSON below, wires components to it,
 * registers Lua or C++ callbacks, then advances frames by fixed steps and compares a log with the
 * clip times. The scripts append to a global table named log, which the fixture reads back. Time
 * adds up across Frames calls, so the expected entries depend on the order and length of the
 * steps.
 */
#include "animation/callbacks/AnimationBehaviour.h"

#include <gtest/gtest.h>

#include <map>

#include "animation/callbacks/AnimationTransmitor.h"
#include "animation/callbacks/DialogAnim.h"
#include "animation/callbacks/RegisterLua.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/motion/RegisterLua.h"

namespace Corvina {
namespace {

using engine::AnimationClip;
using engine::RuntimeAnimatorController;

// Intro plays once and moves on to Loop by exit time; Go takes Loop to Outro.
constexpr const char* kClips[][2] = {
    {"intro", R"({"length": 0.5, "events": [{"time": 0.1, "functionName": "Shake"},
                                             {"time": 0.2, "functionName": "Flash"},
                                             {"time": 0.3, "functionName": "ConstEnableBool", "stringParameter": "Lit"}]})"},
    {"loop", R"({"length": 0.25, "loop": true})"},
    {"outro", R"({"length": 0.3, "events": [{"time": 0.1, "functionName": "AnimationComplete", "stringParameter": "outro"}]})"},
    {"UIAnim_Open", R"({"length": 0.2})"},
    {"UIAnim_Close", R"({"length": 0.2, "events": [{"time": 0.2, "functionName": "ConstOnClose"}]})"},
};

// Intro's exit time of 1 means one full pass of its 0.5 s clip. Lit drives no transition; it
// exists only to be set and read. All three states carry the behaviour that reports entering and
// leaving.
constexpr const char* kController = R"({
  "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Lit", "type": "bool"}],
  "layers": [{"name": "Base Layer", "defaultState": "Intro", "states": [
    {"name": "Intro", "clip": "intro", "behaviours": ["CommonStateMachineBehaviour"],
     "transitions": [{"to": "Loop", "exitTime": 1}]},
    {"name": "Loop", "clip": "loop", "behaviours": ["CommonStateMachineBehaviour"],
     "transitions": [{"to": "Outro", "conditions": [{"parameter": "Go"}]}]},
    {"name": "Outro", "clip": "outro", "behaviours": ["CommonStateMachineBehaviour"]}]}]})";

// There are no transitions here, so a dialog changes state only when code plays one by name.
constexpr const char* kDialogController = R"({"layers": [{"states": [
    {"name": "Idle"}, {"name": "UIAnim_Open", "clip": "UIAnim_Open"}, {"name": "UIAnim_Close", "clip": "UIAnim_Close"}]}]})";

// Every test gets its own engine, Lua environment and clip map, so clips rewritten by one test do
// not reach the next.
struct CallbackTest : ::testing::Test {
    engine::TestEngine engine;
    std::shared_ptr<lua::Env> env;
    std::map<std::string, std::shared_ptr<AnimationClip>> clips;
    std::vector<std::string> errors;
    int hook = 0;

    CallbackTest() {
        // A function-local static runs its initializer once per process. The registry is shared by
        // all tests, so the classes are registered once, not once per fixture.
        static const bool registered = [] {
            lua::RegisterEngineLua(lua::Registry::Get());
            engine::tween::RegisterMotionLua(lua::Registry::Get());
            RegisterAnimationCallbacksLua(lua::Registry::Get());
            return true;
        }();
        (void)registered;
        env = lua::Env::Create();
        // Collects errors but not plain logs or warnings. The hook captures this, so the
        // destructor removes it before anything else.
        hook = engine::Debug::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t != engine::LogType::Log && t != engine::LogType::Warning) errors.push_back(m);
        });
    }
    ~CallbackTest() override {
        engine::Debug::RemoveHook(hook);
        engine::PlayerLoop::Get().ResetForTests();  // the objects drop their Lua listeners
        // Comes after the reset, so Lua is still alive while the objects let go of its functions.
        if (env->alive()) env->Dispose();
    }
    std::shared_ptr<RuntimeAnimatorController> Controller(const char* json) {
        std::string error;
        for (auto& [n, j] : kClips) {
            // A clip already loaded is kept, so controllers built later in the same test share it
            // along with its rewritten events.
            if (clips.count(n)) continue;
            clips[n] = AnimationClip::FromJson(std::string("Assets/Anim/") + n + ".anim", j, &error);
            EXPECT_TRUE(clips[n]) << error;
        }
        // The clip strings in the controller JSON are the keys of the map, so the resolver returns
        // the shared clips. An unknown string would insert and return an empty pointer.
        auto c = RuntimeAnimatorController::FromJson("Assets/Anim/test.controller", json,
                                                     [this](const std::string& p) { return clips[p]; }, &error);
        EXPECT_TRUE(c) << error;
        return c;
    }
    // An animated object with an animator and the bridge wired to it (woken after the animator has its controller).
    AnimationBehaviour* Animated(const char* name, const std::shared_ptr<RuntimeAnimatorController>& c,
                                 engine::Animator** animatorOut = nullptr) {
        auto* go = engine::GameObject::Create(name);
        // Kept inactive so that Awake waits. If it ran as the component was added, the bridge
        // would have no animator yet and would leave the clips unchanged.
        go->SetActive(false);
        auto* a = go->AddComponent<engine::Animator>();
        a->set_runtimeAnimatorController(c);
        auto* b = go->AddComponent<AnimationBehaviour>();
        b->Animator = a;
        // Awake runs here, with animator and controller in place, and rewrites the clips.
        go->SetActive(true);
        if (animatorOut) *animatorOut = a;
        return b;
    }
    void Run(const std::string& code) { env->DoChunk(code, "test", lua::Table()); }
    // Needs a script to have created the global log first. Lua arrays start at 1, hence the loop
    // bounds.
    std::vector<std::string> Log() {
        std::vector<std::string> out;
        lua::Table t = env->Globals().Get<lua::Table>("log");
        for (int i = 1; i <= t.Length(); ++i) out.push_back(t.Get<std::string>(i));
        return out;
    }
    // Formats each event as name(string,integer)@time. The time is cut to five characters, so
    // 0.484000 reads 0.484.
    std::vector<std::string> Events(const std::string& clip) {
        std::vector<std::string> out;
        for (auto& e : *clips[clip]->events())
            out.push_back(e.functionName + "(" + e.stringParameter + "," + std::to_string(e.intParameter) + ")@" +
                          std::to_string(e.time).substr(0, 5));
        return out;
    }
};

// Two animators share one controller: the first wake rewrites the clips, the second must leave
// them alone.
TEST_F(CallbackTest, WakingRewritesSharedClipsOnceAndAddsTheCompletionJustBeforeTheEnd) {
    auto c = Controller(kController);
    Animated("first", c);
    // Free names become EventCall with integer 3, while the Const event keeps its own string and
    // its integer 0. The completion lands at 0.5 - 0.016 = 0.484.
    EXPECT_EQ(Events("intro"), (std::vector<std::string>{"EventCall(Shake,3)@0.100", "EventCall(Flash,3)@0.200",
                                                          "ConstEnableBool(Lit,0)@0.300", "AnimationComplete(intro,0)@0.484"}));
    EXPECT_EQ(Events("outro"), (std::vector<std::string>{"AnimationComplete(outro,0)@0.100"}));  // has its own
    // Taken after the first wake; an equal value after the second shows that the events were not
    // set again.
    const int version = clips["intro"]->eventsVersion();
    Animated("second", c);
    EXPECT_EQ(clips["intro"]->eventsVersion(), version);
    // The loop clip starts without events, so its last event is the added completion, at 0.234 s.
    EXPECT_FLOAT_EQ(clips["loop"]->events()->back().time, 0.25f - 0.016f);
}

// Follows one animator from Intro through Loop to Outro, checking the log after each step.
TEST_F(CallbackTest, LuaListenersHearStartEventCompleteAndLeaveInOrder) {
    auto* b = Animated("anim", Controller(kController));
    env->Globals().Set("behaviour", b);
    Run(R"(
        log = {}
        local T = AnimationEventType
        local function on(kind, name) return function() log[#log + 1] = kind .. " " .. name end end
        for _, state in ipairs({"Intro", "Loop", "Outro"}) do
            behaviour:RegisterCallBack(T.Start, state, on("start", state))
            behaviour:RegisterCallBack(T.Leave, state, on("leave", state))
        end
        behaviour:RegisterCallBack(T.Complete, "Intro", on("complete", "Intro"))
        behaviour:RegisterCallBack(T.Event, "Shake", on("event", "Shake"))
        behaviour:RegisterCallBack(T.Event, "Flash", on("event", "Flash"))
    )");
    // A frame of zero length is enough to enter the default state, and no clip event is due yet.
    engine.Frames(1, 0.0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"start Intro"}));
    engine.Frames(1, 0.25);  // one frame over both named events
    EXPECT_EQ(Log(), (std::vector<std::string>{"start Intro", "event Shake", "event Flash"}));
    engine.Frames(1, 0.2);  // 0.45: the completion at 0.484 is not yet due
    EXPECT_EQ(Log().size(), 3u);
    // 0.49 s is past the completion at 0.484 but short of the 0.5 s exit, so Complete is heard
    // while Intro is still current.
    engine.Frames(1, 0.04);  // 0.49
    EXPECT_EQ(Log().back(), "complete Intro");
    EXPECT_TRUE(b->IsInState("Intro"));
    // 0.51 s passes the exit time, so Leave for Intro comes before Start for Loop.
    engine.Frames(1, 0.02);
    EXPECT_EQ(Log(), (std::vector<std::string>{"start Intro", "event Shake", "event Flash", "complete Intro",
                                               "leave Intro", "start Loop"}));
    Run(R"(behaviour:SetTrigger("Go"))");  // taken at once: the animator is stepped by 0
    // No frame has run since the trigger was set, so the transition happened inside SetTrigger.
    EXPECT_EQ(Log().back(), "start Outro");
    EXPECT_TRUE(b->IsInState("Outro"));
}

// Listeners change the table, or destroy its owner, from inside the very call that is running
// them.
TEST_F(CallbackTest, ListenersMayUnregisterClearOrDestroyWhileBeingCalled) {
    auto* b = Animated("anim", Controller(kController));
    env->Globals().Set("behaviour", b);
    Run(R"(
        log = {}
        local T = AnimationEventType
        local second
        local function first()
            log[#log + 1] = "first"
            behaviour:UnregisterCallBack(T.Event, "Shake", second)
        end
        second = function() log[#log + 1] = "second" end
        behaviour:RegisterCallBack(T.Event, "Shake", first)
        behaviour:RegisterCallBack(T.Event, "Shake", second)
        behaviour:RegisterCallBack(T.Event, "Flash", function()
            log[#log + 1] = "flash"
            behaviour:ClearAllCallBack()
        end)
        behaviour:RegisterCallBack(T.Event, "Flash", function() log[#log + 1] = "never" end)
        behaviour:UnregisterCallBack(T.Complete, "Nothing", second)  -- never registered: nothing
    )");
    engine.Frames(1, 0.0);
    // The step from 0 to 0.25 s crosses both Shake at 0.1 and Flash at 0.2. Unregistering takes
    // "second" out before its turn, and clearing stops the other Flash listener.
    engine.Frames(1, 0.25);
    EXPECT_EQ(Log(), (std::vector<std::string>{"first", "flash"}));
    // Clearing forgets the lists too, so the kind has no names left.
    EXPECT_EQ(b->ListCount(AnimationEventType::Event), 0);

    // Intro was entered before this name was registered. Its clip was recorded at that moment all
    // the same, so the completion can be traced back to it.
    Run(R"(
        behaviour:RegisterCallBack(AnimationEventType.Complete, "Intro", function()
            log[#log + 1] = "destroying"
            Engine.Object.Destroy(behaviour.gameObject)
        end)
    )");
    // The clip moves from 0.25 to 0.45 and then 0.65 s, so the completion at 0.484 falls in the
    // second frame. The object is destroyed while its bridge is still making the call.
    engine.Frames(2, 0.2);
    EXPECT_EQ(Log().back(), "destroying");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The target plays the same clips but has no transmitor, so only the source can set the target's
// parameters.
TEST_F(CallbackTest, TransmitorForwardsOnlyToParametersOfTheRightKind) {
    auto c = Controller(kController);
    engine::Animator* target = nullptr;
    Animated("target", c, &target);
    auto* go = engine::GameObject::Create("source");
    go->SetActive(false);
    auto* a = go->AddComponent<engine::Animator>();
    a->set_runtimeAnimatorController(c);
    auto* t = go->AddComponent<AnimationTransmitor>();
    // The empty entry checks that the walk skips it.
    t->Animators = {target, nullptr};
    auto* b = go->AddComponent<AnimationBehaviour>();
    b->Animator = a;
    go->SetActive(true);
    env->Globals().Set("behaviour", b);
    // These events are built by hand and passed in directly, so no clip time is needed. Lit still
    // reaches its listener although the transmitor finds no trigger of that name.
    Run(R"(
        log = {}
        behaviour:RegisterCallBack(AnimationEventType.Event, "Lit", function() log[#log + 1] = "lit" end)
        local e = Engine.AnimationEvent.New()
        e.stringParameter = "Lit"
        behaviour:EventCall(e)            -- Lit is a bool on the target, not a trigger
        e.stringParameter = "Go"
        behaviour:EventCall(e)            -- Go is a trigger: set on the target
    )");
    EXPECT_EQ(Log(), (std::vector<std::string>{"lit"}));
    // EventCall transmits triggers only, so the bool of the same name stays false.
    EXPECT_FALSE(target->GetBool("Lit"));
    engine.Frames(1, 0.0);
    // The clip event ConstEnableBool at 0.3 s of the source's intro sets the target's bool.
    engine.Frames(2, 0.2);
    // Two steps of 0.2 s bring the source to 0.4 s, past the event at 0.3.
    EXPECT_TRUE(target->GetBool("Lit"));
}

TEST_F(CallbackTest, SetTriggerWithoutAnAnimatorLogsTheError) {
    auto* go = engine::GameObject::Create("bare");
    // The object is bare, so Awake ends early and the Animator handle stays empty.
    auto* b = go->AddComponent<AnimationBehaviour>();
    b->SetTrigger("Go");
    ASSERT_FALSE(errors.empty());
    // Searches for the message as a part of the line, so text around it does not matter.
    EXPECT_NE(errors.back().find("Set Trigger Error Go"), std::string::npos);
}

// A later close replaces the pending callback, and a callback is used up when it runs.
TEST_F(CallbackTest, ClosingADialogTwiceCallsOnlyTheSecondCallbackOnce) {
    auto* go = engine::GameObject::Create("dialog");
    go->AddComponent<engine::Animator>()->set_runtimeAnimatorController(Controller(kDialogController));
    auto* d = go->AddComponent<DialogAnim>();
    env->Globals().Set("dialog", d);
    Run(R"(
        log = {}
        dialog:PlayOpenAnim()
        dialog:PlayCloseAnim(function() log[#log + 1] = "first" end)
        dialog:PlayCloseAnim(function()
            log[#log + 1] = "second"
            dialog:PlayCloseAnim(function() log[#log + 1] = "third" end)  -- stored while closing
        end)
    )");
    // Both closes were requested before any frame, so only the later callback is waiting when the
    // clip starts.
    engine.Frames(1, 0.0);
    engine.Frames(1, 0.25);  // the close clip's ConstOnClose at 0.2 s
    EXPECT_EQ(Log(), (std::vector<std::string>{"second"}));
    // The callback stored from inside the first close survives it (the close state
    // already plays, so only a call ends it).
    Run("dialog:ConstOnClose()");
    EXPECT_EQ(Log(), (std::vector<std::string>{"second", "third"}));
    // Nothing is stored any more, so this call adds no entry.
    Run("dialog:ConstOnClose()");
    EXPECT_EQ(Log().size(), 2u);
}

// Covers the two ways a close can end without its clip event: at once, or not at all because the
// object is gone.
TEST_F(CallbackTest, ADialogWithoutACloseStateClosesAtOnceAndDestroyForgetsTheCallback) {
    auto* go = engine::GameObject::Create("plain");
    auto* d = go->AddComponent<DialogAnim>();
    int calls = 0;
    d->PlayCloseAnim([&] { ++calls; });
    // No frame has run, so the callback was called inside PlayCloseAnim.
    EXPECT_EQ(calls, 1);
    auto* go2 = engine::GameObject::Create("closing");
    go2->AddComponent<engine::Animator>()->set_runtimeAnimatorController(Controller(kDialogController));
    auto* d2 = go2->AddComponent<DialogAnim>();
    d2->PlayCloseAnim([&] { ++calls; });
    engine::Object::Destroy(go2);
    // Half a second would have passed the close event at 0.2 s; the count staying at 1 shows that
    // the pending callback was dropped.
    engine.Frames(2, 0.25);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace Corvina

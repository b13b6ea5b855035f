/*
 * Tests the animator together with controller and clip loading. The fixture builds three clips and
 * a controller that runs Idle, Run, Done, then each test moves time with engine frames or direct
 * Update calls. Results are read from three places: the clip events kept by Recorder, the enter
 * and exit calls written to the log behind g_log, and the layer's current state info. Many tests
 * begin with a frame of zero length, which enters Idle at time 0 so that the later sums start from
 * a known point.
 */
#include "platform/motion/Animator.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/motion/AnimationEventReceiver.h"
#include "platform/motion/AnimationTestSupport.h"
#include "platform/motion/StateMachineBehaviour.h"

namespace engine {
namespace {

// Records every clip event its object plays, as "name@time".
struct Recorder : Behaviour, AnimationEventReceiver {
    std::vector<std::string> seen;
    // Lets a test act from inside event delivery, for instance to switch state or destroy the
    // object.
    std::function<void(const AnimationEvent&)> onEvent;
    int applied = 0;
    bool OnAnimationEvent(const AnimationEvent& e) override {
        // Plays the part of a receiver that has no handler for the name: false reports the event
        // as not handled, and nothing is recorded.
        if (e.functionName == "Unknown") return false;
        // std::to_string writes six decimals, and the first four characters are kept: 0.1 gives
        // "0.100000" and then "0.10". This suits times below 10 seconds.
        seen.push_back(e.functionName + "@" + std::to_string(e.time).substr(0, 4));
        // Runs after the event is recorded, so the list is complete even when the hook starts a
        // nested step.
        if (onEvent) onEvent(e);
        return true;
    }
    void OnDidApplyAnimationProperties() override { ++applied; }
};

// A global because the registered factory takes no arguments and so cannot hand a log to the
// behaviours it makes.
std::vector<std::string>* g_log = nullptr;  // state behaviour calls of the running test

struct LoggingBehaviour : StateMachineBehaviour {
    void OnStateEnter(Animator& a, const AnimatorStateInfo& i, int layer) override { Log("enter", a, i); }
    void OnStateExit(Animator& a, const AnimatorStateInfo& i, int layer) override { Log("exit", a, i); }
    void Log(const char* what, Animator& a, const AnimatorStateInfo& i) {
        // The fixture clears g_log before its members are destroyed, so a call arriving during
        // that teardown is dropped.
        if (!g_log) return;
        // The state info carries hashes, not names, so the name is found by searching the states.
        // Looking in layer 0 is enough because the test controller has a single layer.
        for (auto& s : a.runtimeAnimatorController()->layers[0].states)
            if (s.nameHash == i.shortNameHash) g_log->push_back(std::string(what) + " " + s.name);
    }
};

// Idle waits for the Go trigger, Run leaves by itself after one full cycle, and Done has no way
// out. Level and Mix have defaults other than zero, so a declared default can be told from the
// plain default of the type.
constexpr const char* kController = R"({
  "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Fast", "type": "bool"},
                 {"name": "Level", "type": "int", "default": 2}, {"name": "Mix", "type": "float", "default": 0.5}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
     {"name": "Idle", "clip": "idle", "behaviours": ["LoggingBehaviour"],
      "transitions": [{"to": "Run", "conditions": [{"parameter": "Go", "mode": "if"}]}]},
     {"name": "Run", "clip": "run", "behaviours": ["LoggingBehaviour"],
      "transitions": [{"to": "Done", "exitTime": 1.0}]},
     {"name": "Done", "clip": "done"}]}]})";

struct AnimatorTest : ::testing::Test {
    // Declared first, so it is built before the other members and destroyed after them.
    TestEngine engine;
    // Keyed by the clip names used in the controller JSON; Load looks clips up here.
    std::map<std::string, std::shared_ptr<AnimationClip>> clips;
    std::vector<std::string> log;
    GameObject* go = nullptr;
    Animator* animator = nullptr;
    Recorder* rec = nullptr;

    // The order matters: the behaviour class and the clips must exist before Load, because a
    // controller that names an unknown class or a missing clip is refused.
    AnimatorTest() {
        StateMachineBehaviour::RegisterClass("LoggingBehaviour", [] { return std::make_shared<LoggingBehaviour>(); });
        g_log = &log;
        // Idle loops every 0.5 s, to test events across cycles. Run does not loop and has events
        // at its very start and very end, to test both edges.
        clips["idle"] = Clip("idle", 0.5f, true, {{"A", 0.1f}, {"B", 0.2f}});
        clips["run"] = Clip("run", 0.5f, false, {{"R0", 0.0f}, {"R1", 0.1f}, {"R2", 0.2f}, {"REnd", 0.5f}});
        clips["done"] = Clip("done", 1.0f, false, {});
        go = GameObject::Create("anim");
        rec = go->AddComponent<Recorder>();
        animator = go->AddComponent<Animator>();
        animator->set_runtimeAnimatorController(Load(kController));
    }
    ~AnimatorTest() override { g_log = nullptr; }

    static std::shared_ptr<AnimationClip> Clip(std::string n, float len, bool loop,
                                               std::vector<std::pair<std::string, float>> evs) {
        auto c = std::make_shared<AnimationClip>(std::move(n), len, loop);
        AnimationClip::Events list;
        for (auto& [f, t] : evs) list.push_back(Ev(f, t));
        c->SetEvents(std::move(list));
        return c;
    }
    // Builds a controller from JSON. A caller that passes error expects a failure and gets the
    // reason; without it a failed load fails the test on the spot.
    std::shared_ptr<RuntimeAnimatorController> Load(const char* json, std::string* error = nullptr) {
        std::string why;
        // The lookup checks count first, since indexing the map with an unknown path would insert
        // an empty entry.
        auto c = RuntimeAnimatorController::FromJson("Assets/Anim/test.controller", json,
                                                     [this](const std::string& p) { return clips.count(p) ? clips[p] : nullptr; },
                                                     &why);
        if (error) *error = why;
        else EXPECT_TRUE(c) << why;
        return c;
    }
    bool InState(const char* n) { return animator->GetCurrentAnimatorStateInfo(0).IsName(n); }
};

TEST(AnimatorHash, IsCrc32OfTheName) {
    EXPECT_EQ(Animator::StringToHash(""), 0);
    // The standard check value for CRC-32. Its top bit is set, so the int result is negative and
    // is cast to unsigned before comparing.
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("123456789")), 0xCBF43926u);
}

TEST_F(AnimatorTest, FirstStepEntersTheDefaultStateAndFiresEventsInOrderAcrossCycles) {
    engine.Frames(1, 0.0);
    EXPECT_TRUE(InState("Idle"));
    EXPECT_TRUE(InState("Base Layer.Idle"));
    EXPECT_EQ(log, (std::vector<std::string>{"enter Idle"}));
    // One frame passes both events; the next passes none; the third those of the second cycle.
    engine.Frames(1, 0.25);
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"A@0.10", "B@0.20"}));
    // One notification for each frame so far, including the one of zero length.
    EXPECT_EQ(rec->applied, 2);
    engine.Frames(2, 0.25);
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"A@0.10", "B@0.20", "A@0.10", "B@0.20"}));
    // 0.75 s played in a clip of 0.5 s makes 1.5 cycles; the count does not wrap on a loop.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-5);
    // A step of two whole cycles fires all four of their events, in order.
    rec->seen.clear();
    // Goes from 0.75 s to 1.75 s, passing 1.1, 1.2, 1.6 and 1.7. The events still report their
    // time within the clip.
    animator->Update(1.0f);
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"A@0.10", "B@0.20", "A@0.10", "B@0.20"}));
}

TEST_F(AnimatorTest, TriggerTransitionRunsExitAndEnterAndExitTimeCarriesTheRestOfTheStep) {
    engine.Frames(1, 0.0);
    animator->SetTrigger("Go");
    engine.Frames(1, 0.3);
    // The trigger is taken at the start of the step; Run plays from 0 and its start event fires.
    EXPECT_EQ(log, (std::vector<std::string>{"enter Idle", "exit Idle", "enter Run"}));
    EXPECT_TRUE(InState("Run"));
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"R0@0.00", "R1@0.10", "R2@0.20"}));
    EXPECT_FALSE(animator->GetBool("Go"));  // consumed (a trigger reads through GetBool as false here)
    // Run is 0.5 s: exit time 1 falls due 0.2 s into this 0.25 s step; Done has 0.05 s played.
    engine.Frames(1, 0.25);
    EXPECT_EQ(rec->seen.back(), "REnd@0.50");
    EXPECT_TRUE(InState("Done"));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.05f, 1e-4);
    // Done has no behaviours, so entering it logs nothing and the exit from Run stays last.
    EXPECT_EQ(log.back(), "exit Run");
}

TEST_F(AnimatorTest, PlayAppliesAtTheNextStepAndStaysWhenTheStateAlreadyPlays) {
    engine.Frames(1, 0.5);
    animator->Play("Done");
    // Play has only stored a request, so the old state is still current.
    EXPECT_TRUE(InState("Idle"));
    // A step of zero time applies the request without moving the new state forward.
    animator->Update(0);
    EXPECT_TRUE(InState("Done"));
    engine.Frames(1, 0.3);
    animator->Play("Done");
    animator->Update(0);
    // Done lasts 1 s, so 0.3 s played reads as 0.3. Play without a time left it there; the call
    // below gives 0 explicitly and restarts it.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5);
    animator->Play("Done", 0, 0.0f);
    animator->Update(0);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-5);
    EXPECT_TRUE(animator->HasState(0, Animator::StringToHash("Run")));
    EXPECT_FALSE(animator->HasState(0, Animator::StringToHash("Nope")));
    // The controller has no layer 1; the answer is a plain false.
    EXPECT_FALSE(animator->HasState(1, Animator::StringToHash("Run")));
    // Stops the test here if the list is empty, as the next line reads its first element.
    ASSERT_EQ(animator->GetCurrentAnimatorClipInfo(0).size(), 1u);
    EXPECT_EQ(animator->GetCurrentAnimatorClipInfo(0)[0].clip, clips["done"]);
}

TEST_F(AnimatorTest, SpeedAndEnabledPauseTheStep) {
    engine.Frames(1, 0.0);
    animator->speed = 0;
    engine.Frames(1, 0.5);
    EXPECT_TRUE(rec->seen.empty());
    animator->speed = 2;
    // Passes A at 0.1 but not B at 0.2.
    engine.Frames(1, 0.075);  // 0.15 s of state time
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"A@0.10"}));
    animator->set_enabled(false);
    engine.Frames(1, 0.3);
    EXPECT_EQ(rec->seen.size(), 1u);
    // Speed still applies: 0.05 s at speed 2 takes the state from 0.15 s to 0.25 s, past B. Had
    // the disabled frame counted, B would have been recorded already.
    animator->Update(0.05f);  // a manual step still runs: 0.1 s more
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"A@0.10", "B@0.20"}));
}

TEST_F(AnimatorTest, ParametersHaveDefaultsAndUnknownNamesAnswerTheTypeDefault) {
    EXPECT_EQ(animator->GetInteger("Level"), 2);
    EXPECT_FLOAT_EQ(animator->GetFloat("Mix"), 0.5f);
    animator->SetBool("Fast", true);
    EXPECT_TRUE(animator->GetBool("Fast"));
    animator->SetFloat("Level", 3.0f);  // wrong kind: ignored
    EXPECT_EQ(animator->GetInteger("Level"), 2);
    EXPECT_FALSE(animator->GetBool("Missing"));
}

TEST_F(AnimatorTest, AReceiverThatChangesStateOrDestroysStopsTheRestOfTheStep) {
    engine.Frames(1, 0.0);
    rec->onEvent = [&](const AnimationEvent& e) {
        if (e.functionName == "A") {
            animator->Play("Done");
            animator->Update(0);  // nested step from inside an event
        }
    };
    // The frame would cover B at 0.2 as well, but the nested step has moved the layer to Done, so
    // the outer step drops the rest of Idle's events.
    engine.Frames(1, 0.3);
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"A@0.10"}));
    EXPECT_TRUE(InState("Done"));

    // The count is held outside the recorder, which belongs to the object being destroyed, so it
    // can still be read afterwards. After the frame below, go, rec and animator must not be used.
    auto calls = std::make_shared<int>(0);
    animator->Play("Idle", 0, 0.0f);
    rec->onEvent = [this, calls](const AnimationEvent&) {
        ++*calls;
        Object::Destroy(go);
    };
    engine.Frames(1, 0.3);
    EXPECT_EQ(*calls, 1);
}

TEST_F(AnimatorTest, EventsReplacedWhilePlayingTakeEffectFromTheNextStep) {
    engine.Frames(1, 0.0);
    rec->onEvent = [&](const AnimationEvent& e) {
        if (e.functionName == "A") clips["idle"]->SetEvents({Ev("C", 0.4f)});
    };
    // The step in progress keeps the list it began with, so B still fires although A's handler has
    // replaced the events.
    engine.Frames(1, 0.3);
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"A@0.10", "B@0.20"}));
    // Runs from 0.3 s to 0.55 s and passes C from the new list.
    engine.Frames(1, 0.25);
    EXPECT_EQ(rec->seen.back(), "C@0.40");
}

TEST_F(AnimatorTest, UnhandledEventNamesAreIgnored) {
    clips["idle"]->SetEvents({Ev("Unknown", 0.1f), Ev("A", 0.2f)});
    engine.Frames(1, 0.0);
    // Two and a half cycles of 0.5 s: A falls at 0.2, 0.7 and 1.2 s, hence three records, and the
    // unhandled event before each one does not hold it back.
    animator->Update(1.25f);
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"A@0.20", "A@0.20", "A@0.20"}));
    EXPECT_FALSE(clips["idle"]->MarkUnhandledEventReported("Unknown"));  // already reported once
}

TEST_F(AnimatorTest, ClipsAreSharedBetweenAnimatorsOfOneController) {
    auto* other = GameObject::Create("other")->AddComponent<Animator>();
    other->set_runtimeAnimatorController(animator->runtimeAnimatorController());
    // Compares the shared pointers, so equal means the same clip objects and not merely similar
    // ones.
    EXPECT_EQ(other->runtimeAnimatorController()->animationClips(), animator->runtimeAnimatorController()->animationClips());
    EXPECT_EQ(animator->runtimeAnimatorController()->animationClips().size(), 3u);
}

TEST_F(AnimatorTest, DescriptionErrorsNameTheAssetAndWhatIsMissing) {
    // Each description has one mistake, paired with a part of the message it must cause.
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"layers": [{"states": [{"name": "A", "clip": "nope"}]}]})", "missing clip nope"},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]}]})", "missing state \"B\""},
        {R"({"layers": [{"defaultState": "X", "states": [{"name": "A"}]}]})", "missing state \"X\""},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "P"}]}]}]}]})",
         "missing parameter \"P\""},
        {R"({"layers": [{"states": [{"name": "A", "behaviours": ["NoSuchClass"]}]}]})", "unknown behaviour class NoSuchClass"},
        {R"({"parameters": [{"name": "P", "type": "colour"}], "layers": [{"states": [{"name": "A"}]}]})", "unknown type"},
        {R"({"layers": []})", "at least one layer"},
        {R"([1])", "not a JSON object"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Load(c.json, &error)) << c.json;
        // Every message must also name the asset, so that a bad file can be found from the log
        // alone.
        EXPECT_NE(error.find("Assets/Anim/test.controller"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// The events are written out of order on purpose: B at 0.5 comes before A at 0.25.
TEST(AnimationClipJson, ReadsEventsSortedAndRejectsEventsOutsideTheClip) {
    std::string error;
    auto c = AnimationClip::FromJson("Assets/Anim/open.anim", R"({"length": 1, "loop": true, "events": [
        {"time": 0.5, "functionName": "B", "intParameter": 4},
        {"time": 0.25, "functionName": "A", "stringParameter": "s", "floatParameter": 1.5}]})", &error);
    ASSERT_TRUE(c) << error;
    // The name is the file name without folder and extension.
    EXPECT_EQ(c->name, "open");
    EXPECT_TRUE(c->isLooping());
    ASSERT_EQ(c->events()->size(), 2u);
    EXPECT_EQ((*c->events())[0].functionName, "A");
    EXPECT_EQ((*c->events())[0].stringParameter, "s");
    EXPECT_EQ((*c->events())[1].intParameter, 4);
    // An event at 2 s lies beyond the end of a 1 s clip, so the whole clip is refused and the
    // error names the file.
    EXPECT_FALSE(AnimationClip::FromJson("Assets/Anim/bad.anim", R"({"length": 1, "events": [{"time": 2, "functionName": "X"}]})", &error));
    EXPECT_NE(error.find("Assets/Anim/bad.anim"), std::string::npos);
    EXPECT_FALSE(AnimationClip::FromJson("Assets/Anim/bad.anim", R"({"events": []})", &error));
    EXPECT_NE(error.find("\"length\" is missing"), std::string::npos) << error;
    // The resolver finds nothing, and a reference that cannot be resolved makes the load fail
    // instead of leaving the parameter null.
    EXPECT_FALSE(AnimationClip::FromJson("Assets/Anim/ref.anim",
                                         R"({"length": 1, "events": [{"time": 0, "functionName": "X", "objectReferenceParameter": "Assets/none.png"}]})",
                                         &error, [](const std::string&) { return nullptr; }));
    EXPECT_NE(error.find("missing asset Assets/none.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine

/*
 * Drives the frame loop with small components that record or count their callbacks, then compares
 * what happened with the expected result. Each test or table case works on its own TestEngine,
 * creates objects, advances by Frames or Run, and reads g_calls, a counter or the loop's time
 * totals. Recorders share g_calls, so a case clears it after setup to leave just the calls under
 * test. The pacing tests compare differences in totals, measured on virtual time.
 */
#include "platform/core/PlayerLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"

namespace engine {
namespace {

// One log for all Recorder instances, so calls from different components would interleave in true
// order. It is global, so it outlives the components and can still take their OnDestroy.
std::vector<std::string> g_calls;

class Recorder : public Behaviour {
public:
    void Awake() override { g_calls.push_back("Awake"); }
    void OnEnable() override { g_calls.push_back("OnEnable"); }
    void Start() override { g_calls.push_back("Start"); }
    void Update() override { g_calls.push_back("Update"); }
    void LateUpdate() override { g_calls.push_back("LateUpdate"); }
    void FixedUpdate() override { g_calls.push_back("FixedUpdate"); }
    // The flag is turned into two names so that pausing and resuming can be told apart in the log.
    void OnApplicationPause(bool p) override { g_calls.push_back(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { g_calls.push_back("Quit"); }
    void OnDisable() override { g_calls.push_back("OnDisable"); }
    void OnDestroy() override { g_calls.push_back("OnDestroy"); }
};

using Calls = std::vector<std::string>;

// Table of lifecycle cases: act does the setup and the step under test, and expected is the full
// content of g_calls afterwards, so an extra call fails a case just as a missing one does.
TEST(PlayerLoopTest, LifecycleOrder) {
    struct Case {
        const char* name;
        std::function<void(TestEngine&)> act;
        Calls expected;
    };
    std::vector<Case> cases = {
        {"add to active object runs Awake and OnEnable inside the add",
         [](TestEngine&) { GameObject::Create("a")->AddComponent<Recorder>(); },
         {"Awake", "OnEnable"}},
        {"first frame runs Start before Update, then LateUpdate",
         [](TestEngine& e) { GameObject::Create("a")->AddComponent<Recorder>(); g_calls.clear(); e.Frames(1, 0.001); },
         {"Start", "Update", "LateUpdate"}},
        {"fixed steps come before Update",
         [](TestEngine& e) {
             e.Frames(1);  // the first frame has no elapsed time
             GameObject::Create("a")->AddComponent<Recorder>();
             g_calls.clear();
             // The expected list has two fixed steps for 0.045 s, which holds for a step above
             // 0.015 s and up to 0.0225 s: two fit and a third does not.
             e.Frames(1, 0.045);
         },
         {"Start", "FixedUpdate", "FixedUpdate", "Update", "LateUpdate"}},
        {"add to inactive object defers Awake and OnEnable to activation",
         [](TestEngine&) {
             auto* go = GameObject::Create("a");
             // Deactivation has to come before the add, since adding to an active object runs
             // Awake and OnEnable at once.
             go->SetActive(false);
             go->AddComponent<Recorder>();
             // The marker splits the log: a callback run inside the add would land before it and
             // fail the comparison.
             g_calls.push_back("--");
             go->SetActive(true);
         },
         {"--", "Awake", "OnEnable"}},
        {"destroy is deferred to the end of the frame: the frame runs, then OnDisable and OnDestroy",
         [](TestEngine& e) {
             auto* go = GameObject::Create("a");
             go->AddComponent<Recorder>();
             // Gets Start out of the way before the log is cleared. At 0.001 s a frame is too
             // short for a fixed step, so FixedUpdate does not appear in the expected calls.
             e.Frames(1, 0.001);
             g_calls.clear();
             Object::Destroy(go);
             // Placed right after Destroy and expected first, so it proves that Destroy itself ran
             // no callback.
             g_calls.push_back("--");
             e.Frames(1, 0.001);
         },
         {"--", "Update", "LateUpdate", "OnDisable", "OnDestroy"}},
        {"disable and enable",
         [](TestEngine&) {
             auto* r = GameObject::Create("a")->AddComponent<Recorder>();
             g_calls.clear();
             // No frame runs in this case, so both callbacks must come from within set_enabled
             // itself.
             r->set_enabled(false);
             r->set_enabled(true);
         },
         {"OnDisable", "OnEnable"}},
        {"pause, resume and quit",
         [](TestEngine& e) {
             GameObject::Create("a")->AddComponent<Recorder>();
             e.Frames(1, 0.001);
             g_calls.clear();
             PlayerLoop::Get().SendPause(true);
             PlayerLoop::Get().SendPause(false);
             PlayerLoop::Get().SendQuit();
         },
         {"Pause", "Resume", "Quit"}},
        {"deactivating the parent disables the child's components",
         [](TestEngine&) {
             auto* p = GameObject::Create("p");
             // The Recorder sits on the child only, so its OnDisable shows that the parent's state
             // reaches down the hierarchy.
             GameObject::Create("c", p)->AddComponent<Recorder>();
             g_calls.clear();
             p->SetActive(false);
         },
         {"OnDisable"}},
    };
    for (auto& c : cases) {
        TestEngine e;
        // Cleared after the engine is built, so calls logged while the previous case was torn down
        // do not leak into this one.
        g_calls.clear();
        c.act(e);
        EXPECT_EQ(g_calls, c.expected) << c.name;
    }
}

class Thrower : public Behaviour {
public:
    void Update() override { throw std::runtime_error("boom"); }
};
class Counter : public Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Checks that an exception in one component's Update neither stops the other components nor ends
// the run, and that it reaches the log with its own text.
TEST(PlayerLoopTest, ThrowingCallbackIsLoggedAndFrameGoesOn) {
    TestEngine e;
    std::vector<std::string> errors;
    // The hook captures errors by reference, so it is removed before that vector goes out of
    // scope.
    int hook = Debug::AddHook([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Exception) errors.push_back(m);
    });
    // The thrower is created first because components run in creation order: an exception that
    // escaped would keep the counter at 0 instead of 3.
    GameObject::Create("t")->AddComponent<Thrower>();
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    e.Frames(3);
    Debug::RemoveHook(hook);
    EXPECT_EQ(c->updates, 3);
    // Asserted rather than expected, because errors[0] is read next and needs at least one entry.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "boom");
}

TEST(PlayerLoopTest, HandleReadsNullOnlyAfterTheDestroyPass) {
    TestEngine e;
    auto* go = GameObject::Create("a");
    Handle<GameObject> h(go);
    auto* c = go->AddComponent<Counter>();
    Handle<Counter> hc(c);
    Object::Destroy(go);
    // Destroy has only queued the object, so handles to it still read as live until the destroy
    // pass of the next frame.
    EXPECT_TRUE(h);
    e.Frames(1);
    EXPECT_FALSE(h);
    EXPECT_FALSE(hc);
    EXPECT_EQ(PlayerLoop::Get().BehaviourCount(), 0u);
}

TEST(PlayerLoopTest, ComponentAddedDuringUpdateStartsNextFrame) {
    TestEngine e;
    struct Spawner : Behaviour {
        Counter* spawned = nullptr;
        void Update() override {
            // The null check limits the spawner to one Counter, so the second frame does not
            // replace the one being observed.
            if (!spawned) spawned = gameObject()->AddComponent<Counter>();
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<Spawner>();
    e.Frames(1);
    ASSERT_NE(s->spawned, nullptr);
    // The add happened in the middle of the Update pass, and that pass must not pick up the new
    // component.
    EXPECT_EQ(s->spawned->updates, 0);
    e.Frames(1);
    EXPECT_EQ(s->spawned->updates, 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(PlayerLoopPacing, WaitsForTheNextFrameAreCountedApartFromTheFramesWork) {
    TestEngine e;
    // The target frame rate outlasts a single run, so it is saved here and put back at the end for
    // the tests that follow.
    const int fps = Application::targetFrameRate();
    Application::set_targetFrameRate(50);
    const double before = PlayerLoop::Get().pacingSeconds();
    PlayerLoop::Get().Run(10);
    // Frames take no virtual time, so all of each 20 ms frame is waiting.
    EXPECT_NEAR(PlayerLoop::Get().pacingSeconds() - before, 10 * 0.02, 1e-9);
    Application::set_targetFrameRate(-1);
    const double unpaced = PlayerLoop::Get().pacingSeconds();
    PlayerLoop::Get().Run(10);
    // Compared exactly, with no tolerance: without a target rate nothing at all may be added to
    // the total.
    EXPECT_EQ(PlayerLoop::Get().pacingSeconds(), unpaced);
    Application::set_targetFrameRate(fps);
}

TEST(PlayerLoopPacing, TimeInTheIdleHandlerIsWorkNotPacing) {
    TestEngine e;
    const int fps = Application::targetFrameRate();
    Application::set_targetFrameRate(50);
    // The handler needs Advance, which the virtual clock has. The cast gives null for another kind
    // of clock, and the assertion then ends the test before the pointer is used.
    auto* clock = dynamic_cast<VirtualClock*>(&Clock::Current());
    ASSERT_NE(clock, nullptr);
    // The handler works 5 ms of each 20 ms frame; the loop sleeps the other 15 ms.
    PlayerLoop::Get().SetIdleHandler([clock](double) { clock->Advance(0.005); });
    // The totals keep growing across runs, so the test compares differences from these starting
    // values.
    const double pacing = PlayerLoop::Get().pacingSeconds(), idle = PlayerLoop::Get().idleSeconds();
    PlayerLoop::Get().Run(10);
    EXPECT_NEAR(PlayerLoop::Get().idleSeconds() - idle, 10 * 0.005, 1e-9);
    EXPECT_NEAR(PlayerLoop::Get().pacingSeconds() - pacing, 10 * 0.015, 1e-9);
    // The handler holds a raw pointer to this test's clock, so it is removed before the engine
    // goes away.
    PlayerLoop::Get().SetIdleHandler({});
    Application::set_targetFrameRate(fps);
}

}  // namespace
}  // namespace engine

/*
 * Steps tweeners through virtual time and checks the value, the callbacks and whether the tween is
 * still alive. Most tests run x linearly from 0 to 10 in 1 s, so each frame of 0.25 s adds 2.5 and
 * the expected numbers follow from the frame count. The getter reads x and the setter writes it,
 * so a test that wants another start value must assign x before the tween starts. Callbacks add
 * their names to events in the order they fire.
 */
#include "platform/motion/Tweener.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/motion/TweenParams.h"
#include "platform/motion/TweenTestFixture.h"
#include "platform/motion/Tweens.h"
#include "platform/motion/VirtualTween.h"

namespace engine::tween {
namespace {

struct FloatTweenTest : TweenTest {
    float x = 0;
    std::vector<std::string> events;
    std::shared_ptr<Tweener> Make(float end, float duration) {
        auto t = Tweens::To([this] { return x; }, [this](float v) { x = v; }, end, duration);
        // Linear replaces the OutQuad default, which would make the expected values uneven from
        // frame to frame.
        t->SetEase(Ease::Linear)
            .OnStart([this] { events.push_back("start"); })
            .OnStepComplete([this] { events.push_back("step"); })
            .OnComplete([this] { events.push_back("complete"); })
            .OnKill([this] { events.push_back("kill"); });
        return t;
    }
};

TEST_F(FloatTweenTest, ValueFollowsVirtualTime) {
    auto t = Make(10, 1);
    EXPECT_EQ(x, 0);  // nothing before the next frame
    Quarter();
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    Quarter(2);
    EXPECT_FLOAT_EQ(x, 7.5f);
    EXPECT_FLOAT_EQ(t->Elapsed(), 0.75f);
    EXPECT_TRUE(t->IsPlaying());
    // 0.75 s have passed, so the first of these frames reaches the end and the second must change
    // nothing.
    Quarter(2);
    EXPECT_EQ(x, 10.0f);  // exactly the end value
    EXPECT_EQ(events, (std::vector<std::string>{"start", "step", "complete", "kill"}));
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(FloatTweenTest, DefaultEaseIsOutQuad) {
    Tweens::To([this] { return x; }, [this](float v) { x = v; }, 10, 1);
    Quarter(2);
    // OutQuad at half time is 1 - (1 - 0.5)² = 0.75, hence 7.5.
    EXPECT_FLOAT_EQ(x, 7.5f);
}

TEST_F(FloatTweenTest, StartValueIsReadWhenThePlayStartsAfterTheDelay) {
    auto t = Make(10, 1);
    t->SetDelay(0.5f);
    Quarter();
    EXPECT_TRUE(events.empty());
    x = 6;  // moved during the delay: the tween starts from here
    // This frame brings the time to 0.5 s, which the delay uses up entirely. The tween starts at
    // position 0, reads 6 as its start and leaves x there.
    Quarter();
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    EXPECT_FLOAT_EQ(x, 6.0f);
    Quarter(2);
    // Half of the way from 6 to 10. Elapsed is 0.5 although four frames have run, as it leaves out
    // the delay.
    EXPECT_FLOAT_EQ(x, 8.0f);
    EXPECT_FLOAT_EQ(t->Elapsed(), 0.5f);
}

struct LoopCase {
    LoopType type;
    int loops;
    int frames;  // of 0.25 s
    float expected;
};

TEST_F(FloatTweenTest, LoopTypes) {
    // Four frames make one loop. Eleven frames are 2.75 s, two whole loops and share 0.75: Restart
    // gives 7.5, Yoyo is on a forward loop and gives 7.5 too, Incremental gives 20 + 7.5 = 27.5.
    // Twenty frames outlast all the loops and show the final value, which is 0 for two Yoyo loops
    // because the second runs back.
    const LoopCase cases[] = {
        {LoopType::Restart, 3, 2, 5.0f},      {LoopType::Restart, 3, 5, 2.5f},      {LoopType::Restart, 3, 11, 7.5f},
        {LoopType::Restart, 3, 20, 10.0f},    {LoopType::Yoyo, 3, 5, 7.5f},         {LoopType::Yoyo, 3, 11, 7.5f},
        {LoopType::Yoyo, 3, 20, 10.0f},       {LoopType::Yoyo, 2, 20, 0.0f},        {LoopType::Incremental, 3, 5, 12.5f},
        {LoopType::Incremental, 3, 11, 27.5f}, {LoopType::Incremental, 3, 20, 30.0f},
    };
    for (const auto& c : cases) {
        // The tween of this case takes its start from x, so the result of the case before must not
        // remain.
        x = 0;
        events.clear();
        auto t = Make(10, 1);
        t->SetLoops(c.loops, c.type);
        Quarter(c.frames);
        EXPECT_FLOAT_EQ(x, c.expected) << "type " << static_cast<int>(c.type) << " loops " << c.loops << " frames "
                                       << c.frames;
        // Only cases that ran through all their loops can have every step and the one complete.
        if (c.frames >= c.loops * 4) {
            EXPECT_EQ(std::count(events.begin(), events.end(), "step"), c.loops);
            EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
        }
        // A case that stopped early leaves a live tween, which would go on writing x during the
        // next case.
        t->Kill();
    }
}

TEST_F(FloatTweenTest, EndlessLoopsNeverComplete) {
    auto t = Make(10, 0.5f);
    t->SetLoops(-1, LoopType::Yoyo);
    // 41 frames are 10.25 s: 20 loops of 0.5 s and half of the next. Loop 20 is even and runs
    // forward, so x is 5.
    Quarter(41);
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_EQ(t->CompletedLoops(), 20);
    t->Complete();  // ignored for endless loops
    EXPECT_TRUE(t->IsActive());
    EXPECT_TRUE(std::isinf(t->Duration()));
}

TEST_F(FloatTweenTest, PausePlayCompleteKillRestart) {
    auto t = Make(10, 1);
    // With auto-kill on, Complete would end the tween's life and the Restart below would do
    // nothing.
    t->SetAutoKill(false);
    Quarter();
    t->Pause();
    Quarter(2);
    EXPECT_FLOAT_EQ(x, 2.5f);
    // PlayAll counts the tweens it resumed, here the paused one.
    EXPECT_EQ(Tweens::PlayAll(), 1);
    Quarter();
    EXPECT_FLOAT_EQ(x, 5.0f);
    t->Complete();
    EXPECT_EQ(x, 10.0f);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_TRUE(t->IsActive());  // auto-kill off
    t->Restart();
    EXPECT_EQ(x, 0.0f);
    Quarter();
    EXPECT_FLOAT_EQ(x, 2.5f);
    t->Kill(true);  // to the end, then killed
    EXPECT_EQ(x, 10.0f);
    EXPECT_FALSE(t->IsActive());
    // Restart does not fire start again, while Complete and Kill(true) each reach the end and fire
    // complete, hence 1 and 2.
    EXPECT_EQ(std::count(events.begin(), events.end(), "start"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 2);
    EXPECT_EQ(events.back(), "kill");
    // Everything on a dead tween is a no-op.
    t->Play();
    t->Restart();
    Quarter();
    EXPECT_EQ(x, 10.0f);
}

TEST_F(FloatTweenTest, TimeScaleAndIndependentUpdate) {
    float y = 0;
    auto scaled = Make(10, 1);
    auto independent = Tweens::To([&] { return y; }, [&](float v) { y = v; }, 10, 1);
    independent->SetEase(Ease::Linear).SetUpdate(true);
    Time::set_timeScale(0.5f);
    // Two frames are 0.5 s of real time but 0.25 s at time scale 0.5. The scaled tween gets to
    // 2.5, the independent one to 5.
    Quarter(2);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_FLOAT_EQ(y, 5.0f);
    // The factors multiply: 0.25 s × 0.5 × 2 is 0.25 s of tween time, which adds 2.5.
    scaled->timeScale = 2;  // the tween's own factor on top
    Quarter();
    EXPECT_FLOAT_EQ(x, 5.0f);
}

TEST_F(FloatTweenTest, TweenMadeDuringAFrameWaitsForTheNext) {
    struct Maker : Behaviour {
        std::function<void()> onUpdate;
        void Update() override {
            // exchange empties onUpdate before the call, so the tween is made in one frame only.
            if (onUpdate) std::exchange(onUpdate, nullptr)();
        }
    };
    auto* m = GameObject::Create("maker")->AddComponent<Maker>();
    std::shared_ptr<Tweener> t;
    m->onUpdate = [&] { t = Make(10, 1); };
    Quarter();
    EXPECT_EQ(x, 0.0f);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->Elapsed() > 0);
    // The frame that made the tween gave it no time; this one is its first and moves it by a full
    // 2.5.
    Quarter();
    EXPECT_FLOAT_EQ(x, 2.5f);
}

// Where in the frame each update type has moved its value.
TEST_F(FloatTweenTest, UpdatePhases) {
    // Copies the values at two points of the frame, which shows the order of the tween steps and
    // the behaviour callbacks.
    struct Probe : Behaviour {
        const float* normal = nullptr;
        const float* late = nullptr;
        // The tweens stay within 0 to 10, so a remaining -1 would mean that the callback never
        // ran.
        float normalInUpdate = -1, normalInLate = -1, lateInLate = -1;
        void Update() override { normalInUpdate = *normal; }
        void LateUpdate() override {
            normalInLate = *normal;
            lateInLate = *late;
        }
    };
    float normal = 0, late = 0, fixed = 0;
    Tweens::To([&] { return normal; }, [&](float v) { normal = v; }, 10, 1)->SetEase(Ease::Linear);
    Tweens::To([&] { return late; }, [&](float v) { late = v; }, 10, 1)->SetEase(Ease::Linear).SetUpdate(UpdateType::Late);
    Tweens::To([&] { return fixed; }, [&](float v) { fixed = v; }, 10, 1)
        ->SetEase(Ease::Linear)
        .SetUpdate(UpdateType::Fixed);
    auto* p = GameObject::Create("probe")->AddComponent<Probe>();
    p->normal = &normal;
    p->late = &late;
    Time::set_fixedDeltaTime(0.125f);
    Quarter();
    EXPECT_EQ(p->normalInUpdate, 0.0f);   // not yet during the per-frame callbacks
    EXPECT_FLOAT_EQ(p->normalInLate, 2.5f);
    EXPECT_EQ(p->lateInLate, 0.0f);       // late tweens move after the late callbacks
    EXPECT_FLOAT_EQ(late, 2.5f);
    EXPECT_FLOAT_EQ(fixed, 2.5f);         // two fixed steps of 0.125 s
    Time::set_fixedDeltaTime(0.0625f);
    Quarter();
    EXPECT_FLOAT_EQ(fixed, 5.0f);         // four more of 0.0625 s
}

TEST_F(FloatTweenTest, KillFromInsideItsOwnSetterAndCallbacks) {
    // Declared before the tween is made because the setter captures it by reference and kills
    // through it.
    std::shared_ptr<Tweener> t;
    t = Tweens::To([this] { return x; },
                   [&](float v) {
                       x = v;
                       if (v >= 5) t->Kill();  // the setter's own capture must survive this call
                   },
                   10, 1);
    t->SetEase(Ease::Linear).OnKill([this] { events.push_back("kill"); });
    // The second frame writes 5 and kills the tween; the third proves that no further write
    // follows.
    Quarter(3);
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(events, (std::vector<std::string>{"kill"}));

    auto u = Make(10, 1);
    // The callback replaces itself and then kills its tween while it is still running, so the
    // update has to cope with both.
    u->OnUpdate([&] { u->OnUpdate(nullptr); u->Kill(); });
    Quarter();
    EXPECT_FALSE(u->IsActive());
}

TEST_F(FloatTweenTest, FailingSetterKillsOnlyItsTweenAndIsLogged) {
    std::vector<std::string> errors;
    const int hook = Debug::AddHook([&](const std::string& m, const std::string&, LogType type) {
        if (type == LogType::Exception || type == LogType::Error) errors.push_back(m);
    });
    auto bad = Tweens::To([] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1, 1);
    auto good = Make(10, 1);
    Quarter();
    // Removed before the checks, since ASSERT_EQ can leave the test early and the hook refers to
    // the local errors.
    Debug::RemoveHook(hook);
    EXPECT_FALSE(bad->IsActive());
    // An exception in one setter must not cost the other tween its step in the same frame.
    EXPECT_TRUE(good->IsActive());
    EXPECT_FLOAT_EQ(x, 2.5f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("setter broke"), std::string::npos);
}

TEST_F(FloatTweenTest, KilledWhenItsTargetIsDestroyed) {
    GameObject* go = GameObject::Create("target");
    auto t = Make(10, 1);
    t->SetTarget(go);
    Quarter();
    EXPECT_EQ(t->target(), go);
    Object::Destroy(go);  // deferred to the end of the next frame
    // The target goes at the end of the first frame, so the second is the first whole frame
    // without it.
    Quarter(2);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(events.back(), "kill");
    EXPECT_EQ(t->target(), nullptr);
}

TEST_F(FloatTweenTest, KillByTargetAndId) {
    GameObject* a = GameObject::Create("a");
    auto t1 = Make(10, 1);
    t1->SetTarget(a);
    auto t2 = Make(10, 1);
    t2->SetId("coins");
    auto t3 = Make(10, 1);
    // Each call ends just the tween that matches; t3 has neither target nor id and survives all
    // three.
    EXPECT_EQ(Tweens::Kill(a), 1);
    EXPECT_EQ(Tweens::Kill("coins"), 1);
    EXPECT_EQ(Tweens::Kill("nothing"), 0);
    EXPECT_FALSE(t1->IsActive());
    EXPECT_FALSE(t2->IsActive());
    EXPECT_TRUE(t3->IsActive());
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1);
    EXPECT_EQ(Tweens::PauseAll(), 1);
    EXPECT_FALSE(t3->IsPlaying());
}

TEST_F(FloatTweenTest, FromStartsAtTheGivenValue) {
    x = 4;
    auto t = Make(10, 1);
    // From takes the current 4 as the end and writes 10 without waiting for a frame. Halfway x is
    // 10 + (4 - 10) × 0.5 = 7.
    t->From();
    EXPECT_EQ(x, 10.0f);  // at once
    Quarter(2);
    EXPECT_FLOAT_EQ(x, 7.0f);
    Quarter(2);
    EXPECT_EQ(x, 4.0f);
}

TEST_F(FloatTweenTest, CurveAndFunctionEases) {
    // A curve over 0..2 seconds of key time: progress is spread over its key range.
    auto t = Make(10, 1);
    // Half of the tween's time falls on key time 1 of 2, where the curve is at 0.5.
    t->SetEase(AnimationCurve::Linear(0, 0, 2, 1));
    Quarter(2);
    EXPECT_NEAR(x, 5.0f, 1e-5);
    // Ends the first tween so that only u writes x from here on.
    t->Kill();
    x = 0;
    auto u = Make(10, 1);
    // Two samples a second: at 0.75 s the value is still that of 0.5 s, so x is 5 and not 7.5.
    u->SetEase(EaseFactory::StopMotion(2, Ease::Linear));
    Quarter(3);
    EXPECT_FLOAT_EQ(x, 5.0f);  // held at the 0.5 s sample
}

TEST_F(FloatTweenTest, ParamsCopyOnlyWhatTheySet) {
    TweenParams p;
    p.SetLoops(2, LoopType::Yoyo).SetId("p").OnComplete([this] { events.push_back("params-complete"); });
    auto t = Make(10, 1);
    t->SetDelay(0.25f).SetAs(p);
    EXPECT_EQ(t->Loops(), 2);
    EXPECT_EQ(t->loopType(), LoopType::Yoyo);
    EXPECT_EQ(t->id(), "p");
    EXPECT_FLOAT_EQ(t->Delay(), 0.25f);  // not set in params: kept
    EXPECT_EQ(t->easeType(), Ease::Linear);
    // Nine frames are 2.25 s: the 0.25 s delay and two loops of 1 s, the second of which brings x
    // back to 0.
    Quarter(9);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(events.back(), "kill");
    // Searched for, not read from the back, because kill comes after complete.
    EXPECT_NE(std::find(events.begin(), events.end(), "params-complete"), events.end());
    auto u = Make(10, 1);
    // Cleared parameters set nothing, so u keeps the single loop it was made with.
    u->SetAs(p.Clear());
    EXPECT_EQ(u->Loops(), 1);
    EXPECT_EQ(u->id(), "");
}

TEST_F(FloatTweenTest, AutoPlayOffWaitsForPlay) {
    // The default is taken when a tween is made, so it has to change before Make. This setting
    // leaves a lone tweener waiting for Play.
    Tweens::defaultAutoPlay = AutoPlay::AutoPlaySequences;
    auto t = Make(10, 1);
    Quarter(2);
    EXPECT_EQ(x, 0.0f);
    t->Play();
    Quarter();
    EXPECT_FLOAT_EQ(x, 2.5f);
}

TEST_F(TweenTest, VirtualFloatAndVectorTweens) {
    std::vector<float> seen;
    VirtualTween::Float(1, 3, 0.5f, [&](float v) { seen.push_back(v); })->SetEase(Ease::Linear);
    Vector3 v{0, 0, 0};
    Tweens::To([&] { return v; }, [&](Vector3 n) { v = n; }, Vector3(4, -8, 2), 1)->SetEase(Ease::Linear);
    Quarter(2);
    // The first frame is half of 0.5 s and gives 2, the second gives 3. The start value 1 is not
    // reported.
    EXPECT_EQ(seen, (std::vector<float>{2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(v.x, 2);
    EXPECT_FLOAT_EQ(v.y, -4);
    EXPECT_FLOAT_EQ(v.z, 1);
}

TEST_F(TweenTest, ZeroDurationCompletesAtOnce) {
    float x = 0;
    int completes = 0;
    Tweens::To([&] { return x; }, [&](float v) { x = v; }, 3, 0)->OnComplete([&] { ++completes; });
    // Even a tween without duration needs a frame to run; in it the value lands on the end,
    // complete fires once and the tween dies.
    Quarter();
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

}  // namespace
}  // namespace engine::tween

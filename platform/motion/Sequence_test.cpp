/*
 * Plays sequences in quarter-second steps and checks values, callback order and lifetime. The
 * tweens write to two floats of the fixture and log their start, completion and kill, so one list
 * shows how the events of several tweens interleave. Linear easing keeps the expected values
 * simple fractions of the way.
 */
#include "platform/motion/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/motion/TweenTestFixture.h"
#include "platform/motion/Tweens.h"

namespace engine::tween {
namespace {

struct SequenceTest : TweenTest {
    float x = 0, y = 0;
    std::vector<std::string> log;
    // The tween holds v by reference, so v must outlive it; the fixture's x and y do. The setters
    // return a reference, which is why t is returned rather than the chain.
    std::shared_ptr<Tweener> On(float& v, float end, float duration, std::string name) {
        auto t = Tweens::To([&v] { return v; }, [&v](float n) { v = n; }, end, duration);
        t->SetEase(Ease::Linear)
            .OnStart([this, name] { log.push_back(name + " start"); })
            .OnComplete([this, name] { log.push_back(name + " done"); })
            .OnKill([this, name] { log.push_back(name + " kill"); });
        return t;
    }
    TweenCallback Mark(std::string name) {
        return [this, name] { log.push_back(name); };
    }
};

// The sequence lasts 2.5 because e lies inside the time already covered. The kills at the end
// follow start times, not the order of adding: e at 0.25 comes before d at 1.5.
TEST_F(SequenceTest, PlacesItemsAndPlaysThemInOrder) {
    auto s = Tweens::Sequence();
    s->Append(On(x, 10, 1, "a"))      // 0..1
        .Join(On(y, 4, 0.5f, "b"))    // 0..0.5, with a
        .AppendCallback(Mark("c1"))   // at 1
        .AppendInterval(0.5f)         // 1..1.5
        .Append(On(x, 0, 1, "d"))     // 1.5..2.5, starts from a's end
        .Insert(0.25f, On(y, 8, 0.25f, "e"))
        .OnComplete(Mark("seq done"));
    EXPECT_FLOAT_EQ(s->Duration(), 2.5f);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1);  // the nested tweens are the sequence's
    Quarter();
    // At 0.25, a is a quarter of the way to 10 and b is halfway to 4. e begins at this very moment
    // and reads y after b has written 2.
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    Quarter();
    // b done at 0.5; e (0.25..0.5) started from b's value at 0.25 and ended at 8.
    EXPECT_FLOAT_EQ(y, 8.0f);
    Quarter(2);
    EXPECT_EQ(x, 10.0f);
    Quarter(2);
    EXPECT_EQ(x, 10.0f);  // interval
    Quarter(2);
    EXPECT_FLOAT_EQ(x, 5.0f);
    Quarter(2);
    EXPECT_EQ(x, 0.0f);
    // The sequence's own completion comes before its tweens' kills, since the automatic kill
    // follows the completion callback.
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "b start", "e start", "b done", "e done", "a done", "c1",
                                             "d start", "d done", "seq done", "a kill", "b kill", "e kill", "d kill"}));
    EXPECT_FALSE(s->IsActive());
}

// Both callbacks fire once per loop, including the one at time 0. "a start" appears once because a
// tween reports its start a single time, while its completion is reported again after each rewind.
TEST_F(SequenceTest, RestartLoopsRewindAndReplay) {
    auto s = Tweens::Sequence();
    s->AppendCallback(Mark("begin")).Append(On(x, 10, 1, "a")).AppendCallback(Mark("end")).SetLoops(2);
    Quarter(2);
    EXPECT_FLOAT_EQ(x, 5.0f);
    Quarter(3);  // 1.25: second loop
    EXPECT_FLOAT_EQ(x, 2.5f);
    Quarter(3);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "a start", "a done", "end", "begin", "a done", "end", "a kill"}));
}

// Each pass lasts 2 seconds. Elapsed time 2.5 is 0.5 into the second pass, so the timeline stands
// at 2 - 0.5 = 1.5 and b is at half.
TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwards) {
    auto s = Tweens::Sequence();
    s->Append(On(x, 10, 1, "a")).Append(On(y, 10, 1, "b")).SetLoops(2, LoopType::Yoyo);
    Quarter(6);  // 1.5
    EXPECT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(y, 5.0f);
    Quarter(4);  // 2.5: back at 1.5
    EXPECT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(y, 5.0f);
    Quarter(4);  // 3.5: back at 0.5
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_EQ(y, 0.0f);
    Quarter(2);
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(s->IsActive());
}

// The length is 0.5 of delay plus one loop of 1 second. At time 1.0 the tween is 0.5 into its
// loop, hence x is 5.
TEST_F(SequenceTest, NestedDelayIsPartOfThePlaceAndEndlessLoopsCountOnce) {
    auto a = On(x, 10, 1, "a");
    a->SetDelay(0.5f).SetLoops(-1);
    auto s = Tweens::Sequence();
    s->Append(a).AppendCallback(Mark("after"));
    EXPECT_FLOAT_EQ(s->Duration(), 1.5f);
    Quarter(2);
    EXPECT_EQ(x, 0.0f);
    Quarter(2);
    EXPECT_FLOAT_EQ(x, 5.0f);
    Quarter(2);
    EXPECT_EQ(log.back(), "a kill");
    EXPECT_NE(std::find(log.begin(), log.end(), "after"), log.end());
}

// Three refusals leave the duration at 0: a started tween, one held by another sequence, and the
// sequence itself. The first interval is accepted because s has not been advanced yet.
TEST_F(SequenceTest, RefusesStartedTweensAndChangesAfterStart) {
    auto started = On(x, 10, 1, "started");
    Quarter();
    auto s = Tweens::Sequence();
    s->Append(started);
    EXPECT_FALSE(started->isSequenced());
    EXPECT_EQ(s->Duration(), 0.0f);
    auto other = Tweens::Sequence();
    auto nested = On(y, 1, 1, "n");
    other->Append(nested);
    s->Append(nested);  // already in a sequence
    s->Append(s);       // itself
    EXPECT_EQ(s->Duration(), 0.0f);
    s->AppendInterval(1);
    Quarter();
    s->AppendInterval(1);  // started: refused
    EXPECT_FLOAT_EQ(s->Duration(), 1.0f);
    nested->Kill();  // nested tweens die only with their sequence
    EXPECT_TRUE(nested->IsActive());
}

// b never started, yet its kill callback still runs. Afterwards x keeps the value it had at the
// kill.
TEST_F(SequenceTest, KillingTheSequenceKillsItsTweens) {
    auto s = Tweens::Sequence();
    auto a = On(x, 10, 1, "a");
    auto b = On(y, 10, 1, "b");
    s->Append(a).Append(b);
    Quarter();
    s->Kill();
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(b->IsActive());
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "a kill", "b kill"}));
    Quarter(8);
    EXPECT_FLOAT_EQ(x, 2.5f);
}

// The target decides only whether a lives; its values go to x. Once the target is gone, a is
// killed before it can move x past 2.5, while b goes on.
TEST_F(SequenceTest, NestedTweenOfADestroyedTargetIsDroppedAndTheRestPlays) {
    GameObject* go = GameObject::Create("gone");
    auto a = On(x, 10, 1, "a");
    a->SetTarget(go);
    auto s = Tweens::Sequence();
    s->Append(a).Join(On(y, 10, 1, "b"));
    Quarter();
    Object::DestroyImmediate(go);
    Quarter();
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_FLOAT_EQ(y, 5.0f);
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(s->IsActive());
}

// The callback sits between a and b in the list, so a has already moved to 5 when the kill stops
// the walk. b is still appended at 1, the end of the sequence, not at the callback's time.
TEST_F(SequenceTest, CallbackMayKillTheSequence) {
    auto s = Tweens::Sequence();
    s->Append(On(x, 10, 1, "a")).InsertCallback(0.5f, [&] { s->Kill(); }).Append(On(y, 10, 1, "b"));
    Quarter(4);
    EXPECT_FALSE(s->IsActive());
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_EQ(y, 0.0f);
}

}  // namespace
}  // namespace engine::tween

/*
 * Runs a legacy Animation through real engine frames and checks which events fire and when
 * playback ends, using a component that records the function names it receives.
 */
#include "platform/motion/Animation.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/motion/AnimationEventReceiver.h"
#include "platform/motion/AnimationTestSupport.h"

namespace engine {
namespace {

struct Names : Behaviour, AnimationEventReceiver {
    std::vector<std::string> seen;
    bool OnAnimationEvent(const AnimationEvent& e) override {
        seen.push_back(e.functionName);
        // Claims every event as handled, so no warning about a missing receiver is logged.
        return true;
    }
};

TEST(LegacyAnimation, PlaysTheDefaultClipAutomaticallyStopsAtTheEndAndPlaysByName) {
    TestEngine engine;
    auto once = std::make_shared<AnimationClip>("pop", 0.5f, false);
    once->SetEvents({Ev("Start", 0.0f), Ev("End", 0.5f)});
    auto loop = std::make_shared<AnimationClip>("spin", 0.25f, true);
    loop->SetEvents({Ev("Tick", 0.1f)});
    auto* go = GameObject::Create("legacy");
    // Inactive while it is put together, so that enabling finds the default clip already set and
    // plays it.
    go->SetActive(false);
    auto* names = go->AddComponent<Names>();
    auto* anim = go->AddComponent<Animation>();
    anim->clip = once;
    anim->AddClip(loop, "spin");
    go->SetActive(true);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_TRUE(anim->IsPlaying("pop"));
    engine.Frames(1, 0.0);  // the first frame has no elapsed time
    // The time goes 0 to 0.3, then to 0.6 capped at 0.5, which fires End and stops the clip. Start
    // fired in the frame before.
    engine.Frames(2, 0.3);
    EXPECT_EQ(names->seen, (std::vector<std::string>{"Start", "End"}));
    EXPECT_FALSE(anim->isPlaying());

    EXPECT_TRUE(anim->Play("spin"));
    engine.Frames(2, 0.25);  // passes 0.1 and 0.35 of a 0.25 s loop
    EXPECT_EQ(names->seen.size(), 4u);
    EXPECT_TRUE(anim->IsPlaying("spin"));
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->Play("missing"));
    // "pop" was never added; it is found as the default clip's own name.
    EXPECT_EQ(anim->GetClip("pop"), once);
}

}  // namespace
}  // namespace engine

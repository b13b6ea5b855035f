#pragma once
#include <gtest/gtest.h>

#include "platform/core/TestEngine.h"
#include "platform/core/Time.h"
#include "platform/motion/Tweens.h"

namespace engine::tween {

// A fresh engine on virtual time with no tweens left from earlier tests and the
// library defaults restored. Its first frame (which has no elapsed time) has run.
struct TweenTest : ::testing::Test {
    TestEngine engine;
    TweenTest() {
        Tweens::KillAll();
        Tweens::defaultAutoPlay = AutoPlay::All;
        Tweens::defaultEaseType = Ease::OutQuad;
        Tweens::defaultAutoKill = true;
        Tweens::defaultLoopType = LoopType::Restart;
        Tweens::logBehaviour = LogBehaviour::Default;
        engine.Frames(1);
    }
    // Before the test's members go: kill callbacks may still write to them.
    void TearDown() override { Tweens::KillAll(); }
    // Frames of 0.25 s: binary-exact, so elapsed times add up exactly.
    void Quarter(int frames = 1) { engine.Frames(frames, 0.25); }
};

}  // namespace engine::tween

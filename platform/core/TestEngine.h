#pragma once
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"

namespace engine {

// Test fixture helper: a fresh engine on a virtual clock.
struct TestEngine {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    TestEngine() {
        PlayerLoop::Get().ResetForTests();
        Clock::SetCurrent(clock);
    }
    ~TestEngine() {
        PlayerLoop::Get().ResetForTests();
        Clock::SetCurrent(nullptr);
    }
    // Runs n frames of dt seconds each.
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) PlayerLoop::Get().StepFrame(dt);
    }
};

}  // namespace engine

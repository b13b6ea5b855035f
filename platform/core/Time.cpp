/*
 * Holds the current clock and turns its readings into frame times: BeginFrame derives the scaled
 * and unscaled values from the time since the previous frame.
 */
#include "platform/core/Time.h"

#include "platform/core/Clock.h"

namespace engine {

namespace {
std::shared_ptr<Clock>& ClockSlot() {
    static std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
    return clock;
}
}  // namespace

Clock& Clock::Current() { return *ClockSlot(); }
void Clock::SetCurrent(std::shared_ptr<Clock> clock) { ClockSlot() = clock ? std::move(clock) : std::make_shared<SteadyClock>(); }

double Time::realtimeSinceStartup() { return Clock::Current().Now() - startReal_; }

void Time::BeginFrame(double realNow, double startReal) {
    startReal_ = startReal;
    // A negative lastReal_ means no frame has run since the reset, so the first delta is 0.
    double dt = lastReal_ < 0 ? 0.0 : realNow - lastReal_;
    if (dt < 0) dt = 0;
    // A long stall (debugger, suspended process) must not look like one huge frame.
    const double maxDelta = 1.0 / 3.0;
    lastReal_ = realNow;
    unscaledDeltaTime_ = static_cast<float>(dt);
    unscaledTime_ += dt;
    // With a 2 s stall and scale 0.5, game time advances by 1/3 * 0.5, about 0.167 s, while
    // unscaled time gets the full 2 s.
    double scaled = (dt > maxDelta ? maxDelta : dt) * timeScale_;
    deltaTime_ = static_cast<float>(scaled);
    time_ += scaled;
    ++frameCount_;
}

void Time::Reset() {
    time_ = unscaledTime_ = 0;
    levelLoadTime_ = 0;
    deltaTime_ = unscaledDeltaTime_ = 0;
    frameCount_ = 0;
    timeScale_ = 1.0f;
    fixedDeltaTime_ = 0.02f;
    lastReal_ = -1;
}

}  // namespace engine

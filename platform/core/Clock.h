#pragma once
#include <chrono>
#include <memory>
#include <thread>

namespace engine {

// Source of real time for the player loop: virtual in tests, the steady clock in the executable.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary origin, monotonic.
    virtual double Now() const = 0;
    // Waits until Now() >= t (a virtual clock just jumps).
    virtual void SleepUntil(double t) = 0;

    // The clock the engine reads; the steady clock unless replaced.
    static Clock& Current();
    static void SetCurrent(std::shared_ptr<Clock> clock);
};

class SteadyClock : public Clock {
public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void SleepUntil(double t) override {
        double d = t - Now();
        if (d > 0) std::this_thread::sleep_for(std::chrono::duration<double>(d));
    }
};

// Time that moves only when told to.
class VirtualClock : public Clock {
public:
    double Now() const override { return now_; }
    void SleepUntil(double t) override { if (t > now_) now_ = t; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 1000.0;
};

}  // namespace engine

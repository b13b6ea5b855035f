/*
 * Keeps a stopwatch as the sum of finished runs plus the current one, measured on the engine
 * clock. Apart from Init and Start, the members reach it through Watch, which throws until Init
 * has run.
 */
#include "host/util/TimerUtil.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Debug.h"

namespace Extensions {

double TimerUtil::Stopwatch::Elapsed() const {
    return elapsed + (running ? engine::Clock::Current().Now() - startedAt : 0.0);
}

TimerUtil::Stopwatch& TimerUtil::Watch() {
    if (!hasWatch_) throw std::logic_error("TimerUtil: Init has not been called");
    return stopwatch_;
}

const TimerUtil::Stopwatch& TimerUtil::Watch() const { return const_cast<TimerUtil*>(this)->Watch(); }

void TimerUtil::Start() { s_Instance = this; }

void TimerUtil::Init() {
    hasWatch_ = true;
    stopwatch_ = Stopwatch{};
}

void TimerUtil::ResetWatch() { Watch() = Stopwatch{}; }

void TimerUtil::StartWatch() {
    Stopwatch& w = Watch();
    // A second start must not move startedAt, or the time since the first would be lost.
    if (w.running) return;
    w.running = true;
    w.startedAt = engine::Clock::Current().Now();
}

void TimerUtil::StopWatch() {
    Stopwatch& w = Watch();
    if (!w.running) return;
    // Computed while running is still true, since Elapsed leaves out the current run otherwise.
    // With 2 s gathered, a start at 10 and now 13, this stores 5.
    w.elapsed = w.Elapsed();
    w.running = false;
}

float TimerUtil::GetElapsedMilliseconds() const {
    // Rounded down in double before narrowing, so 12.5 ms reads as 12.
    return static_cast<float>(std::floor(Watch().Elapsed() * 1000.0));
}

void TimerUtil::LogWarning(std::string_view item) const {
    const float ms = GetElapsedMilliseconds();
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, ms);
    std::string line(item);
    line += " 耗时：";
    line.append(buf, r.ptr);
    line += "ms";
    engine::Debug::LogWarning(line, this);
}

}  // namespace Extensions

#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// A length of time in 100-nanosecond ticks (what schedulers take for delays).
//   TimeSpan::FromSeconds(90.7).WholeSeconds() == 90
struct TimeSpan {
    int64_t ticks = 0;

    static constexpr int64_t TicksPerSecond = 10'000'000;
    // Out-of-range or non-finite lengths saturate.
    static TimeSpan FromSeconds(double s) { return {Saturate(s * TicksPerSecond)}; }
    static TimeSpan FromMilliseconds(double ms) { return {Saturate(ms * (TicksPerSecond / 1000))}; }
    static TimeSpan FromMinutes(double m) { return FromSeconds(m * 60.0); }
    static TimeSpan FromHours(double h) { return FromSeconds(h * 3600.0); }
    static TimeSpan FromDays(double d) { return FromSeconds(d * 86400.0); }
    double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    // Whole seconds, the fraction dropped (towards zero).
    int64_t WholeSeconds() const { return ticks / TicksPerSecond; }
    bool operator==(const TimeSpan&) const = default;

private:
    static int64_t Saturate(double t) {
        if (std::isnan(t)) return 0;
        if (t >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
        if (t <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(std::llround(t));
    }
};

}  // namespace engine

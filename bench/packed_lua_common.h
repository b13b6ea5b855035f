#pragma once
#include <time.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace packed_lua_bench {

// Wall-clock and CPU seconds of some work. CPU time shows the work's own cost
// when other processes share the machine.
struct Cost {
    double wall = 0;
    double cpu = 0;
    Cost& operator+=(const Cost& o) {
        wall += o.wall;
        cpu += o.cpu;
        return *this;
    }
};

// build/bench-data/packed_lua, created on first use.
std::filesystem::path DataDir();
// Runs argv (searched on PATH) with stdout to /dev/null and adds the child's wall
// and CPU (user + system) time to cost; true when it exits with 0.
bool RunQuiet(const std::vector<std::string>& argv, Cost& cost);

inline double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Adds the wall-clock and this thread's CPU time of fn to cost.
template <class F>
void Measure(Cost& cost, F&& fn) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuSeconds();
    fn();
    cost.cpu += ThreadCpuSeconds() - cpu;
    cost.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace packed_lua_bench

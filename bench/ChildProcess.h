#pragma once
// Runs a peer's command line for a benchmark and measures it.
#include <string>
#include <vector>

namespace benchpeer {

// What a finished child cost: wall-clock seconds, CPU seconds (user + system) and
// peak resident memory in bytes.
struct ChildCost {
    bool ok = false;  // started and exited with status 0
    double wall = 0;
    double cpu = 0;
    double peakRss = 0;
};

// Runs argv (argv[0] searched on PATH) with stdout and stderr to /dev/null and waits.
ChildCost RunChild(const std::vector<std::string>& argv);

}  // namespace benchpeer

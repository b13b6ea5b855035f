#pragma once
// Runs a peer's command line for a benchmark and measures it.
#include <string>
#include <vector>

namespace benchpeer {

// What a finished child cost: wall-clock seconds and CPU seconds (user + system).
struct ChildCost {
    bool ok = false;  // started and exited with status 0
    double wall = 0;
    double cpu = 0;
};

// Runs argv (argv[0] searched on PATH) and waits; its stdout and stderr go to
// /dev/null, or into out when it is given.
ChildCost RunChild(const std::vector<std::string>& argv, std::string* out = nullptr);

// The peak resident bytes of argv run to completion, or a negative value when it
// fails. Measured through /usr/bin/time, whose fork leaves no trace of this
// (larger) process in the child's peak as a spawn from here would.
double PeakResidentBytes(const std::vector<std::string>& argv);

}  // namespace benchpeer

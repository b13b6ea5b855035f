#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace contentserver {

enum class FaultKind {
    Delay,        // wait `ms` before answering
    Status,       // answer `status` instead of the content
    Cut,          // close the connection after `bytes` body bytes
    IgnoreRange,  // serve the whole body with 200 despite "Range"
    Stall,        // after `bytes` body bytes send nothing for `ms`, then close
    Garbage,      // replace the body with other bytes of the same length
};

// One injected fault for a path (exact, or a prefix when it ends in '*').
struct Fault {
    std::string path;
    FaultKind kind = FaultKind::Delay;
    int64_t ms = 0;
    int status = 0;
    uint64_t bytes = 0;
    int64_t count = -1;  // requests left to affect; -1: every request
};

// What the faults do to one request, merged from every matching fault.
struct FaultPlan {
    int64_t delayMs = 0;
    int status = 0;                   // 0: none
    bool cut = false;
    uint64_t cutAfter = 0;
    bool ignoreRange = false;
    bool stall = false;
    uint64_t stallAfter = 0;
    int64_t stallMs = 0;
    bool garbage = false;
    bool bodyFaults() const { return cut || stall || garbage; }
};

// The faults set by tests at run time. Thread-safe.
class FaultTable {
public:
    // Parses one fault object or an array of them (the admin route's body) and adds
    // them. Returns false with a message in error when the text is not valid.
    bool AddJson(const std::string& json, std::string* error);
    void Add(Fault fault);
    void Clear();
    // Merges the faults that match path and uses up one request of each.
    FaultPlan Take(const std::string& path);

private:
    std::mutex mutex_;
    std::vector<Fault> faults_;  // in the order added
};

}  // namespace contentserver

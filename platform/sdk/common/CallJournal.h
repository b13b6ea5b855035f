#pragma once
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/common/Value.h"

namespace sdk {

// One call made into an SDK stand-in.
struct RecordedCall {
    std::string op;  // the SDK operation ("track", "start", ...)
    Dict args;       // its arguments, as given
};

// The record of an SDK stand-in: every call in order, in memory for tests, and
// appended as one JSON object per line to "sdk/<service>.jsonl" under the persistent
// data folder (what the SDK would send). Fields named secret are written to the
// file as "<redacted>". Any thread.
class CallJournal {
public:
    explicit CallJournal(std::string service);
    CallJournal(const CallJournal&) = delete;
    CallJournal& operator=(const CallJournal&) = delete;

    // Records op with args and appends its line (folder created, line flushed).
    void Record(std::string op, Dict args, std::initializer_list<std::string_view> secret = {});
    // A copy of every call so far, in order.
    std::vector<RecordedCall> Calls() const;
    // The calls of one operation, in order.
    std::vector<RecordedCall> CallsOf(std::string_view op) const;
    // Forgets the in-memory calls (the file is kept).
    void Clear();
    // The file of this service under the current persistent data folder.
    std::string FilePath() const;
    // Lines that could not be written so far.
    int WriteFailures() const;

private:
    std::string service_;  // file name stem
    mutable std::mutex mu_;
    std::vector<RecordedCall> calls_;
    int64_t seq_ = 0;        // line number of the process
    int writeFailures_ = 0;  // appends that failed
};

}  // namespace sdk

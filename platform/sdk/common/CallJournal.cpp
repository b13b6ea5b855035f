/*
 * Keeps an ordered in-memory list of calls and mirrors each one as a JSON line in a per-service
 * file. Record does both under one mutex, so list order, seq and line order agree within a
 * journal. The readers take the same mutex and return copies. A failed append leaves the in-memory
 * entry in place and raises a counter.
 */
#include "platform/sdk/common/CallJournal.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/sdk/common/CallbackQueue.h"

namespace sdk {

CallJournal::CallJournal(std::string service) : service_(std::move(service)) {}

// Worked out on each call rather than stored, so a changed persistent data path takes effect at
// the next Record.
std::string CallJournal::FilePath() const {
    return engine::Application::persistentDataPath() + "/sdk/" + service_ + ".jsonl";
}

void CallJournal::Record(std::string op, Dict args, std::initializer_list<std::string_view> secret) {
    Dict line;
    std::lock_guard lock(mu_);
    line.Set("seq", ++seq_);
    line.Set("op", op);
    for (const auto& [k, v] : args) {
        bool hidden = false;
        for (auto s : secret) hidden = hidden || (k == s);
        line.Set(k, hidden ? Value("<redacted>") : v);
    }
    // The real arguments are kept here, since only line holds the replacements. The moves must
    // stay after the loop that reads args.
    calls_.push_back({std::move(op), std::move(args)});

    const std::string path = FilePath();
    std::error_code ec;
    // The error code overload does not throw for a folder that cannot be made; the failure shows
    // up in the fopen below instead.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    bool ok = false;
    if (std::FILE* f = std::fopen(path.c_str(), "a")) {
        std::string text = ToJson(line);
        text.push_back('\n');
        // One write per line in append mode, so concurrent writers never interleave a line.
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // Flush and close stand first in their expressions so that they run even when an earlier
        // step failed.
        ok = (std::fflush(f) == 0) && ok;
        ok = (std::fclose(f) == 0) && ok;
    }
    // The post-increment runs on each failure, but only the first one sees 0 and posts the
    // warning.
    if (!ok && writeFailures_++ == 0) {
        // Reported once, from the main thread (the engine log is main-thread only).
        CallbackQueue::Post([path] { engine::Debug::LogWarning("SDK record could not be written to " + path); });
    }
}

std::vector<RecordedCall> CallJournal::Calls() const {
    std::lock_guard lock(mu_);
    return calls_;
}

std::vector<RecordedCall> CallJournal::CallsOf(std::string_view op) const {
    std::lock_guard lock(mu_);
    std::vector<RecordedCall> out;
    for (const auto& c : calls_)
        if (c.op == op) out.push_back(c);
    return out;
}

void CallJournal::Clear() {
    std::lock_guard lock(mu_);
    calls_.clear();
}

int CallJournal::WriteFailures() const {
    std::lock_guard lock(mu_);
    return writeFailures_;
}

}  // namespace sdk

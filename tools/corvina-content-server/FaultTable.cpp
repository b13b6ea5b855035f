/*
 * Keeps the injected faults and works out what they do to a request. AddJson checks the text
 * through ReadFault and appends the results; Take then walks the list for a path, merges the
 * matching faults into one FaultPlan and drops those that are used up. The list is guarded by a
 * mutex, since faults can be changed while other threads serve requests.
 */
#include "tools/corvina-content-server/FaultTable.h"
#include "platform/core/JsonParse.h"

#include <rapidjson/document.h>

#include <algorithm>

namespace contentserver {
namespace {

// Leaves out untouched when the name is unknown.
bool KindFromName(const std::string& name, FaultKind& out) {
    static const std::pair<const char*, FaultKind> kNames[] = {
        {"delay", FaultKind::Delay},    {"status", FaultKind::Status},
        {"cut", FaultKind::Cut},        {"ignore_range", FaultKind::IgnoreRange},
        {"stall", FaultKind::Stall},    {"garbage", FaultKind::Garbage},
    };
    for (const auto& [n, k] : kNames)
        if (name == n) { out = k; return true; }
    return false;
}

// Fills f from one JSON object. Number fields are checked even when the kind does not use them. On
// failure f may be half filled, so the caller must discard it.
bool ReadFault(const rapidjson::Value& v, Fault& f, std::string* error) {
    auto fail = [&](const std::string& m) { if (error) *error = m; return false; };
    if (!v.IsObject()) return fail("a fault must be an object");
    if (!v.HasMember("path") || !v["path"].IsString()) return fail("fault needs a string \"path\"");
    if (!v.HasMember("kind") || !v["kind"].IsString()) return fail("fault needs a string \"kind\"");
    f.path = v["path"].GetString();
    if (!KindFromName(v["kind"].GetString(), f.kind))
        return fail(std::string("unknown fault kind: ") + v["kind"].GetString());
    // A missing key counts as success and leaves out alone, which is how the defaults survive,
    // such as -1 for an unlimited count.
    auto integer = [&](const char* key, int64_t& out, int64_t min) {
        if (!v.HasMember(key)) return true;
        if (!v[key].IsInt64() || v[key].GetInt64() < min) return false;
        out = v[key].GetInt64();
        return true;
    };
    int64_t status = 0, bytes = 0;
    if (!integer("ms", f.ms, 0)) return fail("\"ms\" must be a non-negative integer");
    // An absent status stays 0 and passes here; the check further down refuses that 0 for a status
    // fault.
    if (!integer("status", status, 100) || status > 999) return fail("\"status\" must be 100..999");
    if (!integer("bytes", bytes, 0)) return fail("\"bytes\" must be a non-negative integer");
    if (!integer("count", f.count, 1)) return fail("\"count\" must be a positive integer");
    f.status = static_cast<int>(status);
    f.bytes = static_cast<uint64_t>(bytes);
    if (f.kind == FaultKind::Status && f.status == 0) return fail("a status fault needs \"status\"");
    return true;
}

bool Matches(const Fault& f, const std::string& path) {
    // For "/f*" the first two characters are compared, so "/f.bin" matches and "/g" does not. A
    // lone "*" compares nothing and matches every path.
    if (!f.path.empty() && f.path.back() == '*')
        return path.compare(0, f.path.size() - 1, f.path, 0, f.path.size() - 1) == 0;
    return f.path == path;
}

}  // namespace

bool FaultTable::AddJson(const std::string& json, std::string* error) {
    rapidjson::Document doc;
    const std::string jsonError = engine::ParseJson(json, doc);
    if (!jsonError.empty()) {
        if (error) *error = "body is not valid JSON: " + jsonError;
        return false;
    }
    // Everything is parsed before the table is touched, so one bad element means that none of the
    // array is added.
    std::vector<Fault> parsed;
    if (doc.IsArray()) {
        for (const auto& v : doc.GetArray()) {
            Fault f;
            if (!ReadFault(v, f, error)) return false;
            parsed.push_back(std::move(f));
        }
    } else {
        Fault f;
        if (!ReadFault(doc, f, error)) return false;
        parsed.push_back(std::move(f));
    }
    std::lock_guard lock(mutex_);
    for (Fault& f : parsed) faults_.push_back(std::move(f));
    return true;
}

void FaultTable::Add(Fault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

void FaultTable::Clear() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// Every matching fault spends a request, even one whose effect loses to another: of two status
// faults the first added decides the answer, yet both count down.
FaultPlan FaultTable::Take(const std::string& path) {
    FaultPlan plan;
    std::lock_guard lock(mutex_);
    for (Fault& f : faults_) {
        if (!Matches(f, path)) continue;
        switch (f.kind) {
        // Delays add up, so 100 ms and 200 ms give 300 ms.
        case FaultKind::Delay: plan.delayMs += f.ms; break;
        case FaultKind::Status: if (plan.status == 0) plan.status = f.status; break;
        case FaultKind::Cut:
            // The earliest cut wins. plan.cut must be read before it is set, or the initial 0
            // would win the minimum.
            plan.cutAfter = plan.cut ? std::min(plan.cutAfter, f.bytes) : f.bytes;
            plan.cut = true;
            break;
        case FaultKind::IgnoreRange: plan.ignoreRange = true; break;
        case FaultKind::Stall:
            if (!plan.stall) {
                plan.stall = true;
                plan.stallAfter = f.bytes;
                plan.stallMs = f.ms;
            }
            break;
        case FaultKind::Garbage: plan.garbage = true; break;
        }
        // An unlimited fault stays at -1 and so never reaches the 0 that gets it erased.
        if (f.count > 0) --f.count;
    }
    // Erasing waits until the loop is over because it would invalidate the loop's iterators.
    faults_.erase(std::remove_if(faults_.begin(), faults_.end(),
                                 [](const Fault& f) { return f.count == 0; }),
                  faults_.end());
    return plan;
}

}  // namespace contentserver

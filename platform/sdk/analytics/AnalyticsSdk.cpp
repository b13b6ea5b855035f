/*
 * Records analytics operations in a journal instead of sending them anywhere. Start sets the
 * logging flag and hands out a handle, whose operations pass through Call, which either throws a
 * staged failure or journals the operation with its arguments. Journal, logging flag, staged
 * failure and logged lines are shared by the whole process, while super properties belong to one
 * handle. A second Start therefore gives a handle without the first one's properties, yet both
 * write to the same journal.
 */
#include "platform/sdk/analytics/AnalyticsSdk.h"

#include <stdexcept>

#include "platform/core/Debug.h"

namespace sdk::analytics {

namespace {
struct SdkState {
    CallJournal journal{"analytics"};
    bool logOn = false;
    // Holds at most one staged failure; empty means the next call goes through.
    std::optional<std::pair<std::string, std::string>> fail;  // op, message
    std::vector<std::string> logged;
};
SdkState& S() {
    static SdkState s;
    return s;
}
}  // namespace

CallJournal& AnalyticsSdk::Journal() { return S().journal; }

// A second staging replaces a failure that has not been used yet. It waits for its own operation:
// with "track" staged, Flush is recorded as usual and the following Track throws.
void AnalyticsSdk::FailNext(std::string op, std::string message) { S().fail.emplace(std::move(op), std::move(message)); }

// Handles still held by a caller keep their super properties, since those are not part of the
// shared state.
void AnalyticsSdk::ResetForTests() {
    S().journal.Clear();
    S().logOn = false;
    S().fail.reset();
    S().logged.clear();
}

void AnalyticsSdk::Log(std::string_view line) {
    // The line is kept before the flag is checked, so LoggedLines also returns what was never
    // written to the engine log.
    S().logged.emplace_back(line);
    if (S().logOn) engine::Debug::Log(line);
}

std::vector<std::string> AnalyticsSdk::LoggedLines() { return S().logged; }

// Journals directly rather than through Call, so a failure staged for "start" is not triggered
// here.
std::shared_ptr<AnalyticsSdk> AnalyticsSdk::Start(const StartOptions& o) {
    S().logOn = o.enableLog;
    // The endpoint is an account value: recorded only as configured or not.
    S().journal.Record("start", {{"configured", !o.serverUrl.empty()},
                                 {"enable_log", o.enableLog},
                                 {"network_type", o.networkType},
                                 {"auto_track", o.autoTrack}});
    if (o.serverUrl.empty())
        engine::Debug::Log("event analytics SDK: no collection host configured; running unconfigured, events are only recorded");
    return std::make_shared<AnalyticsSdk>();
}

void AnalyticsSdk::Call(const char* op, Dict args) {
    if (S().fail && S().fail->first == op) {
        std::string message = std::move(S().fail->second);
        // The message is moved out first because the reset destroys it, and the reset comes before
        // the throw so that a retry of the same operation succeeds. The failed call leaves no
        // journal entry.
        S().fail.reset();
        throw std::runtime_error(message);
    }
    S().journal.Record(op, std::move(args));
}

void AnalyticsSdk::Track(const std::string& e, const Dict& p) { Call("track", {{"event", e}, {"properties", p}}); }
void AnalyticsSdk::Flush() { Call("flush", {}); }
void AnalyticsSdk::Login(const std::string& id) { Call("login", {{"login_id", id}}); }
void AnalyticsSdk::Logout() { Call("logout", {}); }
void AnalyticsSdk::ProfileSet(const Dict& p) { Call("profile_set", {{"properties", p}}); }
void AnalyticsSdk::ProfileSetOnce(const Dict& p) { Call("profile_set_once", {{"properties", p}}); }
std::string AnalyticsSdk::TrackTimerStart(const std::string& e) {
    Call("track_timer_start", {{"event", e}});
    return e;
}
void AnalyticsSdk::TrackTimerEnd(const std::string& e, const Dict& p) {
    Call("track_timer_end", {{"event", e}, {"properties", p}});
}
void AnalyticsSdk::TrackTimerPause(const std::string& e) { Call("track_timer_pause", {{"event", e}}); }
void AnalyticsSdk::TrackTimerResume(const std::string& e) { Call("track_timer_resume", {{"event", e}}); }
void AnalyticsSdk::ClearTrackTimer() { Call("clear_track_timer", {}); }
void AnalyticsSdk::RemoveTimer(const std::string& e) { Call("remove_timer", {{"event", e}}); }
void AnalyticsSdk::RegisterSuperProperties(const Dict& p) {
    Call("register_super_properties", {{"properties", p}});
    // Reached only when Call did not throw, so a staged failure leaves the stored properties
    // unchanged. Names not in p keep their earlier values.
    for (const auto& [k, v] : p) superProperties_.Set(k, v);
}
void AnalyticsSdk::UnregisterSuperProperty(const std::string& name) {
    Call("unregister_super_property", {{"name", name}});
    superProperties_.Erase(name);
}
Dict AnalyticsSdk::GetSuperProperties() {
    Call("get_super_properties", {});
    return superProperties_;
}
void AnalyticsSdk::ClearSuperProperties() {
    Call("clear_super_properties", {});
    superProperties_.Clear();
}
void AnalyticsSdk::Identify(const std::string& id) { Call("identify", {{"distinct_id", id}}); }
void AnalyticsSdk::HandleSchemeUrl(const std::string& url) { Call("handle_scheme_url", {{"url", url}}); }
void AnalyticsSdk::TrackAppInstall(const Dict& p, bool disableCallback) {
    Call("track_app_install", {{"properties", p}, {"disable_callback", disableCallback}});
}
void AnalyticsSdk::SetMaxCacheSize(int64_t bytes) { Call("set_max_cache_size", {{"bytes", bytes}}); }
void AnalyticsSdk::DeleteAll() { Call("delete_all", {}); }
void AnalyticsSdk::SetFlushBulkSize(int32_t n) { Call("set_flush_bulk_size", {{"size", n}}); }
void AnalyticsSdk::SetFlushInterval(int32_t ms) { Call("set_flush_interval", {{"interval", ms}}); }
void AnalyticsSdk::SetFlushNetworkPolicy(int32_t p) { Call("set_flush_network_policy", {{"policy", p}}); }

}  // namespace sdk::analytics

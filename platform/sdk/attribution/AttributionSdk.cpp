/*
 * Keeps the configuration of the latest start and journals the attribution calls made on it.
 * Handlers set on a Config are copied in by Start; the Fire methods look up the matching one and
 * post it to the callback queue, so it does not run inside the firing call. Advertising identifier
 * requests take a separate path: they wait in a list until AnswerGoogleAdId posts the answer to
 * them. Events fired before Start reach no handler, whereas the current attribution and the
 * waiting requests do not depend on a start.
 */
#include "platform/sdk/attribution/AttributionSdk.h"

#include <memory>

#include "platform/core/Debug.h"
#include "platform/sdk/common/CallbackQueue.h"

namespace sdk::attribution {

std::string ToString(Environment e) { return e == Environment::Production ? "production" : "sandbox"; }

std::string ToString(LogLevel l) {
    switch (l) {
        case LogLevel::Verbose: return "Verbose";
        case LogLevel::Debug: return "Debug";
        case LogLevel::Info: return "Info";
        case LogLevel::Warn: return "Warn";
        case LogLevel::Error: return "Error";
        case LogLevel::Assert: return "Assert";
        case LogLevel::Suppress: return "Suppress";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

// This setter and the five below replace the handler but append to the registrations. Setting one
// kind twice leaves a single live handler and two "kind@receiver" entries.
void Config::SetEventSuccessDelegate(std::function<void(const EventSuccess&)> f, std::string receiver) {
    eventSuccess = std::move(f);
    registrations.push_back("event_success@" + receiver);
}
void Config::SetEventFailureDelegate(std::function<void(const EventFailure&)> f, std::string receiver) {
    eventFailure = std::move(f);
    registrations.push_back("event_failure@" + receiver);
}
void Config::SetSessionSuccessDelegate(std::function<void(const SessionSuccess&)> f, std::string receiver) {
    sessionSuccess = std::move(f);
    registrations.push_back("session_success@" + receiver);
}
void Config::SetSessionFailureDelegate(std::function<void(const SessionFailure&)> f, std::string receiver) {
    sessionFailure = std::move(f);
    registrations.push_back("session_failure@" + receiver);
}
void Config::SetAttributionChangedDelegate(std::function<void(const Attribution&)> f, std::string receiver) {
    attributionChanged = std::move(f);
    registrations.push_back("attribution_changed@" + receiver);
}
void Config::SetDeferredDeeplinkDelegate(std::function<void(const std::string&)> f, std::string receiver) {
    deferredDeeplink = std::move(f);
    registrations.push_back("deferred_deeplink@" + receiver);
}

namespace {
struct SdkState {
    CallJournal journal{"attribution"};
    std::unique_ptr<Config> config;  // of the latest start; one set of handlers
    // Independent of config: it can be set before a start and survives a repeated one.
    std::optional<Attribution> current;
    std::vector<std::function<void(const std::string&)>> adIdWaiting;
};
SdkState& S() {
    static SdkState s;
    return s;
}

// Queues a handler of the current start for the main thread of the next frame.
template <class Member, class Arg>
void Fire(Member member, const char* what, Arg arg) {
    CallbackQueue::Install();
    // With no start yet, or no handler of this kind, nothing is journaled or posted; a "callback"
    // entry therefore means a delivery was queued.
    if (!S().config || !(S().config.get()->*member)) return;
    // The handler is copied out of the config, so a new Start or a reset before delivery neither
    // changes nor destroys what was queued.
    auto handler = S().config.get()->*member;
    S().journal.Record("callback", {{"kind", what}});
    CallbackQueue::Post([handler, arg] { handler(arg); });
}
}  // namespace

void AttributionSdk::Start(const Config& config) {
    CallbackQueue::Install();
    // Must be read before the config is replaced, otherwise the first start would also be
    // journaled as repeated.
    const bool again = S().config != nullptr;
    // The SDK owns its own copy, so later changes to the caller's Config have no effect until it
    // is passed to Start again.
    S().config = std::make_unique<Config>(config);
    Value regs = List(config.registrations.begin(), config.registrations.end());
    S().journal.Record("start",
                       {{"app_token", config.appToken},
                        {"environment", ToString(config.environment)},
                        {"log_level", ToString(config.logLevel)},
                        {"launch_deferred_deeplink", config.launchDeferredDeeplink},
                        {"registrations", regs},
                        {"repeated", again}},
                       {"app_token"});
    if (config.appToken.empty())
        engine::Debug::Log("attribution SDK: no app token configured; running unconfigured, calls are only recorded");
}

bool AttributionSdk::IsStarted() { return S().config != nullptr; }

void AttributionSdk::TrackEvent(const Event& e) {
    Dict args{{"event_token", e.token}};
    // Currency is journaled only together with a revenue. An event with revenue 1.5 in "USD" gets
    // both keys; a revenue of 0 that was set still counts, because presence is tested and not the
    // amount.
    if (e.revenue) {
        args.Set("revenue", *e.revenue);
        args.Set("currency", e.currency);
    }
    if (e.transactionId) args.Set("transaction_id", *e.transactionId);
    // An event without a token is still journaled, marked as rejected, so the attempt stays
    // visible in the call order.
    if (e.token.empty()) args.Set("rejected", "missing event token");
    S().journal.Record("track_event", std::move(args), {"event_token"});
    if (e.token.empty()) engine::Debug::Log("attribution SDK: event without a token is not sent (unconfigured)");
}

void AttributionSdk::TrackAdRevenue(const AdRevenue& r) {
    S().journal.Record("track_ad_revenue", {{"source", r.source},
                                            {"revenue", r.revenue},
                                            {"currency", r.currency},
                                            {"network", r.network},
                                            {"ad_unit", r.adUnit},
                                            {"placement", r.placement}});
}

std::optional<Attribution> AttributionSdk::GetAttribution() {
    S().journal.Record("get_attribution", {});
    // Returns a copy, empty until an attribution was fired or set.
    return S().current;
}

void AttributionSdk::GetGoogleAdId(std::function<void(const std::string&)> callback) {
    CallbackQueue::Install();
    S().journal.Record("get_google_ad_id", {});
    S().adIdWaiting.push_back(std::move(callback));
}

void AttributionSdk::FireEventSuccess(const EventSuccess& e) { Fire(&Config::eventSuccess, "event_success", e); }
void AttributionSdk::FireEventFailure(const EventFailure& e) { Fire(&Config::eventFailure, "event_failure", e); }
void AttributionSdk::FireSessionSuccess(const SessionSuccess& s) { Fire(&Config::sessionSuccess, "session_success", s); }
void AttributionSdk::FireSessionFailure(const SessionFailure& s) { Fire(&Config::sessionFailure, "session_failure", s); }
void AttributionSdk::FireAttributionChanged(const Attribution& a) {
    // Stored before the handler lookup, so GetAttribution returns the new value even when no
    // handler is registered, and already does so when the handler runs.
    S().current = a;
    Fire(&Config::attributionChanged, "attribution_changed", a);
}
void AttributionSdk::FireDeferredDeeplink(const std::string& url) {
    Fire(&Config::deferredDeeplink, "deferred_deeplink", url);
}

void AttributionSdk::AnswerGoogleAdId(const std::string& id) {
    CallbackQueue::Install();
    // Taking the list out first means each request gets one answer; requests made afterwards wait
    // for the next one.
    auto waiting = std::move(S().adIdWaiting);
    S().adIdWaiting.clear();
    for (auto& cb : waiting) CallbackQueue::Post([cb = std::move(cb), id] { cb(id); });
}

// Changes what GetAttribution returns without notifying the attribution handler; an empty value
// clears it.
void AttributionSdk::SetCurrentAttribution(std::optional<Attribution> a) { S().current = std::move(a); }

std::vector<std::string> AttributionSdk::Registrations() {
    return S().config ? S().config->registrations : std::vector<std::string>{};
}

CallJournal& AttributionSdk::Journal() { return S().journal; }

void AttributionSdk::ResetForTests() {
    S().journal.Clear();
    S().config.reset();
    S().current.reset();
    S().adIdWaiting.clear();
}

}  // namespace sdk::attribution

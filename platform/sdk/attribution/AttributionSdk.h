#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/sdk/common/CallJournal.h"

namespace sdk::attribution {

enum class Environment { Sandbox, Production };
enum class LogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };
std::string ToString(Environment e);
std::string ToString(LogLevel l);

// The receiver name handlers are registered under unless another is given.
inline constexpr const char* kDefaultReceiver = "AttributionSdk";

// The install's attribution as the SDK reports it; any part may be absent.
struct Attribution {
    std::optional<std::string> trackerToken, trackerName, network, campaign, adgroup, creative, clickLabel, adid;
};

struct EventSuccess {
    std::string message, timestamp, adid, eventToken, callbackId, jsonResponse;
};
struct EventFailure {
    std::string message, timestamp, adid, eventToken, callbackId, jsonResponse;
    bool willRetry = false;
};
struct SessionSuccess {
    std::string message, timestamp, adid, jsonResponse;
};
struct SessionFailure {
    std::string message, timestamp, adid, jsonResponse;
    bool willRetry = false;
};

// How the SDK is started: app token, environment, log level and the handlers.
class Config {
public:
    Config(std::string appToken, Environment environment) : appToken(std::move(appToken)), environment(environment) {}

    void SetLogLevel(LogLevel level) { logLevel = level; }
    void SetEventSuccessDelegate(std::function<void(const EventSuccess&)> f, std::string receiver = kDefaultReceiver);
    void SetEventFailureDelegate(std::function<void(const EventFailure&)> f, std::string receiver = kDefaultReceiver);
    void SetSessionSuccessDelegate(std::function<void(const SessionSuccess&)> f, std::string receiver = kDefaultReceiver);
    void SetSessionFailureDelegate(std::function<void(const SessionFailure&)> f, std::string receiver = kDefaultReceiver);
    void SetAttributionChangedDelegate(std::function<void(const Attribution&)> f, std::string receiver = kDefaultReceiver);
    // Whether the SDK opens a deferred deep link itself.
    void SetLaunchDeferredDeeplink(bool on) { launchDeferredDeeplink = on; }
    void SetDeferredDeeplinkDelegate(std::function<void(const std::string&)> f, std::string receiver = kDefaultReceiver);

    std::string appToken;
    Environment environment;
    LogLevel logLevel = LogLevel::Info;
    bool launchDeferredDeeplink = true;
    std::function<void(const EventSuccess&)> eventSuccess;
    std::function<void(const EventFailure&)> eventFailure;
    std::function<void(const SessionSuccess&)> sessionSuccess;
    std::function<void(const SessionFailure&)> sessionFailure;
    std::function<void(const Attribution&)> attributionChanged;
    std::function<void(const std::string&)> deferredDeeplink;
    std::vector<std::string> registrations;  // "kind@receiver", in registration order
};

// One tracked event: token, optional revenue and currency, optional transaction id.
class Event {
public:
    explicit Event(std::string token) : token(std::move(token)) {}
    void SetRevenue(double amount, std::string currencyCode) {
        revenue = amount;
        currency = std::move(currencyCode);
    }
    void SetTransactionId(std::string id) { transactionId = std::move(id); }

    std::string token;
    std::optional<double> revenue;
    std::string currency;
    std::optional<std::string> transactionId;
};

// One ad revenue record, as an ad mediation SDK reports it.
struct AdRevenue {
    std::string source;  // the mediation SDK's source identifier
    double revenue = 0;
    std::string currency;
    std::string network, adUnit, placement;
};

// Stand-in for the install attribution SDK. Calls are recorded in order (journal
// "attribution", tokens redacted in the file); its handlers are fired by tests and
// reach the host on the main thread in the frame after. Main thread.
class AttributionSdk {
public:
    // Starts with config. A repeated start keeps one set of handlers: the new ones.
    static void Start(const Config& config);
    static bool IsStarted();
    static void TrackEvent(const Event& event);
    static void TrackAdRevenue(const AdRevenue& revenue);
    // The attribution the SDK knows now, if any.
    static std::optional<Attribution> GetAttribution();
    // Asks for the Google advertising identifier; answered by AnswerGoogleAdId.
    static void GetGoogleAdId(std::function<void(const std::string&)> callback);

    // Test hooks: fire the registered handlers (delivered in the frame after).
    static void FireEventSuccess(const EventSuccess& e);
    static void FireEventFailure(const EventFailure& e);
    static void FireSessionSuccess(const SessionSuccess& s);
    static void FireSessionFailure(const SessionFailure& s);
    // Also becomes the SDK's current attribution.
    static void FireAttributionChanged(const Attribution& a);
    static void FireDeferredDeeplink(const std::string& url);
    static void AnswerGoogleAdId(const std::string& id);
    static void SetCurrentAttribution(std::optional<Attribution> a);
    // The handlers' registrations of the latest start ("kind@receiver").
    static std::vector<std::string> Registrations();
    static CallJournal& Journal();
    static void ResetForTests();
};

}  // namespace sdk::attribution

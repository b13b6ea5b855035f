/*
 * Simulates a social login SDK with one static state and no lock. Calls from the game are
 * journalled, and callbacks to it go through CallbackQueue instead of running inside the call that
 * caused them. Logins queue up until AnswerLogin takes the oldest, and a successful answer sets
 * the current token, which IsLoggedIn and CurrentAccessToken read. Init should come before
 * FireHide, since it stores the handler that FireHide calls.
 */
#include "platform/sdk/social/SocialSdk.h"

#include <deque>

#include "platform/core/Debug.h"
#include "platform/sdk/common/AccountSettings.h"
#include "platform/sdk/common/CallbackQueue.h"

namespace sdk::social {

namespace {
struct SdkState {
    CallJournal journal{"social"};
    bool initialized = false;
    bool failInit = false;
    std::function<void(bool)> onHide;
    std::deque<std::function<void(const LoginResult*)>> logins;
    std::optional<AccessToken> current;
};
SdkState& S() {
    static SdkState s;
    return s;
}
// The app id never enters the record.
std::string HideAppId(std::string text) {
    const std::string id = SocialSdk::AppId();
    // An empty id would match at every position, and the loop below would never end.
    if (id.empty()) return text;
    // The search resumes 8 characters on, the length of "<app_id>", so the placeholder itself is
    // not searched. With id "42", "/42/x/42" is first replaced at 1, the search resumes at 9 and
    // finds the second match at 12.
    for (size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + 8)) text.replace(at, id.size(), "<app_id>");
    return text;
}
}  // namespace

std::string SocialSdk::AppId() { return AccountSettings::Get("CORVINA_SOCIAL_APP_ID"); }
bool SocialSdk::IsInitialized() { return S().initialized; }

void SocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) {
    CallbackQueue::Install();
    const bool configured = !AppId().empty();
    S().journal.Record("init", {{"configured", configured}});
    if (!configured) engine::Debug::Log("social SDK: no app id configured; running unconfigured, calls are only recorded");
    S().onHide = std::move(onHideUnity);
    // Like the other stand-ins it comes up unconfigured, so a development run has no error line.
    const bool up = !S().failInit;
    // Used up by this call, so one FailNextInit affects one Init.
    S().failInit = false;
    CallbackQueue::Post([up, onInitComplete] {
        // Set in the posted job, so IsInitialized keeps its old value until then. onInitComplete
        // runs after a failed start as well, so it has to ask IsInitialized for the outcome.
        S().initialized = up;
        if (onInitComplete) onInitComplete();
    });
}

void SocialSdk::ActivateApp() { S().journal.Record("activate_app", {}); }

void SocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         std::function<void(const LoginResult*)> callback) {
    CallbackQueue::Install();
    List p(permissions.begin(), permissions.end());
    S().journal.Record("login_with_read_permissions", {{"permissions", p}});
    // An empty callback is queued too, which keeps one entry per login for AnswerLogin.
    S().logins.push_back(std::move(callback));
}

bool SocialSdk::IsLoggedIn() { return S().current.has_value(); }
std::optional<AccessToken> SocialSdk::CurrentAccessToken() { return S().current; }

void SocialSdk::LogOut() {
    S().journal.Record("log_out", {});
    S().current.reset();
}

void SocialSdk::LogAppEvent(const std::string& name, std::optional<double> valueToSum, const Dict& parameters) {
    // A missing sum is recorded as an empty Value, which keeps it distinct from 0.
    S().journal.Record("log_app_event", {{"name", name},
                                         {"value_to_sum", valueToSum ? Value(*valueToSum) : Value()},
                                         {"parameters", parameters}});
}

void SocialSdk::API(const std::string& path, const std::string& method, const Dict& formData) {
    Dict form;
    // Only string values are rewritten; other values are recorded as given.
    for (const auto& [k, v] : formData) form.Set(k, v.AsString() ? Value(HideAppId(*v.AsString())) : v);
    S().journal.Record("api", {{"path", HideAppId(path)}, {"method", method}, {"form", form}});
}

void SocialSdk::AnswerLogin(const LoginResult* result) {
    CallbackQueue::Install();
    if (S().logins.empty()) return;
    auto callback = std::move(S().logins.front());
    S().logins.pop_front();
    std::optional<LoginResult> copy;
    // Copied because the caller's result may be gone when the posted job runs.
    if (result) copy = *result;
    S().journal.Record("callback", {{"kind", "login"},
                                    {"result", copy.has_value()},
                                    {"token", copy && copy->accessToken ? copy->accessToken->tokenString : ""}},
                       {"token"});
    CallbackQueue::Post([callback, copy] {
        // Success needs a token, an empty error and no cancellation. Any other answer leaves an
        // earlier login in place.
        const bool ok = copy && copy->accessToken && copy->error.empty() && !copy->cancelled;
        // Stored before the callback runs, so the callback already sees the user as logged in.
        if (ok) S().current = copy->accessToken;
        // The pointer refers to the job's own copy, so a callback that needs the result later must
        // copy it.
        if (callback) callback(copy ? &*copy : nullptr);
    });
}

size_t SocialSdk::WaitingLogins() { return S().logins.size(); }

void SocialSdk::FireHide(bool isGameShown) {
    CallbackQueue::Install();
    // The handler is copied now, so a later Init or reset does not change who receives this event.
    auto hide = S().onHide;
    S().journal.Record("callback", {{"kind", "hide_unity"}, {"shown", isGameShown}});
    if (hide) CallbackQueue::Post([hide, isGameShown] { hide(isGameShown); });
}

void SocialSdk::FailNextInit() { S().failInit = true; }
CallJournal& SocialSdk::Journal() { return S().journal; }

void SocialSdk::ResetForTests() {
    S().journal.Clear();
    S().initialized = false;
    S().failInit = false;
    S().onHide = nullptr;
    // Waiting logins are dropped without their callbacks being called.
    S().logins.clear();
    S().current.reset();
}

}  // namespace sdk::social

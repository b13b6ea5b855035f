#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/common/CallJournal.h"

namespace sdk::social {

struct AccessToken {
    std::string userId;
    std::string tokenString;
    std::vector<std::string> permissions;  // granted
};

// The answer to a login.
struct LoginResult {
    std::optional<AccessToken> accessToken;
    std::string error;      // "" when none
    std::string rawResult;  // the SDK's raw answer text
    bool cancelled = false;
};

// Stand-in for the social login SDK. Its app id is the account setting
// CORVINA_SOCIAL_APP_ID; without it the SDK runs unconfigured (one information line). Calls are recorded in
// journal "social" (access tokens never enter it; the app id is written as
// "<app_id>"). Answers reach the game on the main thread in the frame after; logins
// wait for a test's AnswerLogin. Main thread.
class SocialSdk {
public:
    static bool IsInitialized();
    // Starts the SDK; onInitComplete follows, onHideUnity(isGameShown) whenever the SDK's
    // own screens come and go.
    static void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity);
    static void ActivateApp();
    // A null result stands for "no result".
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         std::function<void(const LoginResult*)> callback);
    static bool IsLoggedIn();
    // The token of the logged-in user, or none.
    static std::optional<AccessToken> CurrentAccessToken();
    static void LogOut();
    static void LogAppEvent(const std::string& name, std::optional<double> valueToSum, const Dict& parameters);
    // A graph request; nothing answers it here.
    static void API(const std::string& path, const std::string& method, const Dict& formData);
    // The SDK's application identifier ("" when not configured).
    static std::string AppId();

    // Test hooks.
    // Answers the oldest waiting login (null: no result); a successful one logs the user in.
    static void AnswerLogin(const LoginResult* result);
    static size_t WaitingLogins();
    static void FireHide(bool isGameShown);
    // The next Init does not come up.
    static void FailNextInit();
    static CallJournal& Journal();
    static void ResetForTests();
};

}  // namespace sdk::social

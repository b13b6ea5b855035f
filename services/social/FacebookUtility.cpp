/*
 * Connects the game to the social SDK, with login as the only part that keeps state between calls.
 * FbLogin stores the caller's table and function under a new number, and OnLoginResult uses that
 * number to match the SDK's answer to the login still waiting. At most one login waits at a time.
 * The other calls go straight to the SDK.
 */
#include "services/social/FacebookUtility.h"

#include <stdexcept>

#include "host/util/DeviceUtil.h"
#include "host/util/LogUtil.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "services/analytics/AnalysisMgr.h"

namespace Corvina {

using sdk::social::LoginResult;
using sdk::social::SocialSdk;

FacebookUtility& FacebookUtility::Me() {
    static FacebookUtility* me = new FacebookUtility();
    return *me;
}

// _login is left counting on purpose: set back to 0, it would let a late answer to an old login 1
// match the next login 1.
void FacebookUtility::ResetForTests() {
    _fbLoginLuaTable.reset();
    _fbLoginFunc.reset();
    _loginPending = false;
    initCount_ = 0;
}

void FacebookUtility::FbInit() {
    if (SocialSdk::IsInitialized()) return;
    ++initCount_;
    SocialSdk::Init([this] { OnInitComplete(); }, &FacebookUtility::OnHideUnity);
}

void FacebookUtility::OnInitComplete() {
    // The callback also runs after a failed start, so the SDK's state decides which it was.
    if (SocialSdk::IsInitialized()) SocialSdk::ActivateApp();
    else LogUtil::Error("Failed to Initialize the Facebook SDK");
}

void FacebookUtility::OnHideUnity(bool isGameShown) { engine::Application::set_targetFrameRate(isGameShown ? 60 : 1); }

void FacebookUtility::FbLogin(const std::vector<std::string>& permissions, lua::Table luaTable, lua::Function luaFunc) {
    // The earlier handles are moved out before the members are overwritten, as they are needed for
    // the answer below.
    lua::Table earlierTable = std::move(_fbLoginLuaTable);
    lua::Function earlierFunc = std::move(_fbLoginFunc);
    const bool earlier = _loginPending;
    _fbLoginLuaTable = std::move(luaTable);
    _fbLoginFunc = std::move(luaFunc);
    _loginPending = true;
    // The callback carries its own number. If login 1 is replaced by login 2, the answer to 1
    // arrives with login 1 against _login 2 and is dropped.
    const uint64_t login = ++_login;
    SocialSdk::LogInWithReadPermissions(permissions, [this, login](const LoginResult* r) { OnLoginResult(login, r); });
    // The earlier caller is not left waiting: its login is over for it.
    if (earlier) {
        LogUtil::Warn("Facebook login replaced by a newer one");
        // Called last, when the new login is stored and sent, so a Lua error or another FbLogin
        // from this function finds complete state.
        if (earlierTable && earlierFunc) earlierFunc.Call(earlierTable, false);
    }
}

bool FacebookUtility::ValidateLoginResult(const LoginResult* r) {
    if (!r) {
        LogUtil::Warn("Facebook login result is null.");
        return false;
    }
    if (!r->accessToken) {
        LogUtil::Warn("Facebook login result AccessToken is null.");
        return false;
    }
    if (!r->error.empty() || r->rawResult.empty()) {
        LogUtil::WarnFormat("Facebook login result Error:{0}, RawResult is null:{1}", r->error.empty() ? "null" : r->error,
                            r->rawResult.empty() ? "True" : "False");
        return false;
    }
    return true;
}

void FacebookUtility::OnLoginResult(uint64_t login, const LoginResult* result) {
    if (!_loginPending || login != _login) return;  // answered already when a newer login replaced it
    // The state is emptied before Lua is called, so a function that starts a new login does not
    // have it wiped or counted as a replacement.
    lua::Table table = std::move(_fbLoginLuaTable);
    lua::Function func = std::move(_fbLoginFunc);
    _fbLoginLuaTable.reset();
    _fbLoginFunc.reset();
    _loginPending = false;
    const bool valid = ValidateLoginResult(result);
    // A cancelled login can pass validation, so IsLoggedIn separates it from a success.
    if (valid && SocialSdk::IsLoggedIn()) {
        auto token = SocialSdk::CurrentAccessToken();
        LogUtil::Log(token->userId);
        LogUtil::Warn("User success login :" + token->userId);
        if (table && func) func.Call(table, true, token->userId, token->tokenString, token->permissions);
        return;
    }
    LogUtil::Warn(valid ? "User cancelled login" : "User Facebook login result invalid");
    if (table && func) func.Call(table, false);
}

void FacebookUtility::FbLogOut() { SocialSdk::LogOut(); }

void FacebookUtility::FbLogAppEvent(const std::string& eventName, const sdk::Dict& parameters) {
    SocialSdk::LogAppEvent(eventName, std::nullopt, parameters);
}

void FacebookUtility::SetUserProfile(const std::string& properties) {
    if (!SocialSdk::IsInitialized()) return;
    try {
        sdk::Value custom = "null";  // the text, as the graph expects without data
        if (properties.empty()) LogUtil::Error("Set user profile param is Null.");
        else custom = sdk::ParseJsonObject(properties);
        const std::string path = "/" + SocialSdk::AppId() + "/user_properties";
        sdk::Dict entry{{"user_unique_id", DeviceUtil::GetDeviceId()},
                        {"custom_data", custom},
                        {"advertiser_id", AnalysisMgr::Me().GetAdvertisingId()}};
        // The single entry is wrapped in a list and sent as JSON text in the form field data.
        SocialSdk::API(path, "POST", {{"data", sdk::ToJson(sdk::Value(sdk::List{entry}))}});
        engine::Debug::Log("FB SetUserProfile called");
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Facebook SetUserProfile failed. Error code: ") + e.what());
    }
}

}  // namespace Corvina

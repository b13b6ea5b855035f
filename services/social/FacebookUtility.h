#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/lua/Stack.h"
#include "platform/sdk/common/Value.h"
#include "platform/sdk/social/SocialSdk.h"

namespace Corvina {

// Facebook login for the game through the social login SDK: the boot starts the SDK;
// Lua logs in with read permissions and hears the answer through the function it
// handed over, logs out, sends app events and the player's user properties. Access
// tokens never reach the log. Main thread.
class FacebookUtility {
public:
    // The instance, created on first use and never destroyed.
    static FacebookUtility& Me();
    FacebookUtility(const FacebookUtility&) = delete;
    FacebookUtility& operator=(const FacebookUtility&) = delete;

    // Starts the SDK unless it is up.
    void FbInit();
    // Starts a login. The answer calls func(table, true, user id, token, permissions) or
    // func(table, false), when both are given; a login still waiting is answered
    // (table, false) first. Lua errors reach the caller.
    void FbLogin(const std::vector<std::string>& permissions, lua::Table luaTable, lua::Function luaFunc);
    void FbLogOut();
    void FbLogAppEvent(const std::string& eventName, const sdk::Dict& parameters);
    // POSTs the user properties (a JSON object text, or "") to the social graph once
    // the SDK is up. Throws std::runtime_error "Facebook SetUserProfile failed. ...".
    void SetUserProfile(const std::string& properties);

    // Starts the SDK, counted for the boot's tests.
    int initCount() const { return initCount_; }
    // Back to a fresh process state (tests).
    void ResetForTests();

private:
    FacebookUtility() = default;
    void OnInitComplete();
    static void OnHideUnity(bool isGameShown);
    void OnLoginResult(uint64_t login, const sdk::social::LoginResult* result);
    static bool ValidateLoginResult(const sdk::social::LoginResult* result);

    lua::Table _fbLoginLuaTable;    // the pending login's table
    lua::Function _fbLoginFunc;     // the pending login's function
    bool _loginPending = false;     // a login waits for its answer
    uint64_t _login = 0;            // number of the login that waits
    int initCount_ = 0;
};

}  // namespace Corvina

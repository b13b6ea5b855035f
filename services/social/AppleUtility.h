#pragma once
#include <string>

#include "platform/lua/Stack.h"

namespace Corvina {

// Sign in with Apple. Not supported on Android: every operation does nothing and no
// function handed over is ever called. Main thread.
class AppleUtility {
public:
    static AppleUtility& Me();
    AppleUtility(const AppleUtility&) = delete;
    AppleUtility& operator=(const AppleUtility&) = delete;

    // False here.
    bool IsAppAuthSupported();
    void InitAppleAuth() { ++initCount_; }
    void UpdateAppleAuth() {}
    void AppleLogin(lua::Table, lua::Function) {}
    void AppleCheckCredentialState(const std::string&, lua::Table, lua::Function) {}
    // InitAppleAuth calls, for the boot's tests.
    int initCount() const { return initCount_; }

private:
    AppleUtility() = default;
    int initCount_ = 0;
};

}  // namespace Corvina

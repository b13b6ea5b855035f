/*
 * Binds the Apple sign-in calls for Lua under Corvina.AppleUtility. The login methods are bound
 * although their bodies are empty, so a script can call them but gets no answer.
 */
#include "platform/lua/Registry.h"
#include "services/social/AppleUtility.h"
#include "services/social/RegisterLua.h"

namespace Corvina {

void ExposeAppleUtility(lua::Registry& r) {
    using A = AppleUtility;
    r.Class<AppleUtility>("Corvina.AppleUtility")
        .Static("Me", &A::Me)
        .Method("IsAppAuthSupported", &A::IsAppAuthSupported)
        .Method("InitAppleAuth", &A::InitAppleAuth)
        .Method("UpdateAppleAuth", &A::UpdateAppleAuth)
        .Method("AppleLogin", &A::AppleLogin)
        .Method("AppleCheckCredentialState", &A::AppleCheckCredentialState);
}

}  // namespace Corvina

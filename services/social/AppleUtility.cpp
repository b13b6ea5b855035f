/*
 * Supplies the shared instance and asks the Apple SDK about support on each call, caching nothing.
 */
#include "services/social/AppleUtility.h"

#include "platform/sdk/apple/AppleAuthSdk.h"

namespace Corvina {

AppleUtility& AppleUtility::Me() {
    static AppleUtility* me = new AppleUtility();
    return *me;
}

bool AppleUtility::IsAppAuthSupported() { return sdk::apple::AppleAuthSdk::IsCurrentPlatformSupported(); }

}  // namespace Corvina

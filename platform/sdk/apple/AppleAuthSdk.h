#pragma once
#include "platform/sdk/common/CallJournal.h"

namespace sdk::apple {

// Stand-in for the Sign in with Apple package on Android, where it is not supported:
// it only answers that, and records the question in journal "apple". Main thread.
class AppleAuthSdk {
public:
    // False on this platform.
    static bool IsCurrentPlatformSupported();
    static CallJournal& Journal();
};

}  // namespace sdk::apple

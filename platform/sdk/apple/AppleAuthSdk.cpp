/*
 * Answers the platform support question with a constant false and journals that answer before
 * returning it.
 */
#include "platform/sdk/apple/AppleAuthSdk.h"

namespace sdk::apple {

CallJournal& AppleAuthSdk::Journal() {
    static CallJournal journal("apple");
    return journal;
}

bool AppleAuthSdk::IsCurrentPlatformSupported() {
    Journal().Record("is_current_platform_supported", {{"answer", false}});
    return false;
}

}  // namespace sdk::apple

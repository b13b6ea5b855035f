#pragma once

namespace Corvina {

// Sign in with Apple. Has no operations on Android; here: its start-up.
class AppleUtility {
public:
    static AppleUtility& Me();
    AppleUtility(const AppleUtility&) = delete;
    AppleUtility& operator=(const AppleUtility&) = delete;
    void InitAppleAuth();
    int initCount() const { return initCount_; }

private:
    AppleUtility() = default;
    int initCount_ = 0;
};

}  // namespace Corvina

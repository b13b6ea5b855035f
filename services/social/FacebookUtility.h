#pragma once

namespace Corvina {

// The social login service. Here: its start-up.
class FacebookUtility {
public:
    static FacebookUtility& Me();
    FacebookUtility(const FacebookUtility&) = delete;
    FacebookUtility& operator=(const FacebookUtility&) = delete;
    void FbInit();
    int initCount() const { return initCount_; }

private:
    FacebookUtility() = default;
    int initCount_ = 0;
};

}  // namespace Corvina

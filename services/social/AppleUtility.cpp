#include "services/social/AppleUtility.h"

#include "host/util/LogUtil.h"

namespace Corvina {

AppleUtility& AppleUtility::Me() {
    static AppleUtility* me = new AppleUtility();
    return *me;
}

void AppleUtility::InitAppleAuth() {
    ++initCount_;
    LogUtil::Log("AppleUtility started");
}

}  // namespace Corvina

#include "services/social/FacebookUtility.h"

#include "host/util/LogUtil.h"

namespace Corvina {

FacebookUtility& FacebookUtility::Me() {
    static FacebookUtility* me = new FacebookUtility();
    return *me;
}

void FacebookUtility::FbInit() {
    ++initCount_;
    LogUtil::Log("FacebookUtility started");
}

}  // namespace Corvina

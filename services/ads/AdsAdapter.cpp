#include "services/ads/AdsAdapter.h"

#include "host/util/LogUtil.h"

namespace Corvina {

AdsAdapter& AdsAdapter::Me() {
    static AdsAdapter* me = new AdsAdapter();
    return *me;
}

void AdsAdapter::Init() {
    ++initCount_;
    LogUtil::Log("AdsAdapter started");
}

}  // namespace Corvina

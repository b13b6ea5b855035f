/*
 * Passes one registry to the binding function of each utility in turn; a new utility's function
 * has to be called here as well for this registration to include it.
 */
#include "host/util/RegisterLua.h"

#include "host/util/CoreUtils_lua.h"
#include "host/util/LzmaUtil.h"
#include "host/util/SecurityUtil.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterHostUtilLua(lua::Registry& r) {
    ExposeAppSetting(r);
    ExposePackageInfo(r);
    ExposeLogUtil(r);
    ExposeCoroutineUtil(r);
    ExposeTimerUtil(r);
    ExposeFileUtil(r);
    ExposeRegexUtil(r);
    ExposeMathUtil(r);
    ExposeCommonUtil(r);
    ExposeAdjustDirection(r);
    ExposeUiUtil(r);
    ExposeDeviceUtil(r);
    ExposeDiskUtil(r);
    ExposeLzmaUtil(r);
    ExposeSecurityUtil(r);
}

}  // namespace Corvina

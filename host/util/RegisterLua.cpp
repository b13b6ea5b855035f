#include "host/util/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterHostUtilLua(lua::Registry& r) {
    ExposeAppSetting(r);
    ExposePackageInfo(r);
    ExposeLogUtil(r);
    ExposeCoroutineUtil(r);
    ExposeTimerUtil(r);
}

}  // namespace Corvina

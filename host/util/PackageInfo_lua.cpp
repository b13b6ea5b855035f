/*
 * Makes the package versions, digests, flags and file maps available to Lua, together with the
 * three lookup functions. The registry receives pointers to the static fields, not copies of the
 * values they hold at registration.
 */
#include "host/util/PackageInfo.h"
#include "host/util/RegisterLua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposePackageInfo(lua::Registry& r) {
    using P = PackageInfo;
    // The quoted names are what scripts use, so renaming a C++ member leaves Lua unaffected while
    // changing a string here breaks its callers.
    r.Class<PackageInfo>("Corvina.PackageInfo")
        .StaticField("luaVersion", &P::luaVersion)
        .StaticField("luaMd5", &P::luaMd5)
        .StaticField("luaSplitVersion", &P::luaSplitVersion)
        .StaticField("luaSplitMd5", &P::luaSplitMd5)
        .StaticField("cfgVersion", &P::cfgVersion)
        .StaticField("cfgMd5", &P::cfgMd5)
        .StaticField("isStandalone", &P::isStandalone)
        .StaticField("standaloneVersionInfo", &P::standaloneVersionInfo)
        .StaticField("resFileDict", &P::resFileDict)
        .StaticField("resFileEncryptDict", &P::resFileEncryptDict)
        .StaticField("hasLua", &P::hasLua)
        .StaticField("hasSplitLua", &P::hasSplitLua)
        .StaticField("hasCfg", &P::hasCfg)
        .Static("HasResFile", &P::HasResFile)
        .Static("GetResFileFullName", &P::GetResFileFullName)
        .Static("GetResFileEncryptParam", &P::GetResFileEncryptParam);
}

}  // namespace Corvina

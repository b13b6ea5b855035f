#include "host/util/PackageInfo.h"
#include "host/util/RegisterLua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposePackageInfo(lua::Registry& r) {
    using P = PackageInfo;
    r.Class<PackageInfo>("Corvina.PackageInfo")
        .StaticField("luaVersion", &P::luaVersion)
        .StaticField("luaMd5", &P::luaMd5)
        .StaticProperty("luaSplitVersion", [] { return std::vector<int>{P::luaSplitVersion[0], P::luaSplitVersion[1]}; })
        .StaticProperty("luaSplitMd5", [] {
            return std::vector<std::string>{P::luaSplitMd5[0].value_or(""), P::luaSplitMd5[1].value_or("")};
        })
        .StaticField("cfgVersion", &P::cfgVersion)
        .StaticField("cfgMd5", &P::cfgMd5)
        .StaticField("isStandalone", &P::isStandalone)
        .StaticField("standaloneVersionInfo", &P::standaloneVersionInfo)
        .StaticField("resFileDict", &P::resFileDict)
        .StaticField("resFileEncryptDict", &P::resFileEncryptDict)
        .StaticField("hasLua", &P::hasLua)
        .StaticProperty("hasSplitLua", [] { return std::vector<bool>{P::hasSplitLua[0], P::hasSplitLua[1]}; })
        .StaticField("hasCfg", &P::hasCfg)
        .Static("HasResFile", &P::HasResFile)
        .Static("GetResFileFullName", &P::GetResFileFullName)
        .Static("GetResFileEncryptParam", &P::GetResFileEncryptParam);
}

}  // namespace Corvina

/*
 * Binds the settings record to Lua as one class of statics, so that scripts and C++ work on the
 * same storage. Values that scripts may overwrite are bound by address, while derived values are
 * bound as getters that run the C++ function when Lua reads them. The few functions that take an
 * argument are bound as plain calls.
 */
#include "host/util/AppSetting.h"
#include "host/util/RegisterLua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeAppSetting(lua::Registry& r) {
    using A = AppSetting;
    // The binding kind decides what Lua may do. A StaticField points at the C++ variable, so an
    // assignment in Lua changes what serverHost or LuaDownloadUrl returns next. A StaticProperty
    // with one function has no setter, which keeps simulatePhoneMode under the executable's
    // control. The cache period is reachable twice, as the field assetCachePeriod and as the
    // property AssetCachePeriod, and both end in the same variable. GetUseMemory is a property
    // too, so Lua reads it without parentheses.
    r.Class<AppSetting>("Corvina.AppSetting")
        .StaticField("luaVersion", &A::luaVersion)
        .StaticField("luaMd5", &A::luaMd5)
        .StaticField("luaSplitVersion", &A::luaSplitVersion)
        .StaticField("luaSplitMd5", &A::luaSplitMd5)
        .StaticField("cfgVersion", &A::cfgVersion)
        .StaticField("cfgMd5", &A::cfgMd5)
        .StaticField("otherResVersion", &A::otherResVersion)
        .StaticField("otherResVersionMd5", &A::otherResVersionMd5)
        .StaticField("machineResVersion", &A::machineResVersion)
        .StaticField("machineResVersionMd5", &A::machineResVersionMd5)
        .StaticField("newsResVersion", &A::newsResVersion)
        .StaticField("newsResVersionMd5", &A::newsResVersionMd5)
        .StaticField("ageLimitSwitch", &A::ageLimitSwitch)
        .StaticField("runningMode", &A::runningMode)
        .StaticField("remoteServerHost", &A::remoteServerHost)
        .StaticField("resUrl", &A::resUrl)
        .StaticField("backupResUrl", &A::backupResUrl)
        .StaticField("assetCachePeriod", &A::assetCachePeriod)
        .StaticField("maxLiveFrame", &A::maxLiveFrame)
        .StaticProperty("simulatePhoneMode", [] { return A::simulatePhoneMode(); })
        .StaticProperty("AssetCachePeriod", [] { return A::assetCachePeriod; }, [](float v) { A::SetAssetCachePeriod(v); })
        .StaticProperty("version", &A::version)
        .StaticProperty("platform", &A::platform)
        .StaticProperty("IsDebugMode", &A::IsDebugMode)
        .StaticProperty("IsReviewMode", &A::IsReviewMode)
        .StaticProperty("IsReleaseMode", &A::IsReleaseMode)
        .StaticProperty("serverHost", &A::serverHost)
        .StaticProperty("PersistentDataPath", &A::PersistentDataPath)
        .StaticProperty("GameCachePath", &A::GameCachePath)
        .StaticProperty("GameTempCachePath", &A::GameTempCachePath)
        .StaticProperty("PackageInGameCachePath", &A::PackageInGameCachePath)
        .StaticProperty("PackageInGameCachePathUrl", &A::PackageInGameCachePathUrl)
        .StaticProperty("VersionGetUrl", &A::VersionGetUrl)
        .StaticProperty("LuaDownloadUrl", &A::LuaDownloadUrl)
        .StaticProperty("CfgDownloadUrl", &A::CfgDownloadUrl)
        .StaticProperty("GetUseMemory", &A::GetUseMemory)
        .Static("CheckDebugCondition", &A::CheckDebugCondition)
        .Static("ShouldBlockPopWindow", &A::ShouldBlockPopWindow)
        .Static("MapMachineShouldShow", &A::MapMachineShouldShow)
        .Static("ShouldBlockMachineEffect", &A::ShouldBlockMachineEffect);
}

}  // namespace Corvina

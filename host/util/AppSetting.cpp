/*
 * Derives paths, addresses and version strings from the static settings and the engine's own
 * values. Nothing is cached: a version number or server written later shows up in the next result.
 * The path methods build on one another, with PersistentDataPath as the root of both cache
 * folders, and platform() decides where Android takes a different route.
 */
#include "host/util/AppSetting.h"

#include <fstream>

#include "host/util/DeviceUtil.h"
#include "host/util/StringFormat.h"
#include "platform/core/Application.h"

namespace Corvina {

std::string AppSetting::url = "https://center.corvina-games.com";
std::string AppSetting::resUrl = "https://res-dev.corvina-games.com";
std::string AppSetting::backupResUrl = "https://res-backup.corvina-games.com";
std::string AppSetting::debugServerHost = "http://game-debug.corvina-games.com/";
std::string AppSetting::localServerHost = "http://127.0.0.1:5000/";
std::string AppSetting::supportMail = "support@corvina-games.com";
std::string AppSetting::makerSiteUrl = "https://www.corvina-games.com";

// Off Android and iOS the engine's version is ignored, and the fixed string also goes into
// VersionGetUrl.
std::string AppSetting::version() {
    const std::string& p = engine::Application::platform();
    if (p == "android" || p == "ios") return engine::Application::version();
    return "5.8.0";
}

std::string AppSetting::platform() {
    const std::string& p = engine::Application::platform();
    if (p == "android" || p == "ios") return p;
    return "editor";
}

// With phone mode off, the local host wins even over a server named by the reply. An empty remote
// string counts as absent.
std::string AppSetting::serverHost() {
    if (!simulatePhoneMode_) return localServerHost;
    if (remoteServerHost && !remoteServerHost->empty()) return *remoteServerHost;
    return debugServerHost;
}

std::string AppSetting::PersistentDataPath() {
    if (platform() == "android") return DeviceUtil::GetAndroidReleasePersistentDataPath();
    return engine::Application::persistentDataPath();
}

std::string AppSetting::GameCachePath() { return PersistentDataPath() + "/" + gameCacheFolderName; }
// The temp folder name already contains "GameCache/", so this folder lies inside GameCachePath and
// goes when that tree is deleted.
std::string AppSetting::GameTempCachePath() { return PersistentDataPath() + "/" + gameTempCacheFolderName; }
std::string AppSetting::PackageInGameCachePath() {
    return engine::Application::streamingAssetsPath() + "/" + gameCacheFolderName;
}
std::string AppSetting::PackageInGameCachePathUrl() {
    if (platform() == "android") return PackageInGameCachePath();
    std::string p = PackageInGameCachePath();
    // An absolute POSIX path already starts with "/"; keep the URL well formed.
    if (!p.empty() && p[0] == '/') return "file://" + p;
    return "file:///" + p;
}

std::string AppSetting::VersionGetUrl() {
    return Format("{0}/Version/NewVersion?version={1}&channel={2}&clientid={3}", url, version(), channel,
                  DeviceUtil::GetDeviceId());
}
std::string AppSetting::LuaDownloadUrl() {
    return Format("{0}/scriptsk/package2023/version_{1}/{2}", resUrl, luaVersion, luaFileName);
}
// Unlike LuaDownloadUrl this has no host: cfgVersion 7 gives
// /configk/package2023/version_7/configk.ab.
std::string AppSetting::CfgDownloadUrl() { return Format("/configk/package2023/version_{0}/{1}", cfgVersion, cfgFileName); }

int AppSetting::GetUseMemory() {
    // Resident set size of the process stands in for the engine's allocated total.
    std::ifstream in("/proc/self/statm");
    // If the file cannot be opened, both stay 0 and so does the result.
    long long pages = 0, resident = 0;
    in >> pages >> resident;
    long long bytes = resident * 4096;
    // 51200 resident pages make 209715200 bytes, which gives 200; a partial MiB is dropped.
    return static_cast<int>(bytes / 1048576);
}

}  // namespace Corvina

#pragma once
#include <array>
#include <optional>
#include <string>

namespace Corvina {

// The process's settings record: built-in defaults, overwritten by the server's
// version reply and by the Lua game. Absent strings are std::nullopt.
class AppSetting {
public:
    static inline int luaVersion = 0;
    static inline std::optional<std::string> luaMd5;
    static inline std::array<int, 2> luaSplitVersion{0, 0};  // 0 inner game, 1 outer game
    static inline std::array<std::optional<std::string>, 2> luaSplitMd5;
    static inline int cfgVersion = 0;
    static inline std::optional<std::string> cfgMd5;
    static inline int otherResVersion = 0;
    static inline std::optional<std::string> otherResVersionMd5;
    static inline int machineResVersion = 0;
    static inline std::optional<std::string> machineResVersionMd5;
    static inline int newsResVersion = 0;
    static inline std::optional<std::string> newsResVersionMd5;
    static inline bool ageLimitSwitch = true;
    static inline std::string runningMode = "debug";
    static inline std::optional<std::string> remoteServerHost;
    static inline std::string packageInfoFileName = "package_info.ab";
    static inline std::string luaFileName = "scriptsk.ab";
    static inline std::array<std::string, 2> luaSplitFileName{"scriptsk_innergame.ab", "scriptsk_outergame.ab"};
    static inline std::array<std::string, 2> luaSplitPathName{"scriptsk_innergame", "scriptsk_outergame"};
    static inline std::string cfgFileName = "configk.ab";
    static inline std::string gameCacheFolderName = "GameCache";
    static inline std::string gameTempCacheFolderName = "GameCache/UserTemp";
    static inline std::string channel = "GooglePlay-Release";
    static std::string url;           // center server base (https, no trailing "/")
    static std::string resUrl;        // primary content link
    static std::string backupResUrl;  // second content link
    static inline float assetCachePeriod = 90.0f;
    static inline int maxLiveFrame = 3600;
    static inline bool loadLuaDirectlyInSimulatePhoneMode = false;

    // Device pipeline switch (read-only for the game; the executable sets it once).
    static bool simulatePhoneMode() { return simulatePhoneMode_; }
    static void SetSimulatePhoneMode(bool on) { simulatePhoneMode_ = on; }

    // Game server bases used when the reply names none (settings).
    static std::string debugServerHost;
    static std::string localServerHost;
    // The support mail address and the maker's web site (policy and terms pages).
    static std::string supportMail;
    static std::string makerSiteUrl;

    static std::string version();
    static std::string platform();
    static bool IsDebugMode() { return runningMode == "debug"; }
    static bool IsReviewMode() { return runningMode == "review"; }
    static bool IsReleaseMode() { return runningMode == "release"; }
    static std::string serverHost();
    static std::string PersistentDataPath();
    static std::string GameCachePath();
    static std::string GameTempCachePath();
    static std::string PackageInGameCachePath();
    static std::string PackageInGameCachePathUrl();
    static std::string VersionGetUrl();
    static std::string LuaDownloadUrl();
    static std::string CfgDownloadUrl();
    // Engine memory in whole MiB.
    static int GetUseMemory();
    static void SetAssetCachePeriod(float v) { assetCachePeriod = v; }

    static bool CheckDebugCondition(const std::string&) { return false; }
    static bool ShouldBlockPopWindow(const std::string&) { return false; }
    static bool MapMachineShouldShow(const std::string&) { return true; }
    static bool ShouldBlockMachineEffect(const std::string&) { return false; }

private:
    static inline bool simulatePhoneMode_ = true;
};

}  // namespace Corvina

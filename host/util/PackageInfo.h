#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>

namespace Corvina {

// Versions and digests of what the application package ships, filled by the boot
// from the package-info file.
class PackageInfo {
public:
    static inline int luaVersion = 0;
    static inline std::optional<std::string> luaMd5;
    static inline std::array<int, 2> luaSplitVersion{0, 0};
    static inline std::array<std::optional<std::string>, 2> luaSplitMd5;
    static inline int cfgVersion = 0;
    static inline std::optional<std::string> cfgMd5;
    static inline bool isStandalone = false;
    static inline std::optional<std::string> standaloneVersionInfo;
    static inline std::map<std::string, std::string> resFileDict;
    static inline std::map<std::string, int> resFileEncryptDict;
    static inline bool hasLua = false;
    static inline std::array<bool, 2> hasSplitLua{false, false};
    static inline bool hasCfg = false;

    // filename is shipped and its digest equals md5 exactly.
    static bool HasResFile(const std::string& filename, const std::string& md5);
    // filename + "_" + digest when shipped, else absent.
    static std::optional<std::string> GetResFileFullName(const std::string& filename);
    // The file's encryption parameter, 0 when unknown.
    static int GetResFileEncryptParam(const std::string& filename);
};

}  // namespace Corvina

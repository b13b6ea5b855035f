/*
 * Looks up shipped files by name in the static maps. Lookups use find, because operator[] would
 * insert an entry for each unknown name.
 */
#include "host/util/PackageInfo.h"

namespace Corvina {

bool PackageInfo::HasResFile(const std::string& filename, const std::string& md5) {
    auto it = resFileDict.find(filename);
    return it != resFileDict.end() && it->second == md5;
}

std::optional<std::string> PackageInfo::GetResFileFullName(const std::string& filename) {
    auto it = resFileDict.find(filename);
    if (it == resFileDict.end()) return std::nullopt;
    // A file "a.ab" with digest "9f" gives "a.ab_9f".
    return filename + "_" + it->second;
}

int PackageInfo::GetResFileEncryptParam(const std::string& filename) {
    auto it = resFileEncryptDict.find(filename);
    return it == resFileEncryptDict.end() ? 0 : it->second;
}

}  // namespace Corvina

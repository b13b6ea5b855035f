/*
 * Recognises file URLs and converts them to absolute local paths, returning nullopt for a URL it
 * cannot convert.
 */
#include "platform/net/FileUrl.h"

#include <cctype>

namespace engine {
namespace {

// Only s is folded to lower case, so prefix must be given in lower case.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool IsFileUrl(const std::string& url) { return StartsWithNoCase(url, "file:"); }

std::optional<std::filesystem::path> FileUrlToPath(const std::string& url) {
    if (!StartsWithNoCase(url, "file://")) return std::nullopt;
    std::string rest = url.substr(7);
    // Drops the 9 letters of "localhost" but keeps the slash: "localhost/tmp/a" becomes "/tmp/a".
    if (StartsWithNoCase(rest, "localhost/")) rest = rest.substr(9);
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    // Tested before decoding, so an escaped "%23" still puts a '#' into the path.
    if (rest.find_first_of("?#") != std::string::npos) return std::nullopt;
    std::string path;
    path.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path.push_back(rest[i]);
            continue;
        }
        if (i + 2 >= rest.size()) return std::nullopt;
        int hi = HexValue(rest[i + 1]), lo = HexValue(rest[i + 2]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, which is '/'.
        path.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return std::filesystem::path(path);
}

}  // namespace engine

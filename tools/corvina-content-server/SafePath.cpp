/*
 * Maps a URL path to a file path in two stages: segments are checked and joined as text, then the
 * result is resolved on disk to catch symbolic links.
 */
#include "tools/corvina-content-server/SafePath.h"

#include <algorithm>
#include <system_error>

namespace contentserver {
namespace fs = std::filesystem;

namespace {

// Compares whole components, so "/srv/root2" is not within "/srv/root" as a string prefix test
// would claim.
bool IsWithin(const fs::path& root, const fs::path& p) {
    auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    return r == root.end();
}

}  // namespace

std::optional<fs::path> ResolveUnder(const fs::path& root, const std::string& urlPath) {
    if (urlPath.empty() || urlPath.front() != '/') return std::nullopt;
    if (urlPath.find('\0') != std::string::npos || urlPath.find('\\') != std::string::npos)
        return std::nullopt;
    fs::path out = root;
    size_t pos = 1;
    while (pos <= urlPath.size()) {
        size_t next = urlPath.find('/', pos);
        if (next == std::string::npos) next = urlPath.size();
        std::string segment = urlPath.substr(pos, next - pos);
        pos = next + 1;
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") return std::nullopt;
        out /= segment;
    }
    // Symbolic links may point anywhere: compare the resolved path with root.
    std::error_code ec;
    // weakly_canonical tolerates a missing tail, so absent files still map and the caller can
    // answer 404.
    fs::path resolved = fs::weakly_canonical(out, ec);
    if (ec || !IsWithin(root, resolved)) return std::nullopt;
    return out;
}

}  // namespace contentserver

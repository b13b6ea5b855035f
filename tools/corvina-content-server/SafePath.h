#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace contentserver {

// Maps a decoded URL path onto a file under root (root must be canonical). Returns
// nothing when the path would leave root: ".." segments, backslashes, NUL bytes, or
// a symbolic link that resolves outside root. The file itself need not exist.
std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& root,
                                                  const std::string& urlPath);

}  // namespace contentserver

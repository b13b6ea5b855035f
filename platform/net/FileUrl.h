#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// True when url uses the file scheme (any case).
bool IsFileUrl(const std::string& url);

// The local path of "file:///abs/path" or "file://localhost/abs/path", with
// percent escapes decoded; nothing for other hosts, relative paths, a query or an
// escaped NUL.
std::optional<std::filesystem::path> FileUrlToPath(const std::string& url);

}  // namespace engine

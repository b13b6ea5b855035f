#pragma once
#include <filesystem>

#include "tools/corvina-content-server/Router.h"

namespace contentserver {

// Serves GET and HEAD of files under root: DIR/<path>, else DIR/<path>.json (the JSON
// routes of the center server). The query string plays no part in the lookup.
// Paths that would leave root get 403; missing files 404.
Router::Handler MakeFileHandler(std::filesystem::path canonicalRoot);

// Content type by file extension.
std::string ContentTypeFor(const std::filesystem::path& file);

}  // namespace contentserver

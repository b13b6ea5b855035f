#pragma once
#include <functional>
#include <string>

namespace Corvina {

// Called when an asset bundle is in the cache, with the lower-case hex MD5 of the
// file as downloaded and of the file as it now lies in the cache folder.
using ABReadyCallBack = std::function<void(const std::string& downloadedMd5, const std::string& cachedMd5)>;

// A file asked for and not yet started.
struct WaitFileInfo {
    std::string fileName;
    ABReadyCallBack abReadyCallBack;  // empty for files that are not asset bundles
};

}  // namespace Corvina

#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/AsyncOperation.h"

namespace engine {

// The engine's asynchronous recompression of a downloaded bundle (download form)
// into its runtime form (docs/asset-bundle.md). The work runs on a background
// thread; the operation completes on the main thread. The output is written to a
// temporary file in the input's folder (the output's when they lie on different
// file systems) and renamed into place, so outPath holds either its old content or
// the complete new bundle; inPath may equal outPath. The input is not changed.
class AssetBundleRecompressOperation : public AsyncOperation {
public:
    bool success = false;
    std::string result;               // result name: "Success", "NotValidAssetBundle", "NotMatchingCrc",
                                      // "FailedRead", "FailedDecompression", "FailedWrite"
    std::string humanReadableResult;  // readable text of the result

    void Finish(bool ok, std::string name, std::string text) {
        success = ok;
        result = std::move(name);
        humanReadableResult = std::move(text);
        Complete();
    }
};

// Starts recompressing inPath into outPath. expectedCrc: the CRC-32 of the bundle's
// data region, 0 for no check. highPriority puts the work ahead of other background
// work. Throws std::invalid_argument for an empty path.
std::shared_ptr<AssetBundleRecompressOperation> RecompressAssetBundleAsync(const std::string& inPath,
                                                                         const std::string& outPath,
                                                                         uint32_t expectedCrc = 0,
                                                                         bool highPriority = true);

// The recompression itself, run on the calling thread (the background job and the
// benchmarks use it). Returns the result name; text gets the readable result.
std::string RecompressAssetBundle(const std::string& inPath, const std::string& outPath, uint32_t expectedCrc,
                                  std::string* text);

}  // namespace engine

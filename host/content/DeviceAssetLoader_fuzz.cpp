// Fuzzer bytes as an asset index in the cache: the loader reads it and is created,
// or is refused with std::runtime_error (the cache holds no manifests, so a readable
// index ends in that refusal too).
#include <cstdint>
#include <stdexcept>

#include "host/content/ContentFuzzBed.h"
#include "host/content/DeviceAssetLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvina::fuzz::WriteCacheFile(Corvina::DeviceAssetLoader::AssetIndexFiles[0], data, size);
    try {
        Corvina::DeviceAssetLoader loader;
    } catch (const std::runtime_error&) {
    }
    return 0;
}

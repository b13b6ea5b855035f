// Fuzzer bytes as a file list in the cache: the helper is created or refused with
// std::runtime_error.
#include <cstdint>
#include <stdexcept>

#include "host/content/ContentFuzzBed.h"
#include "host/content/DeviceAssetDownloadHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        const uint8_t empty[] = {'[', ']'};
        for (const char* list : {"outergame_file_list.json", "externalnews_file_list.json"})
            Corvina::fuzz::WriteCacheFile(list, empty, sizeof empty);
        return true;
    }();
    (void)ready;
    Corvina::fuzz::WriteCacheFile("innergame_file_list.json", data, size);
    try {
        Corvina::DeviceAssetDownloadHelper helper;
    } catch (const std::runtime_error&) {
    }
    return 0;
}

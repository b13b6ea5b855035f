// Fuzzer bytes as a bundle file (see BundleFuzzInput.h): opening fails with a reason
// or gives entries that all read, or fail with a reason, and decode.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/assets/AssetDecoder.h"
#include "platform/assets/BundleFile.h"
#include "platform/assets/BundleFuzzInput.h"
#include "platform/core/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = engine::bundle::fuzz::ScratchPath("bundle-fuzz");
    static bool quiet = (engine::Debug::SetConsoleLevel(3), true);
    (void)quiet;
    engine::bundle::fuzz::WriteBundleFile(path, data, size);
    std::string error;
    auto b = engine::bundle::BundleFile::Open(path, &error);
    if (!b) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const auto& e : b->entries()) {
        std::string out, why;
        if (b->Read(e, out, &why) ? out.size() != e.size : why.empty()) std::abort();
        if (b->Find(e.path) == nullptr) std::abort();
        (void)engine::bundle::DecodeAsset(*b, e);
    }
    return 0;
}

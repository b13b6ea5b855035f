// Fuzzer bytes as a manifest description: parsed or refused with a reason, and every
// listed bundle's dependencies answer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/assets/AssetBundleManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto m = engine::AssetBundleManifest::Parse("AssetBundleManifest",
                                                std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!m) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const std::string& name : m->GetAllAssetBundles())
        if (!m->Contains(name)) std::abort();
        else (void)m->GetAllDependencies(name);
    return 0;
}

// Opens arbitrary bytes as a bundle file and reads every asset.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/assets/BundleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = "/tmp/bundle-fuzz-" + std::to_string(::getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (auto b = engine::bundle::BundleFile::Open(path, nullptr)) {
        std::string out;
        for (const auto& e : b->entries()) b->Read(e, out, nullptr);
    }
    return 0;
}

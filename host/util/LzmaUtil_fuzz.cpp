// Arbitrary bytes as an LZMA-alone stream: decoding succeeds or reports why, within the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/util/LzmaUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kCap = size_t{16} << 20;
    std::string out;
    std::string error;
    bool ok = Corvina::LzmaUtil::Decode(std::span<const uint8_t>(data, size), out, error, kCap);
    if (ok ? (out.size() > kCap || !error.empty()) : error.empty()) std::abort();
    return 0;
}

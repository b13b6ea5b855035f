// Fuzzer bytes as a "Range" header against a body size (the first 8 bytes): a
// satisfiable answer always lies inside the body.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/corvina-content-server/ByteRange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint64_t bodySize = 0;
    size_t n = size < 8 ? size : 8;
    std::memcpy(&bodySize, data, n);
    bodySize %= uint64_t{1} << 40;
    std::string header(reinterpret_cast<const char*>(data) + n, size - n);
    auto r = contentserver::ParseRange(header, bodySize);
    if (r.kind == contentserver::RangeKind::Satisfiable &&
        (r.range.first > r.range.last || r.range.last >= bodySize))
        std::abort();
    return 0;
}

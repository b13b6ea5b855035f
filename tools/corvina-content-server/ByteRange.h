#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace contentserver {

// One satisfiable byte range [first, last] of a body.
struct ByteRange {
    uint64_t first = 0;
    uint64_t last = 0;  // inclusive
    uint64_t length() const { return last - first + 1; }
};

enum class RangeKind {
    None,           // no usable range: serve the whole body (absent, multi-range, not bytes)
    Satisfiable,    // serve 206 with the range
    Unsatisfiable,  // serve 416
};

struct RangeRequest {
    RangeKind kind = RangeKind::None;
    ByteRange range;
};

// Reads a "Range" header value ("bytes=A-B", "bytes=A-", "bytes=-N") against a body size.
RangeRequest ParseRange(const std::string& header, uint64_t size);

}  // namespace contentserver

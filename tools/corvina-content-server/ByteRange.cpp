/*
 * Turns a Range header into one of three answers: ignore it, serve a part, or refuse. Text that
 * cannot be read as a single byte range is ignored, while a well-formed range that selects nothing
 * is unsatisfiable.
 */
#include "tools/corvina-content-server/ByteRange.h"

#include <charconv>

namespace contentserver {
namespace {

bool ParseNumber(std::string_view s, uint64_t& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be digits that fit in 64 bits: "12x" stops early, and a sign or an
    // overflow fails.
    return ec == std::errc() && end == s.data() + s.size();
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

RangeRequest ParseRange(const std::string& header, uint64_t size) {
    std::string_view v = Trim(header);
    constexpr std::string_view kUnit = "bytes=";
    if (v.substr(0, kUnit.size()) != kUnit) return {};
    v.remove_prefix(kUnit.size());
    // Several ranges would need a multipart reply; serving the whole body is allowed.
    if (v.find(',') != std::string_view::npos) return {};
    size_t dash = v.find('-');
    if (dash == std::string_view::npos) return {};
    std::string_view a = Trim(v.substr(0, dash));
    std::string_view b = Trim(v.substr(dash + 1));

    RangeRequest out;
    if (a.empty()) {  // suffix: the last N bytes
        uint64_t n = 0;
        if (!ParseNumber(b, n)) return {};
        if (n == 0 || size == 0) return {RangeKind::Unsatisfiable, {}};
        // For size 100, "bytes=-30" gives 70 to 99, and "bytes=-500" is cut to the whole body, 0
        // to 99.
        uint64_t take = n < size ? n : size;
        out.range = {size - take, size - 1};
    } else {
        uint64_t first = 0;
        if (!ParseNumber(a, first)) return {};
        // Avoids wrapping size - 1 for an empty body, which the check on first then rejects.
        uint64_t last = size == 0 ? 0 : size - 1;
        if (!b.empty()) {
            uint64_t end = 0;
            if (!ParseNumber(b, end) || end < first) return {};
            // An end past the body is clamped: "bytes=90-200" of 100 gives 90 to 99, while
            // "bytes=100-" is unsatisfiable.
            if (end < last) last = end;
        }
        if (first >= size) return {RangeKind::Unsatisfiable, {}};
        out.range = {first, last};
    }
    out.kind = RangeKind::Satisfiable;
    return out;
}

}  // namespace contentserver

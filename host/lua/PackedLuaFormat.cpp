/*
 * Encodes an index length into the bundle's scrambled head-size field and decodes it again.
 * Decoding passes the field through XorField, then IndexLength; the same XOR serves both
 * directions.
 */
#include "host/lua/PackedLuaFormat.h"

#include <charconv>
#include <stdexcept>

#include "host/util/SecurityUtil.h"

namespace Corvina::PackedLuaFormat {

namespace {
std::string XorWithKey(std::string_view bytes) {
    auto out = SecurityUtil::Xor(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), kKey);
    return std::string(out.begin(), out.end());
}
}  // namespace

std::string HeadSizeField(int64_t indexLength) {
    if (indexLength < 1 || indexLength > kMaxIndexLength)
        throw std::length_error("index stream of " + std::to_string(indexLength) +
                                " bytes does not fit the head-size field");
    // For 100 bytes this gives 100 × 7 + 3571 = 4271, followed by 12 blanks.
    std::string text = std::to_string(indexLength * kMultiplier + kAddend);
    text.resize(kHeadSizeLength, ' ');
    return XorWithKey(text);
}

std::string XorField(std::string_view field) { return XorWithKey(field.substr(0, kHeadSizeLength)); }

std::optional<int64_t> IndexLength(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (char c : text)
        if (c != ' ') digits.push_back(c);
    std::string_view v = digits;
    if (!v.empty() && v.front() == '+') {
        v.remove_prefix(1);
        // from_chars takes no plus sign, so it was removed above; this check keeps +-5 from
        // passing as -5.
        if (v.empty() || v.front() < '0' || v.front() > '9') return std::nullopt;
    }
    int32_t n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // Rejects empty text, trailing characters and values beyond 32 bits.
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    // 4271 gives 700 / 7 = 100.
    return (int64_t{n} - kAddend) / kMultiplier;
}

}  // namespace Corvina::PackedLuaFormat

#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace Extensions {

class StringExtension {
public:
    // Copies the n UTF-16 units of str into result[0..n-1] and a line feed (10) into
    // result[n]; returns n. result is the caller's reusable buffer: it is replaced by
    // a new buffer of exactly n + 1 units only when n >= its length, so nothing is
    // allocated while it is long enough.
    static int32_t ToCharArrayNoGC(std::u16string_view str, std::vector<char16_t>& result);
    // The same for UTF-8 text, n counting the UTF-16 units it decodes to (each byte of
    // a malformed sequence reads as U+FFFD).
    static int32_t ToCharArrayNoGC(std::string_view utf8, std::vector<char16_t>& result);
};

}  // namespace Extensions

/*
 * Writes text as UTF-16 units plus a closing line feed into a buffer the caller reuses. UTF-16
 * input is copied directly, while UTF-8 input is decoded twice: one pass counts the units so the
 * buffer can be sized, the next writes them. Both passes must use the same decoder, or the count
 * and the writes would disagree.
 */
#include "host/util/StringExtension.h"

#include <algorithm>

namespace Extensions {

namespace {

// Decodes one code point starting at s[i] and advances i; malformed input gives
// U+FFFD and consumes one byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    size_t len;
    // min is the smallest value that needs this length; a smaller result is an overlong form, such
    // as C0 80 for zero, and is refused below.
    char32_t cp, min;
    if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // Checked before the loop reads the continuation bytes, so a sequence cut off by the end of
    // the text is not read past.
    if (i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

// Makes sure result can take n units plus the line feed.
void Reserve(std::vector<char16_t>& result, size_t n) {
    // Equality also replaces the buffer, since index n must exist for the line feed. Old contents
    // are dropped, not copied.
    if (n >= result.size()) result = std::vector<char16_t>(n + 1);
}

}  // namespace

int32_t StringExtension::ToCharArrayNoGC(std::u16string_view str, std::vector<char16_t>& result) {
    const size_t n = str.size();
    Reserve(result, n);
    std::copy(str.begin(), str.end(), result.begin());
    result[n] = u'\n';
    return static_cast<int32_t>(n);
}

int32_t StringExtension::ToCharArrayNoGC(std::string_view utf8, std::vector<char16_t>& result) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) n += NextCodePoint(utf8, i) >= 0x10000 ? 2 : 1;
    Reserve(result, n);
    size_t o = 0;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give D83D and the lower
            // ten, 0x200, give DE00.
            result[o++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            result[o++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            result[o++] = static_cast<char16_t>(cp);
        }
    }
    result[n] = u'\n';
    return static_cast<int32_t>(n);
}

}  // namespace Extensions

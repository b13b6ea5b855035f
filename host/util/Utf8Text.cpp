/*
 * Turns file bytes of several Unicode encodings into valid UTF-8. DecodeFileText picks the
 * encoding from the leading byte order mark and passes the rest to one converter, with unmarked
 * text taken as UTF-8. Append encodes the code points and swaps invalid ones for U+FFFD, so the
 * UTF-16 and UTF-32 readers need not check for them.
 */
#include "host/util/Utf8Text.h"

#include <cstdint>

namespace Corvina::utf8 {

void Append(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Sanitize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    const size_t n = s.size();
    size_t i = 0;
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    while (i < n) {
        const uint8_t b = byte(i);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        int len = 0;
        uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        // The lead byte sets the length and narrows the second byte. C0 and C1 could only start
        // overlong forms and F5 upwards would pass U+10FFFF, so they keep len 0. The limits after
        // E0 and F0 exclude overlong forms, the one after ED surrogates, and the one after F4
        // values that are too large.
        if (b >= 0xC2 && b <= 0xDF) len = 2;
        else if (b == 0xE0) { len = 3; lo = 0xA0; }
        else if (b >= 0xE1 && b <= 0xEC) len = 3;
        else if (b == 0xED) { len = 3; hi = 0x9F; }
        else if (b >= 0xEE && b <= 0xEF) len = 3;
        else if (b == 0xF0) { len = 4; lo = 0x90; }
        else if (b >= 0xF1 && b <= 0xF3) len = 4;
        else if (b == 0xF4) { len = 4; hi = 0x8F; }
        if (len == 0) {
            Append(out, 0xFFFD);
            ++i;
            continue;
        }
        size_t k = i + 1;
        bool ok = true;
        for (int j = 1; j < len; ++j, ++k) {
            const uint8_t lower = j == 1 ? lo : 0x80, upper = j == 1 ? hi : 0xBF;
            if (k >= n || byte(k) < lower || byte(k) > upper) {
                ok = false;
                break;
            }
        }
        if (ok) out.append(s.substr(i, len));
        else Append(out, 0xFFFD);
        // For E4 B8 41, the third byte fails, so one U+FFFD replaces E4 B8 and the scan resumes at
        // 41, which is kept as 'A'. k is at least i + 1, so the loop moves forward.
        i = ok ? i + len : k;  // a broken sequence gives up only its valid prefix
    }
    return out;
}

namespace {
std::string FromUtf16(std::string_view b, bool bigEndian) {
    std::string out;
    size_t i = 0;
    auto unit = [&](size_t k) -> char16_t {
        auto x = static_cast<uint8_t>(b[k]), y = static_cast<uint8_t>(b[k + 1]);
        return static_cast<char16_t>(bigEndian ? (x << 8 | y) : (y << 8 | x));
    };
    while (i + 1 < b.size()) {
        char16_t u = unit(i);
        // Advanced by one unit only; if the next is not a low surrogate, it is read again as a
        // character of its own.
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < b.size()) {
            char16_t v = unit(i);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                i += 2;
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
                Append(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                continue;
            }
        }
        Append(out, u);  // lone surrogates become U+FFFD
    }
    // An odd last byte cannot form a unit and becomes one U+FFFD.
    if (i < b.size()) Append(out, 0xFFFD);
    return out;
}

std::string FromUtf32(std::string_view b, bool bigEndian) {
    std::string out;
    size_t i = 0;
    for (; i + 3 < b.size(); i += 4) {
        uint32_t c = 0;
        for (int j = 0; j < 4; ++j) {
            // c is built from the top byte down, so little-endian input is read from the fourth
            // byte back to the first.
            uint32_t x = static_cast<uint8_t>(b[i + (bigEndian ? j : 3 - j)]);
            c = c << 8 | x;
        }
        Append(out, static_cast<char32_t>(c));
    }
    if (i < b.size()) Append(out, 0xFFFD);
    return out;
}

// substr shortens to the text's length, so text shorter than the mark does not match.
bool Starts(std::string_view b, std::string_view mark) { return b.substr(0, mark.size()) == mark; }
}  // namespace

std::string DecodeFileText(std::string_view b) {
    using namespace std::literals;
    if (Starts(b, "\xEF\xBB\xBF"sv)) return Sanitize(b.substr(3));
    // Must come before the UTF-16 test, since this mark begins with the same FF FE. The sv suffix
    // keeps the zero bytes, at which a plain C string would end.
    if (Starts(b, "\xFF\xFE\x00\x00"sv)) return FromUtf32(b.substr(4), false);
    if (Starts(b, "\x00\x00\xFE\xFF"sv)) return FromUtf32(b.substr(4), true);
    if (Starts(b, "\xFF\xFE"sv)) return FromUtf16(b.substr(2), false);
    if (Starts(b, "\xFE\xFF"sv)) return FromUtf16(b.substr(2), true);
    return Sanitize(b);
}

}  // namespace Corvina::utf8

#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 helpers for texts that cross from bytes (files, Lua strings) into text operations.
namespace Corvina::utf8 {

// Appends code point cp (U+FFFD for surrogates and values above U+10FFFF).
void Append(std::string& out, char32_t cp);
// text with each maximal ill-formed subsequence replaced by U+FFFD.
std::string Sanitize(std::string_view text);
// File bytes as text: a UTF-8, UTF-16 (LE/BE) or UTF-32 (LE/BE) byte-order mark
// selects the encoding and is dropped; without one the bytes are UTF-8.
std::string DecodeFileText(std::string_view bytes);

}  // namespace Corvina::utf8

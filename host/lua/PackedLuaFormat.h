#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The packed Lua bundle layout shared by the reader (PackedLuaLoader) and the packer
// (corvina-pack lua); docs/packed-lua-bundle.md describes it.
namespace Corvina::PackedLuaFormat {

// Bytes of the scrambled head-size field at the start of a bundle.
inline constexpr int32_t kHeadSizeLength = 16;
// XOR key of the head-size field; its first 16 bytes cover the field. Obfuscation
// only: integrity comes from the MD5 digests the server announces.
inline constexpr std::string_view kKey = "Tarvane-Corvina/PackedLua#7";
static_assert(kKey.size() == 27);
// The field holds L × kMultiplier + kAddend for an index stream of L bytes.
inline constexpr int32_t kMultiplier = 7;
inline constexpr int32_t kAddend = 3571;
// Longest index stream whose field still fits a 32-bit integer.
inline constexpr int64_t kMaxIndexLength = (int64_t{std::numeric_limits<int32_t>::max()} - kAddend) / kMultiplier;

// The scrambled field for an index stream of indexLength bytes: the decimal digits of
// L × M + A padded with blanks to 16 bytes, XORed with the key.
// Throws std::length_error when indexLength is not in 1 .. kMaxIndexLength.
std::string HeadSizeField(int64_t indexLength);
// The first 16 bytes of field XORed with the key: scrambles plain text, unscrambles a field.
std::string XorField(std::string_view field);
// L from the unscrambled text: every blank removed, the rest a decimal 32-bit integer
// n (optional sign), L = (n − A) / M truncated toward zero. nullopt when not a number.
std::optional<int64_t> IndexLength(std::string_view text);

}  // namespace Corvina::PackedLuaFormat

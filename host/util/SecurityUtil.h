#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lua { class Registry; }

namespace Corvina {

// MD5 digests as lower-case hex text (downloads are checked against them) and a
// repeating-key XOR.
class SecurityUtil {
public:
    SecurityUtil() = delete;

    // MD5 (RFC 1321) of the file's bytes as 32 lower-case hex digits, or its first
    // size digits when size > 0. Throws std::out_of_range when size > 32 and
    // std::runtime_error when the file can't be opened or read.
    static std::string Md5File(const std::string& filePath, int size = 0);
    // MD5 of data, written as Md5File writes it. Throws std::out_of_range when size > 32.
    static std::string Md5(std::span<const uint8_t> data, int size = 0);
    static std::string Md5(std::string_view data, int size = 0);

    // data[i] XOR key[i mod n] over the key's UTF-8 bytes; data is not changed.
    // Empty data gives an empty result for any key; an empty key with non-empty
    // data throws std::invalid_argument.
    static std::vector<uint8_t> Xor(std::span<const uint8_t> data, std::string_view key);
    // Writes Xor of the source file's bytes to dstFilePath, replacing it through a
    // temporary file. Throws std::runtime_error on a read or write failure, and as Xor does.
    static void XorFile(const std::string& srcFilePath, const std::string& dstFilePath, std::string_view key);
};

// Corvina.SecurityUtil in Lua.
void ExposeSecurityUtil(lua::Registry& r);

}  // namespace Corvina

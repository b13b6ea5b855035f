#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lua { class Registry; }

namespace Corvina {

// Decoding of LZMA-alone streams (5 property bytes, 8-byte little-endian size,
// raw LZMA data; size all ones means "unknown, ends with an end marker").
// The public decoders never throw: a failure is one LogUtil error line and nothing.
class LzmaUtil {
public:
    LzmaUtil() = delete;

    // Decoded output larger than this is refused: a stream can announce any size and
    // a tiny stream can expand enormously, so neither is trusted for memory.
    static constexpr size_t kMaxDecodedBytes = size_t{1} << 30;
    // The decoder's own memory (mostly the dictionary the properties ask for).
    static constexpr uint64_t kMaxDecoderMemory = uint64_t{320} << 20;

    // The decoded bytes of the LZMA-alone file, read as a stream; nothing on failure.
    static std::optional<std::string> DecompressFileToString(const std::string& filePath);
    // The decoded bytes of rawData; nothing on failure.
    static std::optional<std::vector<uint8_t>> DecompressBytes(std::span<const uint8_t> rawData);
    // DecompressBytes as text (the bytes unchanged, Lua strings are bytes); nothing on failure.
    static std::optional<std::string> DecompressBytesToString(std::span<const uint8_t> rawData);

    // Development checks on "Config/output/configk.ab" under the project data folder:
    // decode through file streams into "cfgss.json" beside it, or in memory with the
    // text written to the engine log. Lines go to the engine log, ungated.
    static void DecompressFileTest();
    static void DecompressFileInMemoryTest();

    // The quiet core: decodes in into out (replacing its contents). On failure returns
    // false with a one-line reason in error; out is then unspecified.
    static bool Decode(std::span<const uint8_t> in, std::string& out, std::string& error,
                       size_t maxBytes = kMaxDecodedBytes);
    static bool Decode(std::span<const uint8_t> in, std::vector<uint8_t>& out, std::string& error,
                       size_t maxBytes = kMaxDecodedBytes);
};

// Corvina.LzmaUtil in Lua.
void ExposeLzmaUtil(lua::Registry& r);

}  // namespace Corvina

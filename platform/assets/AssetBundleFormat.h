#pragma once
// The on-disk layout of our asset bundles (docs/asset-bundle.md). Shared by the
// reader, the writers and the recompressor.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetType.h"

namespace engine::bundle {

inline constexpr char kMagic[4] = {'C', 'V', 'A', 'B'};
inline constexpr uint8_t kVersion = 1;

enum class Form : uint8_t {
    Download = 1,  // one xz (LZMA2) stream of table of contents and data
    Runtime = 2,   // plain table of contents, data in independent LZ4 chunks
};

// Limits that keep a damaged or hostile file from asking for absurd memory.
inline constexpr uint32_t kMaxTocSize = 64u << 20;
inline constexpr uint64_t kMaxDataSize = 2147483647u;  // file sizes are int32 in the file lists
inline constexpr uint32_t kMaxPathLength = 4096;
inline constexpr uint32_t kMinChunkSize = 4u << 10;
inline constexpr uint32_t kMaxChunkSize = 16u << 20;
inline constexpr uint32_t kDefaultChunkSize = 128u << 10;

inline constexpr size_t kHeaderSize = 24;         // magic, version, form, reserved, tocSize, reserved, dataSize
inline constexpr size_t kRuntimeExtraSize = 8;    // chunkSize, chunkCount
inline constexpr size_t kTocEntryFixedSize = 20;  // type, reserved, pathLength, offset, size

// One asset: its bytes are data[offset, offset + size).
struct Entry {
    std::string path;
    AssetType type = AssetType::Text;
    uint64_t offset = 0;
    uint64_t size = 0;
};

struct Header {
    Form form = Form::Download;
    uint32_t tocSize = 0;
    uint64_t dataSize = 0;
};

// One runtime chunk: compressed length and the CRC-32 of its decoded bytes.
struct ChunkInfo {
    uint32_t compressedSize = 0;
    uint32_t crc = 0;
};

// Little-endian helpers.
void PutU16(std::string& out, uint16_t v);
void PutU32(std::string& out, uint32_t v);
void PutU64(std::string& out, uint64_t v);
uint16_t GetU16(const uint8_t* p);
uint32_t GetU32(const uint8_t* p);
uint64_t GetU64(const uint8_t* p);

// The 24-byte header.
std::string EncodeHeader(const Header& h);
// Parses and checks a header (magic, version, form, limits). Nothing when invalid;
// error says why.
std::optional<Header> DecodeHeader(std::span<const uint8_t> bytes, std::string* error);

// The table of contents: entries in order.
std::string EncodeToc(const std::vector<Entry>& entries);
// Parses a table of contents for data of dataSize bytes. Refuses trailing bytes,
// empty or over-long paths, unknown types, duplicate paths (ignoring ASCII case)
// and ranges outside the data. Nothing when invalid; error says why.
std::optional<std::vector<Entry>> DecodeToc(std::span<const uint8_t> toc, uint64_t dataSize, std::string* error);

// Number of chunks of chunkSize that hold dataSize bytes.
uint64_t ChunkCount(uint64_t dataSize, uint32_t chunkSize);
// CRC-32 (IEEE) of data, continuing from crc.
uint32_t Crc32(std::span<const uint8_t> data, uint32_t crc = 0);

// ASCII lower case, for case-insensitive asset paths.
std::string LowerAscii(std::string_view s);

}  // namespace engine::bundle

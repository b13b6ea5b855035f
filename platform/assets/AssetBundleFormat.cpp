/*
 * Encodes and decodes the header and table of contents of a bundle file, and holds the small
 * helpers for integers, checksums, chunk counts and path case. The encoders write what they are
 * given without checking it; the decoders treat their input as possibly damaged and test each size
 * before they read or allocate by it. A failed decode gives nullopt and a reason in error. The
 * functions share no state.
 */
#include "platform/assets/AssetBundleFormat.h"

#include <lzma.h>

#include <cstring>
#include <unordered_set>

namespace engine::bundle {

namespace {
// Returns false, but the decoders use it as "return Fail(...), std::nullopt": the comma operator
// runs it for the message and yields the nullopt.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}
}  // namespace

// Low byte first: 0x1234 is stored as 34 12.
void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The casts come before the shifts because a byte is promoted to int, where a top byte of 0x80 or
// more would not fit after a shift by 24.
uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t GetU64(const uint8_t* p) { return static_cast<uint64_t>(GetU32(p)) | (static_cast<uint64_t>(GetU32(p + 4)) << 32); }

// Byte offsets: magic 0, version 4, form 5, reserved 6, tocSize 8, reserved 12, dataSize 16.
// DecodeHeader reads by these numbers, so both must change together.
std::string EncodeHeader(const Header& h) {
    std::string out(kMagic, 4);
    out.push_back(static_cast<char>(kVersion));
    out.push_back(static_cast<char>(h.form));
    PutU16(out, 0);
    PutU32(out, h.tocSize);
    PutU32(out, 0);
    PutU64(out, h.dataSize);
    return out;
}

std::optional<Header> DecodeHeader(std::span<const uint8_t> b, std::string* error) {
    if (b.size() < kHeaderSize) return Fail(error, "file too short for a bundle header"), std::nullopt;
    if (std::memcmp(b.data(), kMagic, 4) != 0) return Fail(error, "not an asset bundle (bad magic)"), std::nullopt;
    if (b[4] != kVersion) return Fail(error, "unsupported bundle version " + std::to_string(b[4])), std::nullopt;
    Header h;
    if (b[5] != static_cast<uint8_t>(Form::Download) && b[5] != static_cast<uint8_t>(Form::Runtime))
        return Fail(error, "unknown bundle form " + std::to_string(b[5])), std::nullopt;
    h.form = static_cast<Form>(b[5]);
    if (GetU16(b.data() + 6) != 0 || GetU32(b.data() + 12) != 0)
        return Fail(error, "reserved header fields are not zero"), std::nullopt;
    h.tocSize = GetU32(b.data() + 8);
    h.dataSize = GetU64(b.data() + 16);
    // Four bytes is the smallest table, holding just a count of zero.
    if (h.tocSize < 4 || h.tocSize > kMaxTocSize)
        return Fail(error, "bad table of contents size " + std::to_string(h.tocSize)), std::nullopt;
    if (h.dataSize > kMaxDataSize) return Fail(error, "bad data size " + std::to_string(h.dataSize)), std::nullopt;
    return h;
}

// The path length is cut to 16 bits, so callers must keep paths within kMaxPathLength for
// DecodeToc to accept the result.
std::string EncodeToc(const std::vector<Entry>& entries) {
    std::string out;
    PutU32(out, static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        out.push_back(static_cast<char>(e.type));
        out.push_back(0);
        PutU16(out, static_cast<uint16_t>(e.path.size()));
        PutU64(out, e.offset);
        PutU64(out, e.size);
        out += e.path;
    }
    return out;
}

std::optional<std::vector<Entry>> DecodeToc(std::span<const uint8_t> toc, uint64_t dataSize, std::string* error) {
    if (toc.size() < 4) return Fail(error, "table of contents too short"), std::nullopt;
    uint32_t count = GetU32(toc.data());
    size_t pos = 4;
    // Bounds the count before reserve allocates by it. A table of 64 bytes has room for at most
    // (64 - 4) / 20 = 3 entries.
    if (count > (toc.size() - 4) / kTocEntryFixedSize)
        return Fail(error, "asset count " + std::to_string(count) + " does not fit the table of contents"), std::nullopt;
    std::vector<Entry> entries;
    entries.reserve(count);
    std::unordered_set<std::string> seen;
    for (uint32_t i = 0; i < count; ++i) {
        // Still needed after the count check, which left out the paths: they use up room that
        // later entries would need.
        if (toc.size() - pos < kTocEntryFixedSize) return Fail(error, "table of contents cut short"), std::nullopt;
        const uint8_t* p = toc.data() + pos;
        Entry e;
        if (!IsStoredAssetType(p[0])) return Fail(error, "unknown asset type " + std::to_string(p[0])), std::nullopt;
        e.type = static_cast<AssetType>(p[0]);
        if (p[1] != 0) return Fail(error, "reserved entry field is not zero"), std::nullopt;
        uint16_t len = GetU16(p + 2);
        e.offset = GetU64(p + 4);
        e.size = GetU64(p + 12);
        pos += kTocEntryFixedSize;
        if (len == 0 || len > kMaxPathLength) return Fail(error, "bad asset path length"), std::nullopt;
        if (toc.size() - pos < len) return Fail(error, "asset path runs past the table of contents"), std::nullopt;
        e.path.assign(reinterpret_cast<const char*>(toc.data() + pos), len);
        pos += len;
        // Written with a subtraction because offset + size could wrap around. With 100 data bytes,
        // offset 90 and size 20 fail, since 20 is more than 10.
        if (e.offset > dataSize || e.size > dataSize - e.offset)
            return Fail(error, "asset " + e.path + " lies outside the bundle data"), std::nullopt;
        // Only the comparison is in lower case; the entry keeps its spelling.
        if (!seen.insert(LowerAscii(e.path)).second)
            return Fail(error, "asset " + e.path + " is listed twice"), std::nullopt;
        entries.push_back(std::move(e));
    }
    if (pos != toc.size()) return Fail(error, "trailing bytes after the table of contents"), std::nullopt;
    return entries;
}

// Rounds up: 300000 bytes in chunks of 131072 need 3. No data gives 0, and a chunk size of 0 gives
// 0 instead of a division by zero.
uint64_t ChunkCount(uint64_t dataSize, uint32_t chunkSize) { return chunkSize ? (dataSize + chunkSize - 1) / chunkSize : 0; }

uint32_t Crc32(std::span<const uint8_t> data, uint32_t crc) { return lzma_crc32(data.data(), data.size(), crc); }

// Bytes outside A to Z, those of UTF-8 sequences included, stay as they are.
std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace engine::bundle

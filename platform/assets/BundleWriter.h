#pragma once
// Writers of the two bundle forms (docs/asset-bundle.md).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetBundleFormat.h"

namespace engine::bundle {

// One asset to put in a bundle.
struct AssetInput {
    std::string path;
    AssetType type = AssetType::Text;
    std::string bytes;
};

// Lays assets out as a table of contents and a data region (assets in the given
// order). False with an error for empty or over-long paths, duplicates, Any or
// too much data.
bool LayOut(const std::vector<AssetInput>& assets, std::string& toc, std::string& data, std::string* error);

// The whole download form (header and one xz stream) of toc and data; preset is
// xz's 0..9.
bool EncodeDownloadForm(std::string_view toc, std::string_view data, uint32_t preset, std::string& out,
                        std::string* error);

// Streams the runtime form into an open file: Begin, Append the data region in
// order (any piece sizes), Finish. The chunk table is written last, in the space
// Begin reserved, so the file is valid only after Finish returns true.
class RuntimeBundleWriter {
public:
    RuntimeBundleWriter() = default;
    RuntimeBundleWriter(const RuntimeBundleWriter&) = delete;
    RuntimeBundleWriter& operator=(const RuntimeBundleWriter&) = delete;
    ~RuntimeBundleWriter();

    // fd: a file open for writing, empty, positioned at 0; not closed here.
    bool Begin(int fd, std::string_view toc, uint64_t dataSize, uint32_t chunkSize, std::string* error);
    bool Append(const uint8_t* data, size_t size, std::string* error);
    // Requires exactly dataSize bytes appended.
    bool Finish(std::string* error);
    // CRC-32 of the data appended so far.
    uint32_t dataCrc() const { return dataCrc_; }

private:
    bool FlushChunk(std::string* error);

    int fd_ = -1;
    uint64_t dataSize_ = 0;
    uint32_t chunkSize_ = 0;
    uint64_t appended_ = 0;
    uint64_t tableOffset_ = 0;      // where the chunk table goes
    std::string index_;             // header, chunk fields and toc, for the index CRC
    std::vector<ChunkInfo> chunks_;
    std::vector<uint8_t> pending_;  // data of the chunk being filled
    std::vector<char> compressed_;  // scratch for one compressed chunk
    uint32_t dataCrc_ = 0;
};

// Writes bytes to path through a temporary file in tempDir (path's folder when
// empty) renamed into place.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string* error,
                        const std::string& tempDir = {});
// Writes the runtime form of toc and data to path, through a temporary file.
bool WriteRuntimeForm(const std::string& path, std::string_view toc, std::string_view data, uint32_t chunkSize,
                      std::string* error);

// Writes all of data to fd, retrying short writes.
bool WriteAll(int fd, const void* data, size_t size);
// A temporary file name in dir for the final name base, unique in this process.
std::string TempPathIn(const std::string& dir, const std::string& base);

}  // namespace engine::bundle

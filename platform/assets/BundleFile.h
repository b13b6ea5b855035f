#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetBundleFormat.h"

namespace engine::bundle {

// Why a bundle file could not be opened: only Corrupt means the file itself is bad.
enum class OpenFailure {
    None,
    Missing,    // no such file
    ReadError,  // the file exists but could not be opened or read (permissions, I/O, not a regular file)
    Corrupt,    // the bytes are no valid bundle (format, checksum, damaged or cut-short stream)
};

// An opened bundle file of either form, checked on open: nothing past the file's
// end is ever read, sizes beyond the limits are refused. The download form is
// decoded whole into memory at open; the runtime form decodes only the chunks an
// asset lies in. Immutable after Open, so reads may run on any thread.
class BundleFile {
public:
    BundleFile(const BundleFile&) = delete;
    BundleFile& operator=(const BundleFile&) = delete;
    ~BundleFile();

    // Opens and checks path; null with a reason in error (and its kind in failure)
    // when it can't be read or is no valid bundle.
    static std::shared_ptr<BundleFile> Open(const std::string& path, std::string* error,
                                            OpenFailure* failure = nullptr);

    Form form() const { return header_.form; }
    uint64_t dataSize() const { return header_.dataSize; }
    const std::vector<Entry>& entries() const { return entries_; }
    // The entry for path (ASCII case ignored), or null.
    const Entry* Find(std::string_view path) const;
    // The bytes of e (an entry of this file). False with a reason when the file
    // turned out damaged (bad chunk: damaged set) or could not be read.
    bool Read(const Entry& e, std::string& out, std::string* error, bool* damaged = nullptr) const;

private:
    BundleFile() = default;
    bool OpenDownload(uint64_t fileSize, std::string* error, OpenFailure& failure);
    bool OpenRuntime(uint64_t fileSize, std::string* error, OpenFailure& failure);
    bool IndexEntries(std::span<const uint8_t> toc, std::string* error);

    std::string path_;
    int fd_ = -1;                    // runtime form: kept open for reads
    Header header_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> byLowerPath_;
    std::string data_;               // download form: the decoded data region
    uint32_t chunkSize_ = 0;         // runtime form
    std::vector<ChunkInfo> chunks_;
    std::vector<uint64_t> chunkOffsets_;  // file offset of each chunk
};

// Decodes the xz stream of a download-form file open at fd, positioned after its
// header, handing the payload (toc then data, exactly tocSize + dataSize bytes) to
// sink piece by piece. Refuses a stream that is damaged, longer or shorter than
// announced, or followed by more bytes. resultName gets "FailedRead" or
// "FailedDecompression" on failure; a sink returning false stops with sinkError.
bool StreamDownloadPayload(int fd, const Header& h, const std::function<bool(const uint8_t*, size_t)>& sink,
                           std::string* error, std::string* resultName);

}  // namespace engine::bundle

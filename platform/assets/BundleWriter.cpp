/*
 * Builds bundles in memory or on disk: assets become a table of contents and one data region,
 * which are then encoded as a header with one xz stream or as separately compressed LZ4 chunks.
 * RuntimeBundleWriter carries state between calls, so Begin, Append and Finish must follow in that
 * order on one file. Its chunk table is known only after the last chunk is compressed and is then
 * written back into space left before the chunks. The functions that take a path write under a
 * temporary name first and rename the result into place.
 */
#include "platform/assets/BundleWriter.h"

#include <fcntl.h>
#include <lz4.h>
#include <lzma.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_set>

namespace engine::bundle {

namespace {
// Returns false so that a caller can report and leave in one statement; error may be null.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}
std::string Errno() { return std::strerror(errno); }
}  // namespace

// Offsets count from the start of the data region: assets of 10 and 5 bytes get offsets 0 and 10.
// On failure, data may still hold the assets laid out so far.
bool LayOut(const std::vector<AssetInput>& assets, std::string& toc, std::string& data, std::string* error) {
    std::vector<Entry> entries;
    std::unordered_set<std::string> seen;
    data.clear();
    for (const AssetInput& a : assets) {
        if (a.path.empty() || a.path.size() > kMaxPathLength) return Fail(error, "bad asset path \"" + a.path + "\"");
        if (a.type == AssetType::Any) return Fail(error, "asset " + a.path + " has no type");
        // Duplicates are looked for in the LowerAscii form, while the entry keeps the path as
        // given.
        if (!seen.insert(LowerAscii(a.path)).second) return Fail(error, "asset " + a.path + " is listed twice");
        if (data.size() + a.bytes.size() > kMaxDataSize) return Fail(error, "bundle data too large");
        entries.push_back({a.path, a.type, data.size(), a.bytes.size()});
        data += a.bytes;
    }
    toc = EncodeToc(entries);
    if (toc.size() > kMaxTocSize) return Fail(error, "table of contents too large");
    return true;
}

// The header stays uncompressed. The toc and data run on as one xz stream with no mark between
// them, so a reader needs the toc size from the header to split them.
bool EncodeDownloadForm(std::string_view toc, std::string_view data, uint32_t preset, std::string& out,
                        std::string* error) {
    Header h{Form::Download, static_cast<uint32_t>(toc.size()), data.size()};
    out = EncodeHeader(h);
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_easy_encoder(&s, preset, LZMA_CHECK_CRC64) != LZMA_OK) return Fail(error, "xz encoder set-up failed");
    size_t base = out.size();
    // The space is made before next_out is set, because resizing out during encoding could move
    // the buffer the encoder writes to.
    out.resize(base + lzma_stream_buffer_bound(toc.size() + data.size()));
    s.next_out = reinterpret_cast<uint8_t*>(out.data() + base);
    s.avail_out = out.size() - base;
    bool ok = true;
    for (std::string_view part : {toc, data}) {
        s.next_in = reinterpret_cast<const uint8_t*>(part.data());
        s.avail_in = part.size();
        while (s.avail_in > 0) {
            if (lzma_code(&s, LZMA_RUN) != LZMA_OK) { ok = false; break; }
        }
    }
    lzma_ret r = LZMA_OK;
    // The encoder may need several calls to hand over what it has buffered; only LZMA_STREAM_END
    // means that the stream is complete.
    while (ok && (r = lzma_code(&s, LZMA_FINISH)) == LZMA_OK) {}
    if (!ok || r != LZMA_STREAM_END) {
        lzma_end(&s);
        return Fail(error, "xz encoding failed");
    }
    out.resize(out.size() - s.avail_out);
    lzma_end(&s);
    return true;
}

RuntimeBundleWriter::~RuntimeBundleWriter() = default;

// Leaves the file position just behind the reserved table, where the first chunk goes.
bool RuntimeBundleWriter::Begin(int fd, std::string_view toc, uint64_t dataSize, uint32_t chunkSize,
                                std::string* error) {
    if (chunkSize < kMinChunkSize || chunkSize > kMaxChunkSize) return Fail(error, "bad chunk size");
    if (dataSize > kMaxDataSize || toc.size() > kMaxTocSize) return Fail(error, "bundle too large");
    uint64_t count = ChunkCount(dataSize, chunkSize);
    fd_ = fd;
    dataSize_ = dataSize;
    chunkSize_ = chunkSize;
    index_ = EncodeHeader({Form::Runtime, static_cast<uint32_t>(toc.size()), dataSize});
    PutU32(index_, chunkSize);
    PutU32(index_, static_cast<uint32_t>(count));
    index_.append(toc);
    tableOffset_ = index_.size();
    chunks_.clear();
    chunks_.reserve(count);
    pending_.clear();
    pending_.reserve(chunkSize);
    // Sized for the worst case of a full chunk, so data that does not compress still fits.
    compressed_.resize(static_cast<size_t>(LZ4_compressBound(static_cast<int>(chunkSize))));
    // The chunk table and index CRC are filled in by Finish.
    std::string placeholder = index_;
    // Eight bytes per chunk (compressed size and CRC) and four for the index CRC, so three chunks
    // reserve 28 bytes. Finish must fill exactly this much, or it would run into the first chunk.
    placeholder.append(count * 8 + 4, '\0');
    if (!WriteAll(fd_, placeholder.data(), placeholder.size())) return Fail(error, "write failed: " + Errno());
    return true;
}

// Compresses what pending_ holds as a chunk of its own, with the CRC taken over the uncompressed
// bytes. Table entries and chunks are added together, so both have the same order.
bool RuntimeBundleWriter::FlushChunk(std::string* error) {
    int n = LZ4_compress_default(reinterpret_cast<const char*>(pending_.data()), compressed_.data(),
                                 static_cast<int>(pending_.size()), static_cast<int>(compressed_.size()));
    if (n <= 0) return Fail(error, "LZ4 compression failed");
    chunks_.push_back({static_cast<uint32_t>(n), Crc32(pending_)});
    if (!WriteAll(fd_, compressed_.data(), static_cast<size_t>(n))) return Fail(error, "write failed: " + Errno());
    pending_.clear();
    return true;
}

// Chunk boundaries do not depend on the piece sizes. With 65536-byte chunks, two pieces of 40000
// bytes flush one chunk after 25536 bytes of the second and leave 14464 pending.
bool RuntimeBundleWriter::Append(const uint8_t* data, size_t size, std::string* error) {
    if (fd_ < 0) return Fail(error, "writer not begun");
    if (size > dataSize_ - appended_) return Fail(error, "more data than announced");
    dataCrc_ = Crc32({data, size}, dataCrc_);
    appended_ += size;
    while (size > 0) {
        size_t take = std::min<size_t>(size, chunkSize_ - pending_.size());
        pending_.insert(pending_.end(), data, data + take);
        data += take;
        size -= take;
        if (pending_.size() == chunkSize_ && !FlushChunk(error)) return false;
    }
    return true;
}

bool RuntimeBundleWriter::Finish(std::string* error) {
    if (fd_ < 0) return Fail(error, "writer not begun");
    if (appended_ != dataSize_) return Fail(error, "less data than announced");
    // The last chunk may be shorter than the others. With no data there is no chunk at all, and
    // the table is just the index CRC.
    if (!pending_.empty() && !FlushChunk(error)) return false;
    std::string table;
    for (const ChunkInfo& c : chunks_) {
        PutU32(table, c.compressedSize);
        PutU32(table, c.crc);
    }
    uint32_t crc = Crc32({reinterpret_cast<const uint8_t*>(index_.data()), index_.size()});
    // Passing the first result on continues the CRC, so it covers index_ and the table as if they
    // were one run of bytes.
    crc = Crc32({reinterpret_cast<const uint8_t*>(table.data()), table.size()}, crc);
    PutU32(table, crc);
    if (::pwrite(fd_, table.data(), table.size(), static_cast<off_t>(tableOffset_)) != static_cast<ssize_t>(table.size()))
        return Fail(error, "write failed: " + Errno());
    // Later Append and Finish calls now fail instead of writing to a descriptor the caller may
    // have closed.
    fd_ = -1;
    return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            // An interrupted call wrote nothing, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// For base "b" in process 4711 the first name ends in "b.partial-4711-0.tmp".
std::string TempPathIn(const std::string& dir, const std::string& base) {
    static std::atomic<unsigned> counter{0};
    std::string name = base + ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    return (std::filesystem::path(dir) / name).string();
}

namespace {
// Opens a fresh temporary file for path; "" on failure.
std::string OpenTemp(const std::string& path, const std::string& tempDir, int& fd) {
    std::filesystem::path p(path);
    std::string dir = tempDir.empty() ? p.parent_path().string() : tempDir;
    // A bare file name has no parent path, so the current folder is used.
    if (dir.empty()) dir = ".";
    std::string tmp = TempPathIn(dir, p.filename().string());
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd < 0 ? std::string() : tmp;
}
// The data is synced before the rename, so that a crash does not leave the final name on a file
// whose contents never reached the disk.
bool CloseAndRename(int fd, const std::string& tmp, const std::string& path, std::string* error) {
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        // The text is taken before unlink, which may change errno.
        std::string e = Errno();
        ::unlink(tmp.c_str());
        return Fail(error, "could not write " + tmp + ": " + e);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string e = Errno();
        ::unlink(tmp.c_str());
        return Fail(error, "could not move " + tmp + " to " + path + ": " + e);
    }
    return true;
}
}  // namespace

// A tempDir must be on the same file system as path, since rename does not cross file systems; the
// default folder meets this.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string* error, const std::string& tempDir) {
    int fd = -1;
    std::string tmp = OpenTemp(path, tempDir, fd);
    if (tmp.empty()) return Fail(error, "could not create a temporary file for " + path + ": " + Errno());
    if (!WriteAll(fd, bytes.data(), bytes.size())) {
        std::string e = Errno();
        ::close(fd);
        ::unlink(tmp.c_str());
        return Fail(error, "could not write " + tmp + ": " + e);
    }
    return CloseAndRename(fd, tmp, path, error);
}

bool WriteRuntimeForm(const std::string& path, std::string_view toc, std::string_view data, uint32_t chunkSize,
                      std::string* error) {
    int fd = -1;
    std::string tmp = OpenTemp(path, {}, fd);
    if (tmp.empty()) return Fail(error, "could not create a temporary file for " + path + ": " + Errno());
    RuntimeBundleWriter w;
    // The chain stops at the first failure with its reason already in error, and a file that was
    // at path before stays as it was.
    if (!w.Begin(fd, toc, data.size(), chunkSize, error) ||
        !w.Append(reinterpret_cast<const uint8_t*>(data.data()), data.size(), error) || !w.Finish(error)) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    return CloseAndRename(fd, tmp, path, error);
}

}  // namespace engine::bundle

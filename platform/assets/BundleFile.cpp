/*
 * Opens a bundle by checking its header, then takes one of two paths. The download form is
 * streamed through the xz decoder into memory and its descriptor closed; the runtime form has only
 * its index read and verified, and keeps the descriptor for later reads. Both paths end in
 * IndexEntries, which fills the table that Find searches. Read then copies from memory or decodes
 * the LZ4 chunks that an entry touches, checking each chunk's CRC at that point and not at open.
 */
#include "platform/assets/BundleFile.h"

#include <fcntl.h>
#include <lz4.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::bundle {

namespace {
// The constant false lets callers report and return in one expression.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Reads exactly size bytes at offset; false on a short read or an error.
bool ReadAt(int fd, void* out, size_t size, uint64_t offset) {
    // pread takes its own offset and leaves the file position alone, so several threads can read
    // through one descriptor. The loop is needed because a call may return fewer bytes than asked.
    char* p = static_cast<char*>(out);
    while (size > 0) {
        ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// A stream whose decoding would need more than 512 MiB of decoder memory is refused by liblzma
// instead of being allocated for.
constexpr uint64_t kDecoderMemLimit = 512ull << 20;
constexpr size_t kStreamBuffer = 1u << 20;
// Reservations from a header's sizes stay within this many times the file's length.
constexpr uint64_t kPlausibleExpansion = 16;
}  // namespace

BundleFile::~BundleFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::shared_ptr<BundleFile> BundleFile::Open(const std::string& path, std::string* error, OpenFailure* failure) {
    OpenFailure scratch = OpenFailure::None;
    // Binding to scratch when the caller passes no failure pointer lets the code below set the
    // kind without null checks.
    OpenFailure& kind = failure ? *failure : scratch;
    kind = OpenFailure::None;
    auto fail = [&](OpenFailure k, std::string text) -> std::shared_ptr<BundleFile> {
        kind = k;
        Fail(error, std::move(text));
        return nullptr;
    };
    std::shared_ptr<BundleFile> f(new BundleFile());
    f->path_ = path;
    f->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f->fd_ < 0)
        return fail(errno == ENOENT ? OpenFailure::Missing : OpenFailure::ReadError,
                    "cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    // A directory can be opened read-only, so the type check is what turns it away, as ReadError.
    // The size taken here bounds every later check.
    if (::fstat(f->fd_, &st) != 0 || !S_ISREG(st.st_mode)) return fail(OpenFailure::ReadError, path + " is not a regular file");
    uint8_t head[kHeaderSize];
    // Tested before reading, because ReadAt reports a short file and an I/O error alike, and a
    // short file has to count as Corrupt.
    if (static_cast<uint64_t>(st.st_size) < kHeaderSize) return fail(OpenFailure::Corrupt, path + ": file too short for a bundle header");
    if (!ReadAt(f->fd_, head, kHeaderSize, 0)) return fail(OpenFailure::ReadError, path + ": read failed");
    std::string why;
    auto h = DecodeHeader(head, &why);
    if (!h) return fail(OpenFailure::Corrupt, path + ": " + why);
    f->header_ = *h;
    OpenFailure k = OpenFailure::Corrupt;
    bool ok = h->form == Form::Download ? f->OpenDownload(static_cast<uint64_t>(st.st_size), &why, k) : f->OpenRuntime(static_cast<uint64_t>(st.st_size), &why, k);
    if (!ok) return fail(k, path + ": " + why);
    if (h->form == Form::Download) {
        ::close(f->fd_);
        // Without the reset, the destructor would close this number again, by then perhaps
        // belonging to another file.
        f->fd_ = -1;
    }
    return f;
}

bool BundleFile::IndexEntries(std::span<const uint8_t> toc, std::string* error) {
    auto entries = DecodeToc(toc, header_.dataSize, error);
    if (!entries) return false;
    entries_ = std::move(*entries);
    // Keys are lower-cased and map to positions in entries_. DecodeToc has already refused paths
    // that differ only in case, so emplace drops nothing.
    for (size_t i = 0; i < entries_.size(); ++i) byLowerPath_.emplace(LowerAscii(entries_[i].path), i);
    return true;
}

bool BundleFile::OpenDownload(uint64_t fileSize, std::string* error, OpenFailure& failure) {
    failure = OpenFailure::ReadError;
    // The header was read with pread, which left the file position at 0, while the stream decoder
    // uses plain read and must start after the header.
    if (::lseek(fd_, static_cast<off_t>(kHeaderSize), SEEK_SET) < 0) return Fail(error, "seek failed");
    // The header's sizes are only claims: reserve no more than the file could plausibly
    // expand to, and let a stream that really is larger grow the buffers as it decodes.
    const uint64_t plausible = fileSize * kPlausibleExpansion;
    std::string toc;
    // A 100-byte file reserves at most 1600 bytes for each buffer, whatever its header says.
    toc.reserve(static_cast<size_t>(std::min<uint64_t>(header_.tocSize, plausible)));
    data_.reserve(static_cast<size_t>(std::min<uint64_t>(header_.dataSize, plausible)));
    auto sink = [&](const uint8_t* p, size_t n) {
        // The table of contents comes first in the stream, and a piece may straddle the border.
        // With a tocSize of 40, a first piece of 1000 bytes gives 40 to toc and 960 to data_;
        // later pieces go to data_ whole.
        size_t tocLeft = header_.tocSize - toc.size();
        size_t t = std::min(tocLeft, n);
        toc.append(reinterpret_cast<const char*>(p), t);
        data_.append(reinterpret_cast<const char*>(p + t), n - t);
        return true;
    };
    std::string name;
    if (!StreamDownloadPayload(fd_, header_, sink, error, &name)) {
        // Only a failed read is blamed on I/O; other stream failures mean that the bytes are bad.
        failure = name == "FailedRead" ? OpenFailure::ReadError : OpenFailure::Corrupt;
        return false;
    }
    failure = OpenFailure::Corrupt;
    return IndexEntries({reinterpret_cast<const uint8_t*>(toc.data()), toc.size()}, error);
}

bool BundleFile::OpenRuntime(uint64_t fileSize, std::string* error, OpenFailure& failure) {
    failure = OpenFailure::Corrupt;
    uint8_t extra[kRuntimeExtraSize];
    if (fileSize < kHeaderSize + kRuntimeExtraSize) return Fail(error, "file too short for a runtime bundle");
    if (!ReadAt(fd_, extra, sizeof extra, kHeaderSize)) return failure = OpenFailure::ReadError, Fail(error, "read failed");
    chunkSize_ = GetU32(extra);
    uint32_t count = GetU32(extra + 4);
    // Must come before ChunkCount and LZ4_compressBound, which both work from this value.
    if (chunkSize_ < kMinChunkSize || chunkSize_ > kMaxChunkSize) return Fail(error, "bad chunk size");
    if (count != ChunkCount(header_.dataSize, chunkSize_)) return Fail(error, "chunk count does not match the data size");
    // Layout: header, extra fields, table of contents, 8 bytes per chunk (size, then CRC), a
    // 4-byte index checksum, then the chunks themselves.
    uint64_t tocAt = kHeaderSize + kRuntimeExtraSize;
    uint64_t tableAt = tocAt + header_.tocSize;
    uint64_t chunksAt = tableAt + static_cast<uint64_t>(count) * 8 + 4;
    // Keeps the allocation below from exceeding the file's own length.
    if (chunksAt > fileSize) return Fail(error, "file too short for its table of contents");
    // Read again from offset 0 because the checksum covers the header and extra fields too.
    std::string index(chunksAt, '\0');
    if (!ReadAt(fd_, index.data(), index.size(), 0)) return failure = OpenFailure::ReadError, Fail(error, "read failed");
    auto* b = reinterpret_cast<const uint8_t*>(index.data());
    uint32_t stored = GetU32(b + chunksAt - 4);
    if (Crc32({b, chunksAt - 4}) != stored) return Fail(error, "index checksum mismatch");
    uint64_t at = chunksAt;
    uint32_t maxCompressed = static_cast<uint32_t>(LZ4_compressBound(static_cast<int>(chunkSize_)));
    chunks_.resize(count);
    chunkOffsets_.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        chunks_[i].compressedSize = GetU32(b + tableAt + 8ull * i);
        chunks_[i].crc = GetU32(b + tableAt + 8ull * i + 4);
        if (chunks_[i].compressedSize == 0 || chunks_[i].compressedSize > maxCompressed)
            return Fail(error, "bad chunk size in the chunk table");
        // Offsets are a running sum: with chunks starting at 200 and sizes 50 and 70, they are 200
        // and 250, and the file must end at 270.
        chunkOffsets_[i] = at;
        at += chunks_[i].compressedSize;
    }
    // Demanding an exact match catches both a cut file and trailing bytes.
    if (at != fileSize) return Fail(error, "file length does not match its chunk table");
    return IndexEntries({b + tocAt, header_.tocSize}, error);
}

const Entry* BundleFile::Find(std::string_view path) const {
    auto it = byLowerPath_.find(LowerAscii(path));
    // The pointer stays valid as long as the BundleFile lives, since entries_ doesn't change after
    // Open.
    return it == byLowerPath_.end() ? nullptr : &entries_[it->second];
}

bool BundleFile::Read(const Entry& e, std::string& out, std::string* error, bool* damaged) const {
    if (header_.form == Form::Download) {
        out.assign(data_, e.offset, e.size);
        return true;
    }
    out.clear();
    out.reserve(e.size);
    // An empty entry must leave here, or offset + size - 1 would name a byte before it, and wrap
    // around at offset 0.
    if (e.size == 0) return true;
    // With 4096-byte chunks, an entry at offset 5 of size 9000 ends at byte 9004 and so spans
    // chunks 0 to 2.
    uint64_t first = e.offset / chunkSize_;
    uint64_t last = (e.offset + e.size - 1) / chunkSize_;
    // Buffers are local, so concurrent reads share no changing state.
    std::string packed;
    std::string plain(chunkSize_, '\0');
    for (uint64_t c = first; c <= last; ++c) {
        const ChunkInfo& ci = chunks_[c];
        uint64_t start = c * chunkSize_;
        // The last chunk holds only the remainder: 813 bytes for 9005 bytes of data in 4096-byte
        // chunks.
        size_t plainSize = static_cast<size_t>(std::min<uint64_t>(chunkSize_, header_.dataSize - start));
        packed.resize(ci.compressedSize);
        if (!ReadAt(fd_, packed.data(), packed.size(), chunkOffsets_[c])) return Fail(error, path_ + ": read failed");
        int n = LZ4_decompress_safe(packed.data(), plain.data(), static_cast<int>(packed.size()), static_cast<int>(plainSize));
        // The CRC is of the decompressed bytes, so the length is checked first. On failure, out
        // may already hold parts from earlier chunks.
        bool crcOk = n == static_cast<int>(plainSize) &&
                     Crc32({reinterpret_cast<const uint8_t*>(plain.data()), plainSize}) == ci.crc;
        if (!crcOk) {
            if (damaged) *damaged = true;
            return Fail(error, path_ + (n != static_cast<int>(plainSize) ? ": damaged chunk " : ": checksum mismatch in chunk ") +
                                   std::to_string(c));
        }
        // Clips the entry to this chunk. In the example above, the pieces are 4091, 4096 and 813
        // bytes, together 9000.
        uint64_t from = std::max(e.offset, start) - start;
        uint64_t to = std::min(e.offset + e.size, start + plainSize) - start;
        out.append(plain, from, to - from);
    }
    return true;
}

bool StreamDownloadPayload(int fd, const Header& h, const std::function<bool(const uint8_t*, size_t)>& sink,
                           std::string* error, std::string* resultName) {
    auto failWith = [&](const char* name, std::string text) {
        if (resultName) *resultName = name;
        return Fail(error, std::move(text));
    };
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_stream_decoder(&s, kDecoderMemLimit, 0) != LZMA_OK) return failWith("FailedDecompression", "xz decoder set-up failed");
    // Frees the decoder's memory on every return below.
    struct End {
        lzma_stream* s;
        ~End() { lzma_end(s); }
    } end{&s};
    const uint64_t want = static_cast<uint64_t>(h.tocSize) + h.dataSize;
    uint64_t produced = 0;
    std::vector<uint8_t> in(kStreamBuffer), out(kStreamBuffer);
    bool eof = false;
    for (;;) {
        // Input is refilled only once used up, since one input buffer can expand into many output
        // buffers.
        if (s.avail_in == 0 && !eof) {
            ssize_t n;
            do n = ::read(fd, in.data(), in.size());
            while (n < 0 && errno == EINTR);
            if (n < 0) return failWith("FailedRead", std::string("read failed: ") + std::strerror(errno));
            if (n == 0) eof = true;
            s.next_in = in.data();
            s.avail_in = static_cast<size_t>(n);
        }
        s.next_out = out.data();
        s.avail_out = out.size();
        lzma_ret r = lzma_code(&s, eof ? LZMA_FINISH : LZMA_RUN);
        size_t got = out.size() - s.avail_out;
        // Checked before the sink sees the bytes, so it never gets more than announced.
        // Subtracting can't wrap because produced never exceeds want.
        if (got > want - produced) return failWith("FailedDecompression", "stream holds more than the header announces");
        produced += got;
        if (got && !sink(out.data(), got)) return failWith("FailedWrite", error && !error->empty() ? *error : "write failed");
        // Tested after the sink call, because the final step may still deliver output.
        if (r == LZMA_STREAM_END) break;
        // At end of file, no further progress means that the stream lacks its end.
        if (r == LZMA_BUF_ERROR && eof) return failWith("FailedDecompression", "stream cut short");
        if (r != LZMA_OK) return failWith("FailedDecompression", "damaged stream (xz error " + std::to_string(r) + ")");
    }
    if (produced != want) return failWith("FailedDecompression", "stream holds less than the header announces");
    if (s.avail_in != 0) return failWith("FailedDecompression", "bytes after the end of the stream");
    // The stream may end exactly where the input buffer does, so one more read is needed to learn
    // whether the file goes on.
    if (!eof) {
        uint8_t probe;
        ssize_t n;
        do n = ::read(fd, &probe, 1);
        while (n < 0 && errno == EINTR);
        if (n != 0) return failWith("FailedDecompression", "bytes after the end of the stream");
    }
    return true;
}

}  // namespace engine::bundle

/*
 * Computes MD5 text for memory and files, and applies a repeating-key XOR to either. Both digest
 * paths check the requested length, feed an Md5Stream and let it write the digits; the file path
 * does so in blocks, so memory use does not grow with the file. XorFile instead loads the whole
 * source, transforms it through Xor and replaces the destination.
 */
#include "host/util/SecurityUtil.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "host/util/Md5Stream.h"
#include "platform/core/AtomicFile.h"

namespace Corvina {

namespace {

constexpr int kDigestHexLength = 32;
// Reads of 64 KiB stay in the CPU caches between the kernel's copy and the digest;
// measured fastest on a 256 MB file in a fresh process (1 MiB reads cost ~15 %).
constexpr size_t kReadSize = size_t{64} << 10;

// Only the upper bound is checked. Zero and negative sizes pass, and both give the full digest.
void CheckTextLength(int size) {
    if (size > kDigestHexLength) throw std::out_of_range("MD5 text length " + std::to_string(size) + " is above 32");
}

}  // namespace

std::string SecurityUtil::Md5(std::span<const uint8_t> data, int size) {
    CheckTextLength(size);
    Md5Stream md5;
    md5.Update(data.data(), data.size());
    return md5.HexDigest(size);
}

std::string SecurityUtil::Md5(std::string_view data, int size) {
    return Md5(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()), size);
}

std::string SecurityUtil::Md5File(const std::string& filePath, int size) {
    // Checked before the file is touched, so a bad size is reported as such even when the path
    // does not exist.
    CheckTextLength(size);
    const int fd = ::open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + filePath + ": " + std::strerror(errno));
    // Closes the descriptor on every way out, including the throws below.
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } closer{fd};
    Md5Stream md5;
    std::unique_ptr<unsigned char[]> buf = std::make_unique_for_overwrite<unsigned char[]>(kReadSize);
    for (;;) {
        const ssize_t n = ::read(fd, buf.get(), kReadSize);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data arrived; the same read is tried again.
            if (errno == EINTR) continue;
            throw std::runtime_error("cannot read " + filePath + ": " + std::strerror(errno));
        }
        md5.Update(buf.get(), static_cast<size_t>(n));
    }
    return md5.HexDigest(size);
}

std::vector<uint8_t> SecurityUtil::Xor(std::span<const uint8_t> data, std::string_view key) {
    std::vector<uint8_t> out(data.begin(), data.end());
    // Must precede the key check: empty data is valid even with an empty key.
    if (out.empty()) return out;
    if (key.empty()) throw std::invalid_argument("XOR key is empty");
    const size_t n = key.size();
    for (size_t i = 0, k = 0; i < out.size(); ++i) {
        out[i] ^= static_cast<uint8_t>(key[k]);
        // k follows i mod n without a division. With the key "abc", byte 3 uses "a" again.
        if (++k == n) k = 0;
    }
    return out;
}

void SecurityUtil::XorFile(const std::string& srcFilePath, const std::string& dstFilePath, std::string_view key) {
    std::string bytes;
    if (!engine::ReadWholeFile(srcFilePath, bytes)) throw std::runtime_error("cannot read " + srcFilePath);
    // The source is fully in memory before anything is written, so source and destination may be
    // the same file.
    std::vector<uint8_t> out = Xor(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), key);
    std::string_view view(reinterpret_cast<const char*>(out.data()), out.size());
    if (!engine::WriteFileAtomic(dstFilePath, view))
        throw std::runtime_error("cannot write " + dstFilePath + ": " + std::strerror(errno));
}

}  // namespace Corvina

#pragma once
// Turns fuzzer bytes into a bundle file, so that a fuzzer reaches the table of
// contents and the assets behind the xz and LZ4 layers:
//   byte 0 % 3 == 0: the rest is the file as it is;
//   == 1: [u16 toc length][toc][data] in the download form (one xz stream);
//   == 2: [u16 flip position][u8 flip mask][u16 toc length][toc][data] in the runtime
//         form, one byte of the written file then flipped (chunk and index checksums).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/assets/BundleWriter.h"

namespace engine::bundle::fuzz {

inline uint16_t U16(std::string_view& in) {
    if (in.size() < 2) {
        in = {};
        return 0;
    }
    uint16_t v = static_cast<uint16_t>(static_cast<uint8_t>(in[0]) | static_cast<uint8_t>(in[1]) << 8);
    in.remove_prefix(2);
    return v;
}

inline void WriteAll(const std::string& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) break;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    ::close(fd);
}

// Writes the bundle the bytes describe to path.
inline void WriteBundleFile(const std::string& path, const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    if (in.empty()) return WriteAll(path, in);
    int mode = static_cast<uint8_t>(in[0]) % 3;
    in.remove_prefix(1);
    if (mode == 0) return WriteAll(path, in);
    uint16_t flipAt = 0;
    uint8_t flipMask = 0;
    if (mode == 2) {
        flipAt = U16(in);
        flipMask = in.empty() ? 0 : static_cast<uint8_t>(in[0]);
        if (!in.empty()) in.remove_prefix(1);
    }
    size_t tocLength = U16(in);
    if (tocLength > in.size()) tocLength = in.size();
    std::string_view toc = in.substr(0, tocLength), body = in.substr(tocLength);
    if (mode == 1) {
        std::string out;
        if (EncodeDownloadForm(toc, body, 0, out, nullptr)) WriteAll(path, out);
        return;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    RuntimeBundleWriter w;
    if (w.Begin(fd, toc, body.size(), kMinChunkSize, nullptr) &&
        w.Append(reinterpret_cast<const uint8_t*>(body.data()), body.size(), nullptr) && w.Finish(nullptr) && flipMask) {
        uint8_t b = 0;
        if (::pread(fd, &b, 1, flipAt) == 1) {
            b ^= flipMask;
            (void)::pwrite(fd, &b, 1, flipAt);
        }
    }
    ::close(fd);
}

inline std::string ScratchPath(const char* what) { return "/tmp/" + std::string(what) + "-" + std::to_string(::getpid()); }

}  // namespace engine::bundle::fuzz

#include "host/util/SecurityUtil.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/core/AtomicFile.h"

namespace Corvina {

namespace {

constexpr int kDigestHexLength = 32;

void CheckTextLength(int size) {
    if (size > kDigestHexLength) throw std::out_of_range("MD5 text length " + std::to_string(size) + " is above 32");
}

std::string Hex(const unsigned char* digest, unsigned int n, int size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(2 * n, '0');
    for (unsigned int i = 0; i < n; ++i) {
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 15];
    }
    if (size > 0) out.resize(static_cast<size_t>(size));
    return out;
}

struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string SecurityUtil::Md5(std::span<const uint8_t> data, int size) {
    CheckTextLength(size);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &n, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 digest failed");
    return Hex(digest, n, size);
}

std::string SecurityUtil::Md5(std::string_view data, int size) {
    return Md5(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()), size);
}

std::string SecurityUtil::Md5File(const std::string& filePath, int size) {
    CheckTextLength(size);
    std::unique_ptr<std::FILE, FileClose> f(std::fopen(filePath.c_str(), "rb"));
    if (!f) throw std::runtime_error("cannot open " + filePath + ": " + std::strerror(errno));
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5 digest failed");
    // Large reads keep the syscall count low; the digest itself sets the pace.
    std::vector<unsigned char> buf(1 << 20);
    for (;;) {
        size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
        if (n > 0 && EVP_DigestUpdate(ctx.get(), buf.data(), n) != 1) throw std::runtime_error("MD5 digest failed");
        if (n < buf.size()) {
            if (std::ferror(f.get())) throw std::runtime_error("cannot read " + filePath + ": " + std::strerror(errno));
            break;
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &n) != 1) throw std::runtime_error("MD5 digest failed");
    return Hex(digest, n, size);
}

std::vector<uint8_t> SecurityUtil::Xor(std::span<const uint8_t> data, std::string_view key) {
    std::vector<uint8_t> out(data.begin(), data.end());
    if (out.empty()) return out;
    if (key.empty()) throw std::invalid_argument("XOR key is empty");
    const size_t n = key.size();
    for (size_t i = 0, k = 0; i < out.size(); ++i) {
        out[i] ^= static_cast<uint8_t>(key[k]);
        if (++k == n) k = 0;
    }
    return out;
}

void SecurityUtil::XorFile(const std::string& srcFilePath, const std::string& dstFilePath, std::string_view key) {
    std::string bytes;
    if (!engine::ReadWholeFile(srcFilePath, bytes)) throw std::runtime_error("cannot read " + srcFilePath);
    std::vector<uint8_t> out = Xor(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), key);
    std::string_view view(reinterpret_cast<const char*>(out.data()), out.size());
    if (!engine::WriteFileAtomic(dstFilePath, view))
        throw std::runtime_error("cannot write " + dstFilePath + ": " + std::strerror(errno));
}

}  // namespace Corvina

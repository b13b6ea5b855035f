/*
 * Computes MD5 through an OpenSSL context that stays ready for input between calls: the
 * constructor, Reset and HexDigest each end by initialising it, so Update can follow any of them.
 */
#include "host/util/Md5Stream.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Corvina {

namespace {
constexpr int kDigestHexLength = 32;
}  // namespace

void Md5Stream::CtxFree::operator()(evp_md_ctx_st* c) const { EVP_MD_CTX_free(c); }

Md5Stream::Md5Stream() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5 digest failed");
}

Md5Stream::~Md5Stream() = default;

void Md5Stream::Reset() {
    if (EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5 digest failed");
}

void Md5Stream::Update(const void* data, size_t size) {
    // Skipping empty pieces means data may be null when size is 0.
    if (size > 0 && EVP_DigestUpdate(ctx_.get(), data, size) != 1) throw std::runtime_error("MD5 digest failed");
}

std::string Md5Stream::HexDigest(int size) {
    // Checked before the digest is finished, so a refused length leaves the bytes added so far in
    // place.
    if (size > kDigestHexLength)
        throw std::out_of_range("MD5 text length " + std::to_string(size) + " is above 32");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // Finishing ends the context's use, so it is initialised again before the next Update.
    if (EVP_DigestFinal_ex(ctx_.get(), digest, &n) != 1 || EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 digest failed");
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(2 * n, '0');
    for (unsigned int i = 0; i < n; ++i) {
        // The high half comes first: byte 0x9f becomes "9f".
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 15];
    }
    if (size > 0) out.resize(static_cast<size_t>(size));
    return out;
}

}  // namespace Corvina

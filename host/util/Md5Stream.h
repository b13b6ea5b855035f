#pragma once
#include <cstddef>
#include <memory>
#include <string>

struct evp_md_ctx_st;

namespace Corvina {

// An MD5 digest fed piece by piece (a file as it is read, a body as it arrives),
// written as SecurityUtil writes it.
class Md5Stream {
public:
    // Throws std::runtime_error when the digest can't be set up.
    Md5Stream();
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;
    ~Md5Stream();

    // Forgets every byte added so far.
    void Reset();
    // Adds size bytes at data. Throws std::runtime_error on a digest failure.
    void Update(const void* data, size_t size);
    // The digest of every byte added, as 32 lower-case hex digits (or the first size
    // when size > 0); the stream then starts over empty. Throws std::out_of_range
    // when size > 32.
    std::string HexDigest(int size = 0);

private:
    struct CtxFree {
        void operator()(evp_md_ctx_st* c) const;
    };
    std::unique_ptr<evp_md_ctx_st, CtxFree> ctx_;
};

}  // namespace Corvina

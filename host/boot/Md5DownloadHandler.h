#pragma once
#include <cstdint>
#include <string>

#include "host/util/Md5Stream.h"
#include "platform/net/DownloadHandler.h"

namespace Corvina::GameLoad {

// Streams a body into a temporary file beside its target ("<target>.tmp<pid>") and
// digests it while it arrives, so a large download is checked and stored without
// being held in memory or written twice. The target is replaced only by Commit();
// an uncommitted temporary file is removed with the handler. A reply with an error
// status (>= 400) writes nothing. Main thread only.
class Md5DownloadHandler final : public engine::DownloadHandler {
public:
    explicit Md5DownloadHandler(std::string target);
    ~Md5DownloadHandler() override;

    bool OnResponse(long status, int64_t contentLength) override;
    bool OnData(const char* data, size_t size) override;
    bool OnFinish(bool complete) override;

    // MD5 of the whole body as SecurityUtil::Md5 writes it; "" until every byte arrived.
    const std::string& digest() const { return digest_; }
    // Body bytes written to the temporary file by the last response.
    uint64_t writtenBytes() const { return written_; }
    // Renames the complete body into place over the target (no disk flush: the cache
    // checks its digests). Requires a complete body; throws std::runtime_error when
    // there is none or the rename fails.
    void Commit();

private:
    void Discard();

    std::string target_;
    std::string temporary_;
    int fd_ = -1;           // open while a body is written
    bool haveFile_ = false;  // temporary_ exists and belongs to this handler
    uint64_t written_ = 0;
    Md5Stream md5_;
    std::string digest_;
};

}  // namespace Corvina::GameLoad

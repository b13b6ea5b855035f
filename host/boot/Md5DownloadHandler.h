#pragma once
#include <string>

#include "host/util/Md5Stream.h"
#include "platform/net/DownloadHandler.h"

namespace Corvina::GameLoad {

// Keeps a body in memory like the buffer handler and digests it while it arrives,
// so a large download is checked without a second pass over its bytes.
class Md5DownloadHandler final : public engine::DownloadHandler {
public:
    bool OnResponse(long status, int64_t contentLength) override;
    bool OnData(const char* data, size_t size) override;
    bool OnFinish(bool complete) override;

    std::span<const uint8_t> data() const override;
    std::string_view text() const override { return body_; }
    // MD5 of the whole body as SecurityUtil::Md5 writes it; "" until every byte arrived.
    const std::string& digest() const { return digest_; }

private:
    std::string body_;
    Md5Stream md5_;
    std::string digest_;
};

}  // namespace Corvina::GameLoad

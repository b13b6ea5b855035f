#pragma once
#include <cstdint>
#include <string>

#include "platform/net/DownloadHandler.h"

namespace engine {

// Keeps the body in memory; data() and text() give it once the request is done.
class DownloadHandlerBuffer final : public DownloadHandler {
public:
    bool OnResponse(long status, int64_t contentLength) override;
    bool OnData(const char* data, size_t size) override;

    std::span<const uint8_t> data() const override;
    // The body as UTF-8 text (the bytes as received).
    std::string_view text() const override { return body_; }

private:
    bool TooLarge();
    std::string body_;  // bytes received so far
    uint64_t limit_ = UINT64_MAX;  // the settings' limit when the response began
};

}  // namespace engine

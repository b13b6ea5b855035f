#include "platform/net/DownloadHandlerBuffer.h"

#include <algorithm>

namespace engine {

namespace {
// An announced length is only a hint; never reserve more than this up front.
constexpr int64_t kMaxReserve = 64 << 20;
}  // namespace

bool DownloadHandlerBuffer::OnResponse(long, int64_t contentLength) {
    body_.clear();
    if (contentLength > 0) body_.reserve(static_cast<size_t>(std::min(contentLength, kMaxReserve)));
    return true;
}

bool DownloadHandlerBuffer::OnData(const char* data, size_t size) {
    body_.append(data, size);
    return true;
}

std::span<const uint8_t> DownloadHandlerBuffer::data() const {
    return {reinterpret_cast<const uint8_t*>(body_.data()), body_.size()};
}

}  // namespace engine

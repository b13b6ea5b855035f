/*
 * Collects a response body in a string and fails the request once it outgrows the configured
 * limit. OnResponse fetches the limit and tests the announced length; OnData tests the real total,
 * because the length may be unknown or wrong.
 */
#include "platform/net/DownloadHandlerBuffer.h"

#include <algorithm>

#include "platform/net/WebRequestSettings.h"

namespace engine {

namespace {
// An announced length is only a hint; never reserve more than this up front.
constexpr int64_t kMaxReserve = 64 << 20;
}  // namespace

bool DownloadHandlerBuffer::OnResponse(long, int64_t contentLength) {
    body_.clear();
    limit_ = WebRequestSettings::Get().maxBufferedBody();
    if (contentLength > 0 && static_cast<uint64_t>(contentLength) > limit_) return TooLarge();
    // With a high enough limit, an announced 1 GiB reserves only 64 MiB; the string grows from
    // there as bytes arrive.
    if (contentLength > 0) body_.reserve(static_cast<size_t>(std::min(contentLength, kMaxReserve)));
    return true;
}

bool DownloadHandlerBuffer::OnData(const char* data, size_t size) {
    if (body_.size() + size > limit_) return TooLarge();
    body_.append(data, size);
    return true;
}

bool DownloadHandlerBuffer::TooLarge() {
    body_.clear();
    // clear() alone would keep the capacity allocated.
    body_.shrink_to_fit();
    SetError("the reply is larger than the limit of " + std::to_string(limit_) + " bytes for a body kept in memory");
    return false;
}

std::span<const uint8_t> DownloadHandlerBuffer::data() const {
    return {reinterpret_cast<const uint8_t*>(body_.data()), body_.size()};
}

}  // namespace engine

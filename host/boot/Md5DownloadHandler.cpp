#include "host/boot/Md5DownloadHandler.h"

#include <algorithm>
#include <stdexcept>

namespace Corvina::GameLoad {

namespace {
// An announced length is only a hint; never reserve more than this up front.
constexpr int64_t kMaxReserve = 64 << 20;
}  // namespace

bool Md5DownloadHandler::OnResponse(long, int64_t contentLength) {
    body_.clear();
    digest_.clear();
    if (contentLength > 0) body_.reserve(static_cast<size_t>(std::min(contentLength, kMaxReserve)));
    try {
        md5_.Reset();
    } catch (const std::exception& e) {
        SetError(e.what());
        return false;
    }
    return true;
}

bool Md5DownloadHandler::OnData(const char* data, size_t size) {
    body_.append(data, size);
    try {
        md5_.Update(data, size);
    } catch (const std::exception& e) {
        SetError(e.what());
        return false;
    }
    return true;
}

bool Md5DownloadHandler::OnFinish(bool complete) {
    if (!complete) return true;
    try {
        digest_ = md5_.HexDigest();
    } catch (const std::exception& e) {
        SetError(e.what());
        return false;
    }
    return true;
}

std::span<const uint8_t> Md5DownloadHandler::data() const {
    return {reinterpret_cast<const uint8_t*>(body_.data()), body_.size()};
}

}  // namespace Corvina::GameLoad

#pragma once
#include <string>
#include <vector>
#include <cstdint>

namespace engine {

// A request body sent as it is.
class UploadHandlerRaw {
public:
    // contentType becomes the "Content-Type" header unless the request sets one;
    // "" sends none.
    explicit UploadHandlerRaw(std::string bytes, std::string contentType = "application/octet-stream")
        : bytes_(std::move(bytes)), contentType_(std::move(contentType)) {}
    UploadHandlerRaw(const std::vector<uint8_t>& bytes, std::string contentType = "application/octet-stream")
        : bytes_(bytes.begin(), bytes.end()), contentType_(std::move(contentType)) {}
    UploadHandlerRaw(const UploadHandlerRaw&) = delete;
    UploadHandlerRaw& operator=(const UploadHandlerRaw&) = delete;

    const std::string& data() const { return bytes_; }
    const std::string& contentType() const { return contentType_; }

private:
    std::string bytes_;
    std::string contentType_;
};

}  // namespace engine

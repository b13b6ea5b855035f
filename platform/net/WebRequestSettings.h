#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Process-wide settings of web requests. Read when a request is sent, so a change
// applies to requests sent after it. Main thread only.
class WebRequestSettings {
public:
    WebRequestSettings(const WebRequestSettings&) = delete;
    WebRequestSettings& operator=(const WebRequestSettings&) = delete;

    // The settings; on first use the CA file comes from the environment variable
    // "CORVINA_CA_FILE" when it is set.
    static WebRequestSettings& Get();

    // PEM file of the certificate authorities that servers are verified against
    // instead of the system store; "" means the system store.
    const std::string& caFile() const { return caFile_; }
    void SetCaFile(std::string path) { caFile_ = std::move(path); }
    // Most bytes a body kept in memory may have (a download to a file has no limit);
    // a longer one fails its request. On first use "CORVINA_MAX_BODY_BYTES" sets it.
    uint64_t maxBufferedBody() const { return maxBufferedBody_; }
    void SetMaxBufferedBody(uint64_t bytes) { maxBufferedBody_ = bytes; }
    static constexpr uint64_t kDefaultMaxBufferedBody = uint64_t{32} << 20;

private:
    WebRequestSettings();
    std::string caFile_;  // "" = system store
    uint64_t maxBufferedBody_ = kDefaultMaxBufferedBody;
};

}  // namespace engine

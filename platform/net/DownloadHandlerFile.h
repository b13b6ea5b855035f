#pragma once
#include <filesystem>

#include "platform/net/DownloadHandler.h"

namespace engine {

// Streams the body to a file instead of memory. The file is opened when a
// successful response begins and closed when the request finishes:
// - a 206 (partial) reply with append set goes after the bytes already in the file
//   (resuming with a "Range" request the caller set up);
// - any other successful reply replaces the file's content;
// - a reply with an error status (>= 400) leaves the file as it was.
class DownloadHandlerFile final : public DownloadHandler {
public:
    explicit DownloadHandlerFile(std::filesystem::path path, bool append = false);
    ~DownloadHandlerFile() override;

    bool OnResponse(long status, int64_t contentLength) override;
    bool OnData(const char* data, size_t size) override;
    bool OnFinish(bool complete) override;

    const std::filesystem::path& path() const { return path_; }
    bool append() const { return append_; }
    // Body bytes this request wrote to the file.
    uint64_t writtenBytes() const { return written_; }

private:
    bool Close();

    std::filesystem::path path_;
    bool append_;
    int fd_ = -1;           // open while a body is written
    bool discard_ = false;  // error reply: its body is not written
    uint64_t written_ = 0;
};

}  // namespace engine

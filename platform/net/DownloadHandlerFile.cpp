/*
 * Streams a response body to a file descriptor. OnResponse chooses by status between appending,
 * replacing and discarding; a discarded body is still accepted by OnData, so an error reply is not
 * turned into a handler failure. OnFinish and the destructor both end in Close.
 */
#include "platform/net/DownloadHandlerFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DownloadHandlerFile::DownloadHandlerFile(std::filesystem::path path, bool append)
    : path_(std::move(path)), append_(append) {}

DownloadHandlerFile::~DownloadHandlerFile() { Close(); }

bool DownloadHandlerFile::OnResponse(long status, int64_t) {
    Close();
    written_ = 0;
    discard_ = status >= 400;
    if (discard_) return true;
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    // A server may answer a range request with 200 and the whole body, so append_ alone is not
    // enough: 206 appends, 200 truncates.
    flags |= (append_ && status == 206) ? O_APPEND : O_TRUNC;
    fd_ = ::open(path_.c_str(), flags, 0644);
    if (fd_ < 0) {
        SetError("Cannot open file for writing: " + path_.string() + " (" + std::strerror(errno) + ")");
        return false;
    }
    return true;
}

bool DownloadHandlerFile::OnData(const char* data, size_t size) {
    if (discard_) return true;
    if (fd_ < 0) {
        SetError("File is not open: " + path_.string());
        return false;
    }
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError("Cannot write file: " + path_.string() + " (" + std::strerror(errno) + ")");
            return false;
        }
        // write may take fewer bytes than asked; the loop goes on with the rest.
        data += n;
        size -= static_cast<size_t>(n);
        written_ += static_cast<uint64_t>(n);
    }
    return true;
}

bool DownloadHandlerFile::OnFinish(bool) {
    if (!Close()) {
        SetError("Cannot close file: " + path_.string() + " (" + std::strerror(errno) + ")");
        return false;
    }
    return true;
}

bool DownloadHandlerFile::Close() {
    if (fd_ < 0) return true;
    int rc = ::close(fd_);
    // Cleared even when close fails, so the descriptor number is never closed twice.
    fd_ = -1;
    return rc == 0;
}

}  // namespace engine

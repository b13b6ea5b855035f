/*
 * Hashes a response body while writing it to a temporary file, then renames that file over the
 * target on request. The calls run OnResponse, OnData for each chunk, OnFinish and Commit, and
 * fd_, haveFile_ and digest_ carry the progress between them. Commit accepts only a closed file
 * with a digest.
 */
#include "host/boot/Md5DownloadHandler.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace Corvina::GameLoad {

Md5DownloadHandler::Md5DownloadHandler(std::string target)
    : target_(std::move(target)), temporary_(target_ + ".tmp" + std::to_string(::getpid())) {}

Md5DownloadHandler::~Md5DownloadHandler() { Discard(); }

void Md5DownloadHandler::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (haveFile_) ::unlink(temporary_.c_str());
    haveFile_ = false;
}

bool Md5DownloadHandler::OnResponse(long status, int64_t) {
    // A retried response starts the body over.
    Discard();
    written_ = 0;
    digest_.clear();
    try {
        md5_.Reset();
    } catch (const std::exception& e) {
        SetError(e.what());
        return false;
    }
    // Returning true lets the transfer run on. haveFile_ stays false, so OnData and OnFinish pass
    // over the error body.
    if (status >= 400) return true;
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        SetError("Cannot open file for writing: " + temporary_ + " (" + std::strerror(errno) + ")");
        return false;
    }
    haveFile_ = true;
    return true;
}

bool Md5DownloadHandler::OnData(const char* data, size_t size) {
    if (!haveFile_) return true;  // the body of an error reply
    try {
        // Hashed once per chunk, outside the write loop, so a partial write does not feed the same
        // bytes twice.
        md5_.Update(data, size);
    } catch (const std::exception& e) {
        SetError(e.what());
        return false;
    }
    while (size > 0) {
        // write may take fewer bytes than offered: if 10000 of 16384 are written, the next pass
        // offers the remaining 6384.
        ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError("Cannot write file: " + temporary_ + " (" + std::strerror(errno) + ")");
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        written_ += static_cast<uint64_t>(n);
    }
    return true;
}

bool Md5DownloadHandler::OnFinish(bool complete) {
    if (fd_ >= 0) {
        const int rc = ::close(fd_);
        // Cleared before the result is checked, so Discard cannot close the same descriptor number
        // again.
        fd_ = -1;
        if (rc != 0) {
            SetError("Cannot close file: " + temporary_ + " (" + std::strerror(errno) + ")");
            return false;
        }
    }
    // A cut body is not an error here; its digest stays empty, which makes Commit refuse it.
    if (!complete || !haveFile_) return true;
    try {
        digest_ = md5_.HexDigest();
    } catch (const std::exception& e) {
        SetError(e.what());
        return false;
    }
    return true;
}

void Md5DownloadHandler::Commit() {
    if (!haveFile_ || fd_ >= 0 || digest_.empty()) throw std::runtime_error("no complete body to store as " + target_);
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
        throw std::runtime_error("could not write " + target_ + " (" + std::strerror(errno) + ")");
    // The temporary name is gone now, so the destructor must not unlink it. After a failed rename
    // the flag stays set and the destructor removes the file.
    haveFile_ = false;
}

}  // namespace Corvina::GameLoad

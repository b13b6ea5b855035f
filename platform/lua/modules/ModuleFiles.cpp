/*
 * Reads a file into a string and replaces a file's content in one step, using POSIX calls
 * directly. Both functions report failure by returning false with a message built by Failure, and
 * close their descriptor on every path. The writer goes through create, write, fsync, close and
 * rename in that order, and removes its temporary file if a step after creation fails.
 */
#include "platform/lua/modules/ModuleFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lua::modules {

namespace {

// err is passed in by value, so a later close or unlink cannot change the errno being reported.
std::string Failure(const char* what, const std::string& path, int err) {
    return std::string(what) + " '" + path + "': " + std::strerror(err);
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Failure("cannot open", path, errno);
        return false;
    }
    struct stat st {};
    // Opening a directory read-only succeeds, so it is refused here by name.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = Failure("cannot read", path, EISDIR);
        return false;
    }
    bytes.clear();
    // The size is only a hint for the reservation; reading goes on until read returns 0, so a file
    // that grows or reports size 0 is still read to its end.
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Failure("cannot read", path, errno);
            ::close(fd);
            return false;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool WriteFileReplacing(const std::string& path, const char* data, size_t size, std::string& error) {
    std::random_device random;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp%08x", static_cast<unsigned>(random()));
        temp = path + suffix;
        // O_EXCL makes an existing file fail with EEXIST instead of being overwritten; only that
        // error leads to another random suffix.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            error = Failure("cannot create", temp, errno);
            return false;
        }
    }
    if (fd < 0) {
        error = Failure("cannot create", temp, EEXIST);
        return false;
    }
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Failure("cannot write", temp, errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        // write may take fewer bytes than asked, so the loop continues from where it stopped.
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave path naming an
    // incomplete file.
    if (::fsync(fd) != 0) {
        error = Failure("cannot write", temp, errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = Failure("cannot write", temp, errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = Failure("cannot replace", path, errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace lua::modules

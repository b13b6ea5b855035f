/*
 * Replaces a file by writing a temporary beside it and renaming that over the target, so whoever
 * opens the path gets the old content or the new, not a mixture. Reading loads a whole file into a
 * string or byte vector. Both return false on failure and leave the cause in errno. The
 * temporary's name ends in the writer's process id, by which the clean-up recognises leftovers of
 * processes that are gone.
 */
#include "platform/core/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace engine {

bool WriteFileAtomic(const std::string& path, std::string_view data, bool durable) {
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close and unlink may overwrite errno, so the cause is saved before them and put back
            // after.
            int e = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            errno = e;
            return false;
        }
        // write may take fewer bytes than asked; the loop goes on from where it stopped.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The sync has to precede the rename, or a crash could leave the new name on data that never
    // reached storage.
    int syncFailed = durable && ::fsync(fd) != 0 ? errno : 0;
    int closeFailed = ::close(fd) != 0 ? errno : 0;
    if (syncFailed || closeFailed) {
        ::unlink(tmp.c_str());
        errno = syncFailed ? syncFailed : closeFailed;
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        return false;
    }
    return true;
}

namespace {

// Reads fd's file into out: sized by fstat, then read on until the end.
template <class Buffer>
bool ReadInto(const std::string& path, Buffer& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = e;
        return false;
    }
    // One byte more than the size, so a file that did not change ends in one read
    // plus the read that sees its end.
    size_t capacity = st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096;
    out.resize(capacity);
    size_t used = 0;
    for (;;) {
        // The file grew since fstat or reported no size. The buffer must have room before each
        // read, because a read of zero bytes would look like the end.
        if (used == capacity) {
            capacity *= 2;
            out.resize(capacity);
        }
        ssize_t n = ::read(fd, out.data() + used, capacity - used);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(used);
    return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out) { return ReadInto(path, out); }
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) { return ReadInto(path, out); }

int RemoveStaleAtomicTemporaries(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (dirent* e = ::readdir(d)) {
        std::string_view name(e->d_name);
        size_t at = name.rfind(".tmp");
        // "save.dat.tmp1234" splits at the last ".tmp" into a target name and the digits 1234; a
        // name lacking either part is passed over.
        if (at == std::string_view::npos || at == 0 || at + 4 == name.size()) continue;
        std::string_view digits = name.substr(at + 4);
        // At most nine digits, so stol can not overflow even a 32-bit long.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
        pid_t pid = static_cast<pid_t>(std::stol(std::string(digits)));
        // Only a writer that is gone: kill(pid, 0) fails with ESRCH for no such process.
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        if (::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

}  // namespace engine

/*
 * Maps a regular file into memory and owns that mapping until it is closed, moved away or
 * replaced.
 */
#include "platform/core/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace engine {

MappedFile::MappedFile(MappedFile&& o) noexcept
    : map_(std::exchange(o.map_, nullptr)), size_(std::exchange(o.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& o) noexcept {
    if (this != &o) {
        Close();
        map_ = std::exchange(o.map_, nullptr);
        size_ = std::exchange(o.size_, 0);
    }
    return *this;
}

MappedFile::~MappedFile() { Close(); }

void MappedFile::Close() {
    if (map_) ::munmap(map_, size_);
    map_ = nullptr;
    size_ = 0;
}

bool MappedFile::Open(const std::string& path) {
    // Runs before any check, so a failed Open leaves nothing mapped.
    Close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    int e = 0;
    if (::fstat(fd, &st) != 0) e = errno;
    else if (S_ISDIR(st.st_mode)) e = EISDIR;
    else if (!S_ISREG(st.st_mode)) e = EINVAL;
    if (e) {
        ::close(fd);
        // close may overwrite errno, so the saved cause is put back afterwards.
        errno = e;
        return false;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    // mmap rejects a length of 0, so an empty file keeps the null mapping and still succeeds. A
    // mapping outlives its descriptor, which is why the descriptor can be closed below.
    if (size > 0) {
        // Populated now: every page is read in here rather than at first use.
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (map == MAP_FAILED) {
            e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
        map_ = map;
        size_ = size;
    }
    ::close(fd);
    return true;
}

}  // namespace engine

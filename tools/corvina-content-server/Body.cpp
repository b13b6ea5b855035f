/*
 * Supplies reply bytes from memory or from an open file behind one interface. Both kinds fix their
 * size at creation and clamp reads to it, and neither keeps a read position, so callers pass the
 * offset each time.
 */
#include "tools/corvina-content-server/Body.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace contentserver {
namespace {

class StringBody final : public Body {
public:
    explicit StringBody(std::string bytes) : bytes_(std::move(bytes)) {}
    uint64_t size() const override { return bytes_.size(); }
    int64_t Read(uint64_t offset, char* out, size_t n) const override {
        // Must precede the subtraction below, which would wrap for an offset past the end. With 10
        // bytes, offset 8 and n 5, the count is 2.
        if (offset >= bytes_.size()) return 0;
        size_t count = std::min<uint64_t>(n, bytes_.size() - offset);
        std::memcpy(out, bytes_.data() + offset, count);
        return static_cast<int64_t>(count);
    }

private:
    std::string bytes_;
};

class FileBody final : public Body {
public:
    FileBody(int fd, uint64_t size) : fd_(fd), size_(size) {}
    // A copy would close the same descriptor twice.
    FileBody(const FileBody&) = delete;
    FileBody& operator=(const FileBody&) = delete;
    ~FileBody() override { ::close(fd_); }
    uint64_t size() const override { return size_; }
    int64_t Read(uint64_t offset, char* out, size_t n) const override {
        if (offset >= size_) return 0;
        n = std::min<uint64_t>(n, size_ - offset);
        // pread leaves the descriptor's file position alone, so concurrent reads do not disturb
        // each other. It may return fewer bytes than asked, so callers advance by the returned
        // count.
        ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(offset));
        return got < 0 ? -1 : got;
    }

private:
    int fd_;         // open for reading, owned
    uint64_t size_;  // size when opened; later growth is not served
};

}  // namespace

std::shared_ptr<const Body> MakeStringBody(std::string bytes) {
    return std::make_shared<StringBody>(std::move(bytes));
}

std::shared_ptr<const Body> OpenFileBody(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // A directory can be opened read-only, so the type is checked here. No FileBody owns the
    // descriptor yet, hence the explicit close.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_shared<FileBody>(fd, static_cast<uint64_t>(st.st_size));
}

}  // namespace contentserver

/*
 * Writes a download into a file on a private thread while computing its MD5. The request callbacks
 * become Open, Data and Close pieces on a queue, and Loop takes them in order. The descriptor,
 * running counts and first error stay local to that thread; counts, error and digest are published
 * under the mutex at Close. OnFinish blocks until then, after which Digest can answer.
 */
#include "host/content/PartialFileDownloadHandler.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace Corvina {

namespace {
std::string Hex(const unsigned char* md, unsigned len) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        // The high four bits go first: 0xaf splits into 10 and 15, giving "af".
        out.push_back(hex[md[i] >> 4]);
        out.push_back(hex[md[i] & 15]);
    }
    return out;
}
}  // namespace

PartialFileDownloadHandler::PartialFileDownloadHandler(std::string path, uint64_t existingLength)
    : path_(std::move(path)), existing_(existingLength) {
    thread_ = std::thread([this] { Loop(); });
}

PartialFileDownloadHandler::~PartialFileDownloadHandler() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // Loop still drains queued pieces after stop_ is set, so the join below can wait for pending
    // writes.
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void PartialFileDownloadHandler::Push(Piece p) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(p));
    }
    wake_.notify_one();
}

bool PartialFileDownloadHandler::OnResponse(long status, int64_t) {
    discard_ = status >= 400;
    if (discard_ || opened_) return true;
    opened_ = true;
    // Appending needs both a 206 and existing bytes; a 200 truncates the file at opening.
    Push({Piece::Open, {}, status == 206 && existing_ > 0});
    return true;
}

bool PartialFileDownloadHandler::OnData(const char* data, size_t size) {
    if (discard_) return true;
    if (failed_) {
        std::lock_guard<std::mutex> lock(mutex_);
        SetError(writeError_);
        return false;
    }
    // The bytes are copied because the thread uses them after this call returns.
    Push({Piece::Data, std::string(data, size)});
    return true;
}

bool PartialFileDownloadHandler::OnFinish(bool) {
    // Without a successful reply no Open was queued, so there is no Close to wait for.
    if (!opened_) return true;
    Push({Piece::Close, {}});
    if (WaitClosed()) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    SetError(writeError_);
    return false;
}

bool PartialFileDownloadHandler::WaitClosed() {
    std::unique_lock<std::mutex> lock(mutex_);
    closedCv_.wait(lock, [this] { return closed_; });
    return writeError_.empty();
}

std::optional<std::string> PartialFileDownloadHandler::Digest(uint64_t length) {
    if (!opened_) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    // Both counts must equal length: 400 bytes kept plus 600 received satisfy 1000 and no other
    // value.
    if (!closed_ || !writeError_.empty() || hashed_ != length || written_ != length) return std::nullopt;
    return digest_;
}

void PartialFileDownloadHandler::Loop() {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    int fd = -1;
    uint64_t hashed = 0, written = 0;
    std::string error;
    auto fail = [&](const std::string& what) {
        if (error.empty()) error = what + " " + path_ + " (" + std::strerror(errno) + ")";
        failed_ = true;
    };
    for (;;) {
        Piece p;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            // Waking with nothing queued means stop_ was set.
            if (queue_.empty()) break;
            p = std::move(queue_.front());
            queue_.pop_front();
        }
        if (p.kind == Piece::Open) {
            EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr);
            fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (p.append ? 0 : O_TRUNC), 0644);
            if (fd < 0) {
                fail("Cannot open file for writing:");
                continue;
            }
            if (p.append) {
                // Hash the bytes earlier tries wrote before this one continues them.
                std::string buf(1 << 20, '\0');
                // pread leaves the file offset alone, so the seek below is what places later
                // writes after the old bytes.
                while (written < existing_) {
                    ssize_t n = ::pread(fd, buf.data(), std::min<uint64_t>(existing_ - written, buf.size()),
                                        static_cast<off_t>(written));
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) break;
                    EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<size_t>(n));
                    written += static_cast<uint64_t>(n);
                }
                hashed = written;
                // A file shorter than existing_ ends the loop early, and a longer one shows in the
                // seek result. errno is set by hand because a length mismatch leaves no error code
                // of its own.
                if (written != existing_ || ::lseek(fd, 0, SEEK_END) != static_cast<off_t>(existing_)) {
                    errno = EIO;
                    fail("Cannot continue file:");
                }
            }
        } else if (p.kind == Piece::Data) {
            // After a failure data is dropped, but Close is still handled so that OnFinish wakes.
            if (fd < 0 || !error.empty()) continue;
            const char* d = p.bytes.data();
            size_t left = p.bytes.size();
            while (left > 0) {
                ssize_t n = ::write(fd, d, left);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    fail("Cannot write file:");
                    break;
                }
                d += n;
                left -= static_cast<size_t>(n);
            }
            // Hashing covers just the bytes that reached the file: 10 offered with 6 left over
            // adds 4 to both hash and count.
            EVP_DigestUpdate(ctx.get(), p.bytes.data(), p.bytes.size() - left);
            written += p.bytes.size() - left;
            hashed = written;
        } else {
            if (fd >= 0 && ::close(fd) != 0) fail("Cannot close file:");
            fd = -1;
            unsigned char md[EVP_MAX_MD_SIZE];
            unsigned int len = 0;
            EVP_DigestFinal_ex(ctx.get(), md, &len);
            std::lock_guard<std::mutex> lock(mutex_);
            writeError_ = error;
            hashed_ = hashed;
            written_ = written;
            digest_ = Hex(md, len);
            closed_ = true;
            closedCv_.notify_all();
        }
    }
    if (fd >= 0) ::close(fd);
    std::lock_guard<std::mutex> lock(mutex_);
    // Stopping without a Close still publishes an error, so closed_ alone does not mean the file
    // is complete.
    if (!closed_) {
        writeError_ = error.empty() ? "download stopped" : error;
        closed_ = true;
        closedCv_.notify_all();
    }
}

}  // namespace Corvina

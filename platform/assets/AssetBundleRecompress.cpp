/*
 * Rewrites a download-form bundle into runtime form as a stream. Decoded pieces arrive in a sink
 * on the calling thread, which gathers the first bytes as the table of contents and passes the
 * rest through a bounded queue to a second thread that feeds the writer. The output is a temporary
 * file, renamed over outPath only after the CRC check and the flush to disk. Input already in
 * runtime form is checked and copied instead. The asynchronous entry point runs the same blocking
 * function as a background job and hands its outcome to the operation.
 */
#include "platform/assets/AssetBundleRecompress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/assets/BackgroundWorker.h"
#include "platform/assets/BundleFile.h"
#include "platform/assets/BundleWriter.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Owns a descriptor until the end of the scope. Setting fd to -1 gives up ownership, which is
// needed after closing it by hand.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Where the temporary output goes: beside the input when a rename from there reaches outPath.
std::string TempDirFor(const std::string& inPath, const std::string& outPath) {
    std::string inDir = fs::path(inPath).parent_path().string();
    std::string outDir = fs::path(outPath).parent_path().string();
    // A bare file name such as "lobby" has an empty parent path, which stat would refuse, so it
    // becomes the current folder.
    if (inDir.empty()) inDir = ".";
    if (outDir.empty()) outDir = ".";
    struct stat a {}, b {};
    // rename cannot move a file between file systems, so the input's folder is used only when both
    // folders report the same device number. If either stat fails, the output's folder is taken,
    // as it keeps the rename within one folder.
    if (::stat(inDir.c_str(), &a) == 0 && ::stat(outDir.c_str(), &b) == 0 && a.st_dev == b.st_dev) return inDir;
    return outDir;
}

// Hands decoded data to the runtime writer on a second thread, so LZ4 compression and
// writing overlap with xz decoding. At most kDepth pieces wait at a time.
class AppendPipe {
public:
    explicit AppendPipe(bundle::RuntimeBundleWriter& writer) : writer_(writer), thread_([this] { Run(); }) {}
    AppendPipe(const AppendPipe&) = delete;
    AppendPipe& operator=(const AppendPipe&) = delete;
    ~AppendPipe() { Close(nullptr); }

    // Copies the piece, so the caller may reuse its buffer on return. Blocks while the queue is
    // full; a writer failure ends the wait, and later calls then return false with the writer's
    // error.
    bool Push(const uint8_t* p, size_t n, std::string* error) {
        std::unique_lock<std::mutex> lock(mutex_);
        space_.wait(lock, [this] { return failed_ || queue_.size() < kDepth; });
        if (failed_) {
            if (error) *error = error_;
            return false;
        }
        queue_.emplace_back(p, p + n);
        ready_.notify_one();
        return true;
    }
    // Waits until everything pushed is written; false with the writer's error.
    bool Close(std::string* error) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ready_.notify_one();
        // The destructor calls Close again after an explicit call, and joinable prevents a second
        // join. Once the thread has ended, failed_ and error_ can be read without the lock.
        if (thread_.joinable()) thread_.join();
        if (failed_ && error) *error = error_;
        return !failed_;
    }

private:
    static constexpr size_t kDepth = 8;
    void Run() {
        for (;;) {
            std::vector<uint8_t> piece;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return done_ || !queue_.empty(); });
                // An empty queue at this point means done_ is set, so pieces still queued when
                // Close is called are written before the thread ends.
                if (queue_.empty()) return;
                piece = std::move(queue_.front());
                queue_.pop_front();
                space_.notify_one();
            }
            // Append runs without the lock, so Push can queue more meanwhile. With eight pieces
            // waiting and one being written, up to nine copies are in memory.
            std::string why;
            if (!writer_.Append(piece.data(), piece.size(), &why)) {
                // Nothing takes pieces from the queue after this, so failed_ has to be set before
                // waking Push, which would otherwise wait forever on a full queue.
                std::lock_guard<std::mutex> lock(mutex_);
                failed_ = true;
                error_ = why;
                queue_.clear();
                space_.notify_all();
                return;
            }
        }
    }

    // Belongs to the second thread from construction until Close returns; the owner must not use
    // the writer in between.
    bundle::RuntimeBundleWriter& writer_;
    std::mutex mutex_;
    std::condition_variable ready_, space_;
    std::deque<std::vector<uint8_t>> queue_;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    std::thread thread_;  // last: starts once the rest is set up
};

std::string CopyRuntime(const std::string& inPath, const std::string& outPath, std::string* text) {
    std::string why;
    // Opening serves only as a check here; the opened bundle is dropped at once.
    if (!bundle::BundleFile::Open(inPath, &why)) {
        *text = why;
        return "NotValidAssetBundle";
    }
    // Two spellings of the same path name one file, which already has the wanted form, so nothing
    // is written.
    if (fs::weakly_canonical(inPath) == fs::weakly_canonical(outPath)) return "Success";
    std::string bytes;
    std::error_code ec;
    auto size = fs::file_size(inPath, ec);
    if (ec) {
        *text = "cannot read " + inPath + ": " + ec.message();
        return "FailedRead";
    }
    bytes.resize(size);
    Fd in{::open(inPath.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0 || ::pread(in.fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        *text = "cannot read " + inPath;
        return "FailedRead";
    }
    if (!bundle::WriteFileReplacing(outPath, bytes, text, TempDirFor(inPath, outPath))) return "FailedWrite";
    return "Success";
}

}  // namespace

std::string RecompressAssetBundle(const std::string& inPath, const std::string& outPath, uint32_t expectedCrc,
                                  std::string* text) {
    std::string scratch;
    if (!text) text = &scratch;
    text->clear();
    Fd in{::open(inPath.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) {
        *text = "cannot open " + inPath + ": " + std::strerror(errno);
        return "FailedRead";
    }
    uint8_t head[bundle::kHeaderSize];
    ssize_t got = ::read(in.fd, head, sizeof head);
    std::string why;
    // why stays empty when the file is shorter than a header, because DecodeHeader is not called
    // then; the message below relies on that.
    auto header = got == static_cast<ssize_t>(sizeof head) ? bundle::DecodeHeader(head, &why) : std::nullopt;
    if (!header) {
        *text = inPath + ": " + (why.empty() ? "file too short for a bundle header" : why);
        return "NotValidAssetBundle";
    }
    // The expected CRC is compared with the one the writer computes. The copy path has no such
    // writer, so a nonzero value is refused rather than ignored.
    if (header->form == bundle::Form::Runtime) {
        if (expectedCrc != 0) {
            *text = "a CRC check needs a bundle in download form";
            return "NotMatchingCrc";
        }
        return CopyRuntime(inPath, outPath, text);
    }

    std::string tmp = bundle::TempPathIn(TempDirFor(inPath, outPath), fs::path(outPath).filename().string());
    Fd out{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (out.fd < 0) {
        *text = "cannot create " + tmp + ": " + std::strerror(errno);
        return "FailedWrite";
    }
    // The order of declaration matters: pipe is destroyed before writer and out, so its thread has
    // ended before the things it writes to go away.
    bundle::RuntimeBundleWriter writer;
    std::optional<AppendPipe> pipe;
    std::string toc;
    bool begun = false;
    std::string sinkError;
    auto sink = [&](const uint8_t* p, size_t n) {
        if (!begun) {
            // With a table of 100 bytes, 60 of them already gathered, and a piece of 64, t is 40
            // and the remaining 24 bytes become the first data for the pipe.
            size_t t = std::min<size_t>(header->tocSize - toc.size(), n);
            toc.append(reinterpret_cast<const char*>(p), t);
            p += t;
            n -= t;
            if (toc.size() < header->tocSize) return true;
            // Check the table before writing anything that depends on it.
            if (!bundle::DecodeToc({reinterpret_cast<const uint8_t*>(toc.data()), toc.size()}, header->dataSize,
                                   &sinkError) ||
                !writer.Begin(out.fd, toc, header->dataSize, bundle::kDefaultChunkSize, &sinkError))
                return false;
            // Begin has run on this thread before the pipe exists, so the two threads do not use
            // the writer at the same time.
            begun = true;
            pipe.emplace(writer);
        }
        // A piece that ended exactly with the table leaves nothing to push.
        return n == 0 || pipe->Push(p, n, &sinkError);
    };
    std::string result;
    std::string streamError;
    bool ok = bundle::StreamDownloadPayload(in.fd, *header, sink, &streamError, &result);
    // Close stands before the test of ok so that it also runs after a failed stream. It may then
    // fill sinkError, and the writer's failure replaces the stream's error below.
    if (pipe && !pipe->Close(&sinkError) && ok) {
        ok = false;
        streamError = sinkError;
        result = "FailedWrite";
    }
    if (!ok && !sinkError.empty()) {
        // A bad table of contents is a bad bundle; other sink failures are writes.
        result = begun ? "FailedWrite" : "NotValidAssetBundle";
        streamError = sinkError;
    }
    // The pipe's thread has been joined by now, so the writer may be used here again. The CRC is
    // compared after all data is written but before the rename, so a mismatch costs only the
    // temporary file.
    if (ok && !writer.Finish(&streamError)) {
        ok = false;
        result = "FailedWrite";
    }
    if (ok && expectedCrc != 0 && writer.dataCrc() != expectedCrc) {
        ok = false;
        result = "NotMatchingCrc";
        streamError = "data CRC does not match the expected value";
    }
    // The data is flushed before the rename; otherwise a crash could leave outPath naming a file
    // whose content never reached the disk.
    if (ok && (::fsync(out.fd) != 0 || ::close(out.fd) != 0)) {
        out.fd = -1;
        ok = false;
        result = "FailedWrite";
        streamError = std::string("cannot write ") + tmp + ": " + std::strerror(errno);
    }
    // The descriptor is closed already, and its number may soon belong to another file, so the
    // destructor must not close it again.
    if (ok) out.fd = -1;
    // Replaces outPath in one step. When it names the input, the old file stays readable through
    // in until that is closed.
    if (ok && std::rename(tmp.c_str(), outPath.c_str()) != 0) {
        ok = false;
        result = "FailedWrite";
        streamError = "cannot move the output to " + outPath + ": " + std::strerror(errno);
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        *text = inPath + ": " + streamError;
        return result;
    }
    return "Success";
}

std::shared_ptr<AssetBundleRecompressOperation> RecompressAssetBundleAsync(const std::string& inPath,
                                                                         const std::string& outPath,
                                                                         uint32_t expectedCrc, bool highPriority) {
    if (inPath.empty() || outPath.empty()) throw std::invalid_argument("recompression needs an input and an output path");
    auto op = std::make_shared<AssetBundleRecompressOperation>();
    // Shared by both callbacks: the job fills it and the completion reads it, so the job never
    // touches the operation itself.
    struct Outcome {
        std::string result, text;
    };
    auto outcome = std::make_shared<Outcome>();
    BackgroundWorker::Get().Run(
        [inPath, outPath, expectedCrc, outcome] {
            outcome->result = RecompressAssetBundle(inPath, outPath, expectedCrc, &outcome->text);
        },
        [op, outcome] {
            bool ok = outcome->result == "Success";
            op->Finish(ok, outcome->result, ok ? "Success" : outcome->text);
        },
        highPriority);
    return op;
}

}  // namespace engine

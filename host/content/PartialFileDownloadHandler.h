#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/net/DownloadHandler.h"

namespace Corvina {

// Streams a download into its partial file: a 206 reply goes after the bytes already
// there, any other success replaces them, an error reply (>= 400) leaves the file as
// it was. Writing and the MD5 of the whole partial file happen on a thread of the
// handler's own, so the main thread only hands the bytes over; the file is complete
// and closed when the request finishes. Main thread, except that thread.
class PartialFileDownloadHandler final : public engine::DownloadHandler {
public:
    // path: the partial file; existingLength: its length when the request is made.
    PartialFileDownloadHandler(std::string path, uint64_t existingLength);
    PartialFileDownloadHandler(const PartialFileDownloadHandler&) = delete;
    PartialFileDownloadHandler& operator=(const PartialFileDownloadHandler&) = delete;
    ~PartialFileDownloadHandler() override;

    bool OnResponse(long status, int64_t contentLength) override;
    bool OnData(const char* data, size_t size) override;
    bool OnFinish(bool complete) override;

    // After the request finished: the lower-case hex MD5 of the partial file when it
    // is length bytes long and all of them were hashed, else nothing.
    std::optional<std::string> Digest(uint64_t length);

private:
    struct Piece {
        enum Kind { Open, Data, Close } kind;
        std::string bytes;
        bool append = false;  // Open: continue the existing bytes
    };
    void Push(Piece p);
    void Loop();
    bool WaitClosed();

    std::string path_;
    uint64_t existing_;
    bool discard_ = false;       // error reply: nothing written
    bool opened_ = false;        // an Open was queued
    std::atomic<bool> failed_{false};  // a write failed; later data is refused

    std::mutex mutex_;
    std::condition_variable wake_, closedCv_;
    std::deque<Piece> queue_;
    bool stop_ = false;          // the handler is going away
    bool closed_ = false;        // the thread finished the file
    std::string writeError_;     // why a write failed
    uint64_t hashed_ = 0;        // bytes of the file hashed
    uint64_t written_ = 0;       // bytes of the file written or kept
    std::string digest_;         // hex MD5 once closed
    std::thread thread_;
};

}  // namespace Corvina

#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Receives the body of a request's final response (after redirects). The request
// calls, in order: OnResponse once when a response arrived, OnData for each piece of
// the body, then OnFinish once. A false return fails the request as a data
// processing error with error() as its text. Main thread only.
class DownloadHandler {
public:
    DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;
    virtual ~DownloadHandler() = default;

    // status: the HTTP status; contentLength: the body's announced length or -1.
    virtual bool OnResponse(long status, int64_t contentLength) { return true; }
    // A piece of the body; data is valid only during the call.
    virtual bool OnData(const char* data, size_t size) = 0;
    // complete: every byte of the body arrived (false after an error or abort).
    virtual bool OnFinish(bool complete) { return true; }

    // The body kept in memory (empty for handlers that do not keep it). Valid until
    // the handler is destroyed or receives more data.
    virtual std::span<const uint8_t> data() const { return {}; }
    virtual std::string_view text() const { return {}; }

    // Why a call above returned false; "" otherwise.
    const std::string& error() const { return error_; }

protected:
    void SetError(std::string error) { error_ = std::move(error); }

private:
    std::string error_;
};

}  // namespace engine

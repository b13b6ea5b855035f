#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/CertificateHandler.h"
#include "platform/net/DownloadHandler.h"
#include "platform/net/HeaderMap.h"
#include "platform/net/UploadHandlerRaw.h"
#include "platform/net/WebRequestAsyncOperation.h"

namespace engine {

// One HTTP(S) or file:// request, run by WebRequestSystem on the main thread without
// blocking it. Set it up, call SendWebRequest once, then watch the returned
// operation; every outcome (success, HTTP error, network failure, time-out, abort)
// ends in isDone() with result() and error() telling which. Redirects are followed.
// Certificates are always verified (see WebRequestSettings). Main thread only.
class WebRequest {
public:
    enum class Result {
        InProgress,           // not finished
        Success,
        ConnectionError,      // no usable reply: connection, DNS, TLS, time-out, abort
        ProtocolError,        // the server answered with status >= 400
        DataProcessingError,  // the download handler failed (e.g. disk write)
    };

    // A request of any method (upper case, e.g. "GET", "POST") with no handlers.
    WebRequest(std::string url, std::string method);
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    // Stops a transfer in flight without calling back; the operation dies with it.
    ~WebRequest();

    // GET keeping the body in memory.
    static std::unique_ptr<WebRequest> Get(std::string url);
    // POST of a raw body, keeping the reply in memory.
    static std::unique_ptr<WebRequest> Post(std::string url, std::string body,
                                            std::string contentType = "application/octet-stream");
    // PUT of a raw body, keeping the reply in memory.
    static std::unique_ptr<WebRequest> Put(std::string url, std::string body,
                                           std::string contentType = "application/octet-stream");
    static std::unique_ptr<WebRequest> Head(std::string url);
    static std::unique_ptr<WebRequest> Delete(std::string url);

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }

    // Sets (or replaces) a request header. Returns false, changing nothing, for a
    // name that is not an HTTP token, a value with CR, LF or NUL, the headers the
    // request computes itself ("Content-Length", "Transfer-Encoding", "Host"), or
    // once the request has been sent.
    bool SetRequestHeader(const std::string& name, const std::string& value);
    // The value set for name, or "".
    std::string GetRequestHeader(const std::string& name) const;

    // Time limit of the whole request in seconds; 0 (the default) means none. The
    // limits below are read when the request is sent.
    void SetTimeout(int seconds) { timeoutSeconds_ = seconds < 0 ? 0 : seconds; }
    int timeout() const { return timeoutSeconds_; }
    // Fails the request with a time-out when fewer than minBytes body bytes arrive
    // in any span of `seconds` (waiting for the reply counts). 0 turns it off.
    void SetStallLimit(uint64_t minBytes, double seconds);

    // The request owns its handlers. Setting one after SendWebRequest changes
    // nothing and returns false.
    bool SetDownloadHandler(std::unique_ptr<DownloadHandler> handler);
    DownloadHandler* downloadHandler() const { return download_.get(); }
    bool SetUploadHandler(std::unique_ptr<UploadHandlerRaw> handler);
    UploadHandlerRaw* uploadHandler() const { return upload_.get(); }
    bool SetCertificateHandler(std::unique_ptr<CertificateHandler> handler);
    CertificateHandler* certificateHandler() const { return certificate_.get(); }

    // Starts the request; the returned operation completes inside a later
    // WebRequestSystem::Step. A second call returns the same operation.
    WebRequestAsyncOperation& SendWebRequest();
    // Ends a request in flight at once as a ConnectionError "Request aborted" and runs
    // the completion callbacks before returning. No effect once finished; before
    // sending, the request will finish aborted when sent.
    void Abort();

    bool isDone() const { return op_ && op_->isDone(); }
    Result result() const { return result_; }
    // The failure was no usable reply (ConnectionError).
    bool isNetworkError() const { return result_ == Result::ConnectionError; }
    // The server answered with an error status (ProtocolError).
    bool isHttpError() const { return result_ == Result::ProtocolError; }
    // "" on success; otherwise what went wrong, e.g. "HTTP/1.1 404 Not Found",
    // "Request timeout", "Cannot connect to destination host (...)".
    const std::string& error() const { return error_; }
    // HTTP status of the final response; 0 when none arrived. 200 for a file read.
    long responseCode() const { return responseCode_; }
    // 0..1 by body bytes against the announced length (0 while unknown); 1 once it
    // succeeded. A failed or cut request keeps the share of the body it received; an
    // error status's body is not the resource and counts 0.
    float downloadProgress() const { return static_cast<float>(downloadProgressExact()); }
    // downloadProgress in double precision (for byte counts of large files).
    double downloadProgressExact() const;
    // Body bytes of the final response received so far.
    uint64_t downloadedBytes() const { return downloaded_; }
    // A header of the final response (any case), or "".
    std::string GetResponseHeader(const std::string& name) const;
    const HeaderMap& GetResponseHeaders() const { return responseHeaders_; }

private:
    friend class WebRequestSystem;
    enum class State { Created, Running, Finished, Done };

    struct StallSample {
        std::chrono::steady_clock::time_point time;
        uint64_t bytes;  // body bytes received by then
    };

    void StartCurl();
    void StartFile();
    void StepFile();
    void CheckStall(std::chrono::steady_clock::time_point now);
    void OnCurlDone(int curlCode);
    // Ends the transfer with its outcome and tells the download handler; the
    // operation completes later in Deliver.
    void Conclude(Result result, std::string error, bool complete);
    void Deliver();
    void ReportProgress() { op_->Report(downloadProgress()); }
    void ReleaseTransfer();

    static size_t OnHeaderLine(char* data, size_t size, size_t count, void* self);
    void ReadHeaderLine(std::string_view line);
    // Records an exception caught in a libcurl callback; the transfer then fails.
    void Fault(const std::string& what);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnUploadRead(char* out, size_t size, size_t count, void* self);
    static int OnUploadSeek(void* self, int64_t offset, int origin);
    static int OnPrerequest(void* self, char*, char*, int, int);
    bool BeginBody();

    std::string url_;
    std::string method_;
    std::vector<std::pair<std::string, std::string>> requestHeaders_;  // in the order set
    int timeoutSeconds_ = 0;
    uint64_t stallBytes_ = 0;       // 0: no stall limit
    double stallSeconds_ = 0;
    std::unique_ptr<DownloadHandler> download_;
    std::unique_ptr<UploadHandlerRaw> upload_;
    std::unique_ptr<CertificateHandler> certificate_;
    std::unique_ptr<WebRequestAsyncOperation> op_;

    State state_ = State::Created;
    bool abortRequested_ = false;   // Abort before sending
    Result result_ = Result::InProgress;
    std::string error_;
    long responseCode_ = 0;
    std::string statusLine_;        // of the latest response, e.g. "HTTP/1.1 404 Not Found"
    HeaderMap responseHeaders_;     // of the latest response
    int64_t contentLength_ = -1;    // of the latest response
    bool bodyBegun_ = false;        // OnResponse was given to the handler
    bool handlerFailed_ = false;
    std::string faultText_;         // what a caught exception said
    bool certRejected_ = false;
    uint64_t downloaded_ = 0;
    uint64_t uploadOffset_ = 0;

    void* easy_ = nullptr;          // curl easy handle while running
    void* headerList_ = nullptr;    // curl_slist of the request headers
    static constexpr size_t kErrorBufferSize = 256;  // CURL_ERROR_SIZE
    char errorBuffer_[kErrorBufferSize] = {};        // libcurl's detail message
    int fileFd_ = -1;               // file:// source while running
    bool fileHead_ = false;
    size_t activeIndex_ = 0;        // position in the system's running list
    std::chrono::steady_clock::time_point stallStart_{};
    std::deque<StallSample> stallSamples_;  // body bytes over the last stall span
};

}  // namespace engine

/*
 * Runs one web request from creation to its completion callbacks, through libcurl's multi
 * interface for http and https and by plain reads for file URLs. SendWebRequest picks the route;
 * then the libcurl callbacks or StepFile feed the body to the download handler. Conclude settles
 * the outcome and frees the transfer, after which the request is either delivered directly or put
 * in WebRequestSystem's finished queue. The state goes from Created through Running to Finished
 * and Done, skipping Running when no transfer could start. Handlers and request headers cannot be
 * replaced once op_ exists, because the transfer uses them.
 */
#include "platform/net/WebRequest.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/net/CurlErrorText.h"
#include "platform/net/DownloadHandlerBuffer.h"
#include "platform/net/FileUrl.h"
#include "platform/net/WebRequestSettings.h"
#include "platform/net/WebRequestSystem.h"

namespace engine {
namespace {

// Going past this ends the transfer with CURLE_TOO_MANY_REDIRECTS, reported as "Redirect limit
// exceeded".
constexpr long kMaxRedirects = 32;
// Bytes curl receives per read: large bodies arrive in a few hundred reads and
// handler calls instead of thousands (curl's own tool reads 100 KiB at a time).
constexpr long kReceiveBufferBytes = 256 << 10;
// A file:// read hands this much to the handler per frame, so a large file does not
// hold up the frame.
constexpr size_t kFileBytesPerStep = 4 << 20;
// The size of one read. A step of 4 MiB is thus 16 full reads.
constexpr size_t kFileChunk = 256 << 10;

bool IsTokenChar(unsigned char c) {
    return std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool EqualsNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // libcurl hands over header lines with their line ending, so CR and LF are stripped at the
    // back as well.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// %g drops trailing zeros: 30.0 gives "30" and 2.5 gives "2.5", where std::to_string would give
// "30.000000".
std::string FormatSeconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

}  // namespace

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

// libcurl holds pointers to this object, its error buffer and the upload body, so the handle must
// be released before the members are destroyed.
WebRequest::~WebRequest() {
    WebRequestSystem::Get().Forget(this);
    ReleaseTransfer();
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    auto r = std::make_unique<WebRequest>(std::move(url), "GET");
    r->SetDownloadHandler(std::make_unique<DownloadHandlerBuffer>());
    return r;
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto r = std::make_unique<WebRequest>(std::move(url), "POST");
    r->SetUploadHandler(std::make_unique<UploadHandlerRaw>(std::move(body), std::move(contentType)));
    r->SetDownloadHandler(std::make_unique<DownloadHandlerBuffer>());
    return r;
}

std::unique_ptr<WebRequest> WebRequest::Put(std::string url, std::string body, std::string contentType) {
    auto r = std::make_unique<WebRequest>(std::move(url), "PUT");
    r->SetUploadHandler(std::make_unique<UploadHandlerRaw>(std::move(body), std::move(contentType)));
    r->SetDownloadHandler(std::make_unique<DownloadHandlerBuffer>());
    return r;
}

std::unique_ptr<WebRequest> WebRequest::Head(std::string url) {
    return std::make_unique<WebRequest>(std::move(url), "HEAD");
}

// There is no download handler by default; OnBody then counts the reply's bytes and drops them.
std::unique_ptr<WebRequest> WebRequest::Delete(std::string url) {
    return std::make_unique<WebRequest>(std::move(url), "DELETE");
}

// Refused once the request was sent, since the running transfer calls the handler. The handler
// passed in is destroyed in that case, as it is taken by value.
bool WebRequest::SetDownloadHandler(std::unique_ptr<DownloadHandler> handler) {
    if (op_) return false;
    download_ = std::move(handler);
    return true;
}

bool WebRequest::SetUploadHandler(std::unique_ptr<UploadHandlerRaw> handler) {
    if (op_) return false;  // libcurl reads the body in place
    upload_ = std::move(handler);
    return true;
}

bool WebRequest::SetCertificateHandler(std::unique_ptr<CertificateHandler> handler) {
    if (op_) return false;
    certificate_ = std::move(handler);
    return true;
}

bool WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (op_) return false;
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return IsTokenChar(c); }))
        return false;
    // A line break in the value would start another header line, and a NUL would cut the line
    // short when it is passed on as a C string. The explicit length 3 is needed to include the NUL
    // in the search set.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return false;
    // libcurl derives these from the body size and the URL; a value from the caller could
    // contradict what is really sent.
    if (EqualsNoCase(name, "Content-Length") || EqualsNoCase(name, "Transfer-Encoding") ||
        EqualsNoCase(name, "Host"))
        return false;
    // A header set twice keeps its first spelling and position but takes the new value: "accept"
    // after "Accept" only changes the value of "Accept".
    for (auto& [n, v] : requestHeaders_) {
        if (EqualsNoCase(n, name.c_str())) {
            v = value;
            return true;
        }
    }
    requestHeaders_.emplace_back(name, value);
    return true;
}

std::string WebRequest::GetRequestHeader(const std::string& name) const {
    for (const auto& [n, v] : requestHeaders_)
        if (EqualsNoCase(n, name.c_str())) return v;
    return {};
}

void WebRequest::SetStallLimit(uint64_t minBytes, double seconds) {
    // Written as !(seconds > 0) so that NaN also turns the limit off. A stallBytes_ of 0 is what
    // CheckStall reads as "no limit".
    if (minBytes == 0 || !(seconds > 0)) {
        stallBytes_ = 0;
        return;
    }
    stallBytes_ = minBytes;
    stallSeconds_ = seconds;
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    auto it = responseHeaders_.find(name);
    return it == responseHeaders_.end() ? std::string() : it->second;
}

// Progress from 0 to 1: 300 of 1200 announced bytes give 0.25. Without a known length it stays 0
// until success makes it 1, and the body of an error reply does not count as progress. The cap
// covers a body longer than announced.
double WebRequest::downloadProgressExact() const {
    if ((state_ == State::Finished || state_ == State::Done) && result_ == Result::Success) return 1.0;
    if (responseCode_ >= 400 || contentLength_ <= 0 || !bodyBegun_) return 0.0;
    double p = static_cast<double>(downloaded_) / static_cast<double>(contentLength_);
    return std::min(p, 1.0);
}

WebRequestAsyncOperation& WebRequest::SendWebRequest() {
    // Sending twice is harmless: the second call returns the operation of the first.
    if (op_) return *op_;
    op_ = std::make_unique<WebRequestAsyncOperation>(*this);
    if (abortRequested_) {
        Conclude(Result::ConnectionError, "Request aborted", false);
        // Failures during the start are queued and not passed to Deliver, whose callbacks may
        // destroy the request while op_ must still be returned to the caller.
        WebRequestSystem::Get().QueueFinished(this);
    } else if (IsFileUrl(url_)) {
        StartFile();
    } else {
        StartCurl();
    }
    return *op_;
}

// Before sending, this only leaves a mark that SendWebRequest turns into an error. While running,
// it concludes and delivers within the call, so the request may no longer exist when Abort
// returns. A request already finished keeps its result.
void WebRequest::Abort() {
    if (state_ == State::Created) {
        abortRequested_ = true;
        return;
    }
    if (state_ != State::Running) return;
    Conclude(Result::ConnectionError, "Request aborted", false);
    Deliver();
}

void WebRequest::StartCurl() {
    CURL* e = curl_easy_init();
    if (!e) {
        Conclude(Result::ConnectionError, "Out of memory", false);
        WebRequestSystem::Get().QueueFinished(this);
        return;
    }
    // libcurl may write up to CURL_ERROR_SIZE bytes into the buffer.
    static_assert(kErrorBufferSize >= CURL_ERROR_SIZE);
    easy_ = e;
    // If libcurl writes no message, OnCurlDone passes on an empty detail and no old bytes.
    errorBuffer_[0] = '\0';
    curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
    // Lets the request be found again from its easy handle through CURLINFO_PRIVATE.
    curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<char*>(this));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer_);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // The same limit holds after a redirect, so a server cannot send the request on to a file: URL
    // or another scheme.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    // libcurl takes milliseconds, and 0 means no limit on the total time.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_) * 1000L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string& ca = WebRequestSettings::Get().caFile();
    if (!ca.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
        // Clears libcurl's default certificate directory, so that the configured file is the one
        // source of trusted roots.
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    if (certificate_) {
        curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &WebRequest::OnPrerequest);
        curl_easy_setopt(e, CURLOPT_PREREQDATA, this);
    }
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeaderLine);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);

    curl_slist* headers = nullptr;
    for (const auto& [n, v] : requestHeaders_) headers = curl_slist_append(headers, (n + ": " + v).c_str());
    // No "Expect: 100-continue" round trip before a body.
    headers = curl_slist_append(headers, "Expect:");
    if ((upload_ || method_ == "POST") && GetRequestHeader("Content-Type").empty()) {
        // Without a type of ours, libcurl would label a POST as a form.
        std::string type = upload_ ? upload_->contentType() : std::string();
        // "text/plain" gives "Content-Type: text/plain". An empty type gives "Content-Type:",
        // which makes libcurl leave the header out.
        headers = curl_slist_append(headers, ("Content-Type:" + (type.empty() ? "" : " " + type)).c_str());
    }
    // libcurl does not copy the list, so it must live as long as the handle; ReleaseTransfer frees
    // it after the handle.
    headerList_ = headers;
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);

    if (method_ == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method_ == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (method_ == "PUT") {
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_READFUNCTION, &WebRequest::OnUploadRead);
        curl_easy_setopt(e, CURLOPT_READDATA, this);
        // libcurl must be able to rewind the body when it has to send it again, for example after
        // a redirect.
        curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, &WebRequest::OnUploadSeek);
        curl_easy_setopt(e, CURLOPT_SEEKDATA, this);
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE,
                         static_cast<curl_off_t>(upload_ ? upload_->data().size() : 0));
    } else {
        // POSTFIELDS below switches libcurl to POST, and the custom name keeps the real verb on
        // the wire. A DELETE without an upload handler sets only the name and sends no body.
        if (method_ != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method_.c_str());
        if (method_ == "POST" || upload_) {
            static const char kEmpty[] = "";
            // libcurl reads these bytes in place, so upload_ must not change until the handle is
            // gone. The pointer to an empty string matters for a POST without a body: with a null
            // pointer libcurl would ask a read callback for data.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, upload_ ? upload_->data().data() : kEmpty);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(upload_ ? upload_->data().size() : 0));
        }
    }

    WebRequestSystem& system = WebRequestSystem::Get();
    if (curl_multi_add_handle(static_cast<CURLM*>(system.multi()), e) != CURLM_OK) {
        Conclude(Result::ConnectionError, "Unknown network error (cannot start the transfer)", false);
        system.QueueFinished(this);
        return;
    }
    state_ = State::Running;
    stallStart_ = std::chrono::steady_clock::now();
    stallSamples_.clear();
    // CheckStall uses back() and front() without testing for an empty queue, so a first sample
    // must exist before the request is listed as running.
    stallSamples_.push_back({stallStart_, 0});
    system.AddRunning(this);
}

void WebRequest::StartFile() {
    WebRequestSystem& system = WebRequestSystem::Get();
    std::optional<std::filesystem::path> path = FileUrlToPath(url_);
    if (!path) {
        Conclude(Result::ConnectionError, "Malformed URL", false);
        system.QueueFinished(this);
        return;
    }
    if (method_ != "GET" && method_ != "HEAD") {
        Conclude(Result::ConnectionError, "Unsupported protocol (" + method_ + " of a file URL)", false);
        system.QueueFinished(this);
        return;
    }
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // A directory can be opened for reading, so the S_ISREG test is what turns it away.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::string why = fd < 0 ? std::strerror(errno) : "not a regular file";
        if (fd >= 0) ::close(fd);
        Conclude(Result::ConnectionError, "Cannot connect to destination host (" + path->string() + ": " + why + ")",
                 false);
        system.QueueFinished(this);
        return;
    }
    // A file has no HTTP status. With 200, download handlers treat it like a full reply, so
    // DownloadHandlerFile replaces its target even when append is set.
    responseCode_ = 200;
    contentLength_ = st.st_size;
    responseHeaders_.emplace("Content-Length", std::to_string(st.st_size));
    if (method_ == "HEAD") {
        ::close(fd);
        Conclude(Result::Success, "", true);
        system.QueueFinished(this);
        return;
    }
    // From here on ReleaseTransfer closes the descriptor; the earlier exits have to close it
    // themselves.
    fileFd_ = fd;
    state_ = State::Running;
    system.AddRunning(this);
    // Done before the first read, so that an empty file also reaches the handler's OnResponse.
    if (!BeginBody()) {
        Conclude(Result::DataProcessingError, download_->error(), false);
        system.QueueFinished(this);
    }
}

// Reads up to 4 MiB and returns, leaving the request running. A 10 MiB file takes three calls: 4,
// 4, then 2 MiB and the end of file. A file of exactly 4 MiB needs a second call, because only a
// read of 0 bytes ends it. Each Conclude must be followed by a return, since it closes fileFd_.
void WebRequest::StepFile() {
    // Shared by the requests stepped on this thread, so a handler must copy what it wants to keep.
    static thread_local std::vector<char> buffer(kFileChunk);
    size_t budget = kFileBytesPerStep;
    while (budget > 0) {
        ssize_t n = ::read(fileFd_, buffer.data(), std::min(budget, buffer.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Conclude(Result::ConnectionError, std::string("Failed to receive data (") + std::strerror(errno) + ")",
                     false);
            WebRequestSystem::Get().QueueFinished(this);
            return;
        }
        if (n == 0) {
            Conclude(Result::Success, "", true);
            WebRequestSystem::Get().QueueFinished(this);
            return;
        }
        bool taken = true;
        std::string why;
        try {
            taken = !download_ || download_->OnData(buffer.data(), static_cast<size_t>(n));
            if (!taken) why = download_->error();
        } catch (const std::exception& e) {
            taken = false;
            why = e.what();
        }
        if (!taken) {
            Conclude(Result::DataProcessingError, why, false);
            WebRequestSystem::Get().QueueFinished(this);
            return;
        }
        downloaded_ += static_cast<uint64_t>(n);
        budget -= static_cast<size_t>(n);
    }
}

// Fails the request when too few bytes arrived in the last stallSeconds_. Take 1000 bytes in 16 s,
// with samples at 0 s (0 bytes), 3 s (500) and 5 s (900). At 20 s with 1200 bytes the window
// starts at 4 s, so the 3 s sample is the base: 1200 - 500 = 700, which is a stall.
void WebRequest::CheckStall(std::chrono::steady_clock::time_point now) {
    if (stallBytes_ == 0) return;
    auto span = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(stallSeconds_));
    // Samples a sixteenth of the span apart bound the memory and the error of the window.
    if (now - stallSamples_.back().time >= span / 16 && downloaded_ != stallSamples_.back().bytes)
        stallSamples_.push_back({now, downloaded_});
    // No verdict before one full span has passed since the start, as a shorter window would hold
    // too few bytes to be fair.
    if (now - stallStart_ < span) return;
    // Bytes in (now - span, now]: from the last sample at or before now - span.
    while (stallSamples_.size() > 1 && stallSamples_[1].time <= now - span) stallSamples_.pop_front();
    if (downloaded_ - stallSamples_.front().bytes >= stallBytes_) return;
    Conclude(Result::ConnectionError,
             "Request timeout (fewer than " + std::to_string(stallBytes_) + " bytes in " +
                 FormatSeconds(stallSeconds_) + " s)",
             false);
    WebRequestSystem::Get().QueueFinished(this);
}

void WebRequest::OnCurlDone(int curlCode) {
    long code = 0;
    // Must be read before Conclude, which frees the easy handle.
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &code);
    responseCode_ = code;
    // The order of these tests matters. A veto or a failed handler also makes libcurl return an
    // error code, which CurlErrorText would only call "Unknown network error", so the flags come
    // before curlCode.
    if (certRejected_) {
        Conclude(Result::ConnectionError,
                 "Unable to complete SSL connection (the certificate handler rejected the certificate)", false);
    } else if (handlerFailed_) {
        // The text of a caught exception comes first, then the handler's own error.
        std::string why = !faultText_.empty() ? faultText_ : download_ ? download_->error() : std::string();
        Conclude(Result::DataProcessingError, why.empty() ? "Download handler failed" : why, false);
    } else if (curlCode != CURLE_OK) {
        Conclude(Result::ConnectionError, CurlErrorText(curlCode, errorBuffer_), false);
    } else if (responseCode_ >= 400) {
        // The transfer itself worked, so the handler is told that the body is complete although
        // the result is an error.
        Conclude(Result::ProtocolError, statusLine_.empty() ? "HTTP error " + std::to_string(code) : statusLine_,
                 true);
    } else {
        Conclude(Result::Success, "", true);
    }
    WebRequestSystem::Get().QueueFinished(this);
}

// Settles the outcome but runs no user callback of the operation; the caller must follow it with
// QueueFinished or Deliver. It is also reached by requests that never ran, such as one aborted
// before sending.
void WebRequest::Conclude(Result result, std::string error, bool complete) {
    WebRequestSystem::Get().RemoveRunning(this);
    // Released before the handler's OnFinish, so no more body data can reach the handler after it.
    ReleaseTransfer();
    result_ = result;
    error_ = std::move(error);
    if (download_) {
        // A body-less success still tells the handler its response (an empty file is made).
        if (complete && !bodyBegun_ && responseCode_ > 0 && !BeginBody()) {
            result_ = Result::DataProcessingError;
            error_ = download_->error();
        }
        // OnFinish is called after failures too, so that a handler can close what it opened. Its
        // own failure only replaces a success; an earlier error stays, being the cause.
        if (!download_->OnFinish(complete) && result_ == Result::Success) {
            result_ = Result::DataProcessingError;
            error_ = download_->error();
        }
    }
    state_ = State::Finished;
}

void WebRequest::Deliver() {
    // Set first, so that the callbacks already see the request as done.
    state_ = State::Done;
    // The callbacks may destroy this request: nothing may follow Finish.
    op_->Finish();
}

// Can be called repeatedly, since each resource is cleared once freed; after Conclude the
// destructor finds nothing left to do. The handle leaves the multi handle before its cleanup, as
// libcurl requires.
void WebRequest::ReleaseTransfer() {
    if (easy_) {
        curl_multi_remove_handle(static_cast<CURLM*>(WebRequestSystem::Get().multi()), static_cast<CURL*>(easy_));
        curl_easy_cleanup(static_cast<CURL*>(easy_));
        easy_ = nullptr;
    }
    if (headerList_) {
        curl_slist_free_all(static_cast<curl_slist*>(headerList_));
        headerList_ = nullptr;
    }
    if (fileFd_ >= 0) {
        ::close(fileFd_);
        fileFd_ = -1;
    }
}

bool WebRequest::BeginBody() {
    // Set before the handler is called and also without a handler, because downloadProgressExact
    // and Conclude use it to tell whether a body began.
    bodyBegun_ = true;
    if (download_ && !download_->OnResponse(responseCode_, contentLength_)) {
        handlerFailed_ = true;
        return false;
    }
    return true;
}

size_t WebRequest::OnHeaderLine(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    size_t n = size * count;
    // Nothing may unwind through libcurl: a failure aborts the transfer instead.
    try {
        r->ReadHeaderLine(std::string_view(data, n));
    } catch (const std::exception& e) {
        r->Fault(e.what());
        // A count other than n makes libcurl abort the transfer; OnCurlDone then finds
        // handlerFailed_ set by Fault.
        return 0;
    }
    return n;
}

// Called once per header line, the status line included. State is kept for the latest response
// only, so after redirects the fields describe the final one.
void WebRequest::ReadHeaderLine(std::string_view raw) {
    std::string_view line = Trim(raw);
    if (line.substr(0, 5) == "HTTP/") {
        // A new response (after a redirect or an interim 1xx): forget the last one.
        statusLine_.assign(line);
        responseHeaders_.clear();
        contentLength_ = -1;
        size_t sp = line.find(' ');
        long code = 0;
        if (sp != std::string_view::npos) {
            // Works with and without a minor version: "HTTP/1.1 404 Not Found" and "HTTP/2 404"
            // both give "404". Without a space the code stays 0.
            std::string_view digits = line.substr(sp + 1, 3);
            std::from_chars(digits.data(), digits.data() + digits.size(), code);
        }
        responseCode_ = code;
        return;
    }
    size_t colon = line.find(':');
    // Skips the blank line that closes the headers and lines without a name.
    if (colon == std::string_view::npos || colon == 0) return;
    std::string name(Trim(line.substr(0, colon)));
    std::string value(Trim(line.substr(colon + 1)));
    if (EqualsNoCase(name, "Content-Length")) {
        int64_t len = -1;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), len);
        // Text that is no number, a negative one or one too large for 64 bits counts as an unknown
        // length, -1.
        contentLength_ = (ec == std::errc() && len >= 0) ? len : -1;
    }
    auto [it, inserted] = responseHeaders_.emplace(std::move(name), value);
    // Repeated headers are joined in order of arrival: "a" and then "b" read back as "a, b". This
    // is why value is copied and not moved above.
    if (!inserted) it->second += ", " + value;
}

size_t WebRequest::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    size_t n = size * count;
    try {
        // The handler's OnResponse waits for the first body bytes. libcurl does not pass on the
        // bodies of redirects it follows, so by now the status and length are those of the final
        // response.
        if (!r->bodyBegun_ && !r->BeginBody()) return 0;
        if (r->download_ && !r->download_->OnData(data, n)) {
            r->handlerFailed_ = true;
            return 0;
        }
    } catch (const std::exception& e) {
        r->Fault(e.what());
        return 0;
    }
    // Counted only once the handler has taken the bytes.
    r->downloaded_ += n;
    return n;
}

void WebRequest::Fault(const std::string& what) {
    handlerFailed_ = true;
    faultText_ = what;
}

size_t WebRequest::OnUploadRead(char* out, size_t size, size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    if (!r->upload_) return 0;
    const std::string& body = r->upload_->data();
    // Bounded by the body size, so the subtraction cannot wrap. At the end n is 0, which tells
    // libcurl that the body is complete.
    size_t left = body.size() - std::min<uint64_t>(r->uploadOffset_, body.size());
    size_t n = std::min(left, size * count);
    std::memcpy(out, body.data() + r->uploadOffset_, n);
    r->uploadOffset_ += n;
    return n;
}

int WebRequest::OnUploadSeek(void* self, int64_t offset, int origin) {
    auto* r = static_cast<WebRequest*>(self);
    uint64_t size = r->upload_ ? r->upload_->data().size() : 0;
    // An offset equal to the size is allowed and means that nothing is left to send.
    if (origin != SEEK_SET || offset < 0 || static_cast<uint64_t>(offset) > size) return CURL_SEEKFUNC_CANTSEEK;
    r->uploadOffset_ = static_cast<uint64_t>(offset);
    return CURL_SEEKFUNC_OK;
}

// libcurl calls this once a connection is ready and before it sends the request, again for each
// redirect it follows. Plain http passes without a check. For https the answer starts as a
// rejection, so a missing certificate, another TLS backend or an exception in the handler all
// abort the transfer.
int WebRequest::OnPrerequest(void* self, char*, char*, int, int) {
    auto* r = static_cast<WebRequest*>(self);
    if (!r->certificate_) return CURL_PREREQFUNC_OK;
    CURL* e = static_cast<CURL*>(r->easy_);
    char* scheme = nullptr;
    curl_easy_getinfo(e, CURLINFO_SCHEME, &scheme);
    bool tls = scheme && strcasecmp(scheme, "https") == 0;
    if (!tls) return CURL_PREREQFUNC_OK;
    // The handshake and libcurl's own verification are done; the handler may only veto.
    curl_tlssessioninfo* info = nullptr;
    bool accepted = false;
    if (curl_easy_getinfo(e, CURLINFO_TLS_SSL_PTR, &info) == CURLE_OK && info &&
        info->backend == CURLSSLBACKEND_OPENSSL && info->internals) {
        // Returns a reference of our own, hence the X509_free below.
        X509* cert = SSL_get1_peer_certificate(static_cast<SSL*>(info->internals));
        if (cert) {
            int len = i2d_X509(cert, nullptr);
            if (len > 0) {
                std::vector<uint8_t> der(static_cast<size_t>(len));
                // The first i2d_X509 call only measured the length. This one writes and moves its
                // pointer past the end, so it gets a copy of der.data().
                unsigned char* p = der.data();
                i2d_X509(cert, &p);
                try {
                    accepted = r->certificate_->ValidateCertificate(der);
                } catch (...) {
                    accepted = false;
                }
            }
            X509_free(cert);
        }
    }
    if (accepted) return CURL_PREREQFUNC_OK;
    // Lets OnCurlDone name the rejection, since libcurl itself reports just an aborted transfer.
    r->certRejected_ = true;
    return CURL_PREREQFUNC_ABORT;
}

}  // namespace engine

#include "platform/net/WebRequest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <rapidjson/document.h>
#include <sys/socket.h>

#include "platform/net/DownloadHandlerBuffer.h"
#include "platform/net/DownloadHandlerFile.h"
#include "platform/net/WebRequestSettings.h"
#include "platform/net/WebRequestTestSupport.h"

namespace engine {
namespace {

using namespace engine::testing;
using ::testing::HasSubstr;
using ::testing::Not;

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(root_.path() / "text.txt", "hello, corvina\n");
        blob_ = PatternBytes(300000, 1);
        WriteFile(root_.path() / "blob.bin", blob_);
        contentserver::ContentServerOptions options;
        options.root = root_.path();
        server_ = std::make_unique<contentserver::ContentServer>(options);
        std::string error;
        ASSERT_TRUE(server_->Start(&error)) << error;
        base_ = server_->baseUrl();
    }

    // Which numbers matter depends on the kind: the tests give Delay a time, Cut a byte count
    // after which the connection drops, and Stall both, the bytes to send first and how long to
    // hang.
    void AddFault(contentserver::FaultKind kind, const std::string& path, int64_t ms = 0, uint64_t bytes = 0) {
        contentserver::Fault f;
        f.path = path;
        f.kind = kind;
        f.ms = ms;
        f.bytes = bytes;
        server_->faults().Add(f);
    }

    // Parse copies the strings into the document, so it stays usable after the text it was read
    // from is gone.
    static rapidjson::Document Json(std::string_view text) {
        rapidjson::Document d;
        d.Parse(text.data(), text.size());
        return d;
    }

    ScratchFolder root_{"webrequest"};
    std::string blob_;
    std::unique_ptr<contentserver::ContentServer> server_;
    std::string base_;
};

using engine::testing::UnusedPort;

// Two requests run at the same time: stepping until the blob is done also moves the text request
// on, and the second wait only covers what is left of it.
TEST_F(WebRequestTest, GetKeepsTextAndBytes) {
    auto text = WebRequest::Get(base_ + "/text.txt");
    auto blob = WebRequest::Get(base_ + "/blob.bin");
    text->SendWebRequest();
    ASSERT_TRUE(RunToEnd(*blob));
    ASSERT_TRUE(StepUntil([&] { return text->isDone(); }));

    EXPECT_EQ(text->result(), WebRequest::Result::Success);
    EXPECT_EQ(text->error(), "");
    EXPECT_EQ(text->responseCode(), 200);
    EXPECT_EQ(text->downloadHandler()->text(), "hello, corvina\n");
    // Asked for in lower case here and in mixed case for the blob's length below, as header lookup
    // ignores case.
    EXPECT_EQ(text->GetResponseHeader("content-type"), "text/plain; charset=utf-8");

    EXPECT_EQ(blob->result(), WebRequest::Result::Success);
    auto data = blob->downloadHandler()->data();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data()), data.size()), blob_);
    EXPECT_EQ(blob->downloadedBytes(), blob_.size());
    EXPECT_EQ(blob->GetResponseHeader("Content-Length"), std::to_string(blob_.size()));
    EXPECT_FLOAT_EQ(blob->downloadProgress(), 1.0f);
}

TEST_F(WebRequestTest, MethodsReachTheServerWithTheirBodies) {
    struct Case {
        std::unique_ptr<WebRequest> request;
        std::string method;
        std::string bodyHex;
    };
    // The explicit length keeps the zero byte, where a plain literal would end. The server echoes
    // the four bytes in hex as "486900ff".
    std::string bytes("\x48\x69\x00\xff", 4);
    Case cases[] = {
        {WebRequest::Post(base_ + "/__echo", bytes), "POST", "486900ff"},
        {WebRequest::Put(base_ + "/__echo", "put body"), "PUT", "70757420626f6479"},
        {WebRequest::Delete(base_ + "/__echo"), "DELETE", ""},
        {WebRequest::Get(base_ + "/__echo?a=1"), "GET", ""},
        {std::make_unique<WebRequest>(base_ + "/__echo", "POST"), "POST", ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The request built by its constructor has no handler, and without one the echoed JSON
        // could not be read.
        if (!c.request->downloadHandler()) c.request->SetDownloadHandler(std::make_unique<DownloadHandlerBuffer>());
        ASSERT_TRUE(c.request->SetRequestHeader("RequestId", "42"));
        ASSERT_TRUE(RunToEnd(*c.request));
        ASSERT_EQ(c.request->result(), WebRequest::Result::Success) << c.request->error();
        rapidjson::Document echo = Json(c.request->downloadHandler()->text());
        ASSERT_TRUE(echo.IsObject());
        EXPECT_EQ(std::string(echo["method"].GetString()), c.method);
        EXPECT_EQ(std::string(echo["body_hex"].GetString()), c.bodyHex);
        EXPECT_EQ(std::string(echo["headers"]["RequestId"].GetString()), "42");
        // libcurl can add "Expect: 100-continue" to a request with a body and then wait for an
        // interim reply; the server must not see that header.
        EXPECT_FALSE(echo["headers"].HasMember("Expect"));
    }
    rapidjson::Document post = Json(cases[0].request->downloadHandler()->text());
    EXPECT_EQ(std::string(post["headers"]["Content-Type"].GetString()), "application/octet-stream");
    rapidjson::Document emptyPost = Json(cases[4].request->downloadHandler()->text());
    // For a POST libcurl would by itself announce a form content type; a request without an upload
    // handler must not claim any.
    EXPECT_FALSE(emptyPost["headers"].HasMember("Content-Type"));
}

// The reply announces 300000 bytes but brings none. That must count as a success, not as a body
// cut short.
TEST_F(WebRequestTest, HeadGivesHeadersWithoutBody) {
    auto head = WebRequest::Head(base_ + "/blob.bin");
    ASSERT_TRUE(RunToEnd(*head));
    EXPECT_EQ(head->result(), WebRequest::Result::Success);
    EXPECT_EQ(head->responseCode(), 200);
    EXPECT_EQ(head->GetResponseHeader("Content-Length"), std::to_string(blob_.size()));
    EXPECT_EQ(head->downloadedBytes(), 0u);
    auto log = server_->log().Entries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "HEAD");
}

// A reply with an error status is still a complete transfer: the status line becomes the error
// text and the handler keeps the error page for the caller.
TEST_F(WebRequestTest, ErrorStatusIsAnHttpErrorAndKeepsTheBody) {
    auto r = WebRequest::Get(base_ + "/missing.txt");
    ASSERT_TRUE(RunToEnd(*r));
    EXPECT_EQ(r->result(), WebRequest::Result::ProtocolError);
    EXPECT_TRUE(r->isHttpError());
    EXPECT_FALSE(r->isNetworkError());
    EXPECT_EQ(r->responseCode(), 404);
    EXPECT_EQ(r->error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(r->downloadProgress(), 0.0f);  // the error page is not the resource
    EXPECT_EQ(r->downloadHandler()->text(), "not found\n");
}

// UnusedPort lets the system pick a port and closes it again, so the connection is refused at
// once. No response arrives, hence status 0, and the text must not look like a time-out.
TEST_F(WebRequestTest, RefusedPortIsANetworkError) {
    auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x");
    ASSERT_TRUE(RunToEnd(*r));
    EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_FALSE(r->isHttpError());
    EXPECT_EQ(r->responseCode(), 0);
    EXPECT_THAT(r->error(), HasSubstr("Cannot connect to destination host"));
    EXPECT_THAT(r->error(), Not(HasSubstr("timeout")));
}

// The reply would take 5 s and the limit is 1 s, so ending in under 4 s shows that the limit ended
// the request and not the late reply.
TEST_F(WebRequestTest, TimeOutSaysTimeout) {
    AddFault(contentserver::FaultKind::Delay, "/text.txt", 5000);
    auto r = WebRequest::Get(base_ + "/text.txt");
    r->SetTimeout(1);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunToEnd(*r));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
    EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->error(), "Request timeout");
}

// The headers announce 300000 bytes and the connection drops after 1000, so the progress stays at
// 1000 / 300000. Multiplying it back gives 1000 within this tight comparison only because the
// exact variant is a double; a float would be too coarse.
TEST_F(WebRequestTest, CutConnectionIsANetworkError) {
    AddFault(contentserver::FaultKind::Cut, "/blob.bin", 0, 1000);
    auto r = WebRequest::Get(base_ + "/blob.bin");
    ASSERT_TRUE(RunToEnd(*r));
    EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
    EXPECT_THAT(r->error(), HasSubstr("Failed to receive data"));
    EXPECT_EQ(r->downloadedBytes(), 1000u);
    // A cut keeps the share of the body it received.
    EXPECT_DOUBLE_EQ(r->downloadProgressExact() * blob_.size(), 1000.0);
}

// The target is itself an encoded redirect: "/__redirect%3Fto%3D/text.txt" decodes to
// "/__redirect?to=/text.txt", which leads on to the text. That makes three requests in the log.
// The empty Location shows that headers of the earlier responses are dropped.
TEST_F(WebRequestTest, RedirectsAreFollowed) {
    auto r = WebRequest::Get(base_ + "/__redirect?to=/__redirect%3Fto%3D/text.txt");
    ASSERT_TRUE(RunToEnd(*r));
    ASSERT_EQ(r->result(), WebRequest::Result::Success) << r->error();
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->downloadHandler()->text(), "hello, corvina\n");
    EXPECT_EQ(r->GetResponseHeader("Location"), "");
    EXPECT_EQ(server_->log().Entries().size(), 3u);
}

// The file already holds bytes 0 to 999, so the range starts at 1000. The server answers 206 with
// the other 299000 bytes, and downloadedBytes counts those alone, not the part that was on disk.
TEST_F(WebRequestTest, RangeResumeAppendsToThePartialFile) {
    std::filesystem::path partial = root_.path() / "partial.bin";
    WriteFile(partial, blob_.substr(0, 1000));
    auto r = std::make_unique<WebRequest>(base_ + "/blob.bin", "GET");
    r->SetDownloadHandler(std::make_unique<DownloadHandlerFile>(partial, true));
    r->SetRequestHeader("Range", "bytes=1000-");
    ASSERT_TRUE(RunToEnd(*r));
    ASSERT_EQ(r->result(), WebRequest::Result::Success) << r->error();
    EXPECT_EQ(r->responseCode(), 206);
    EXPECT_EQ(r->downloadedBytes(), blob_.size() - 1000);
    EXPECT_TRUE(ReadFile(partial) == blob_);
    EXPECT_EQ(server_->log().Entries().at(0).range, "bytes=1000-");
}

// The server answers 200 with the whole blob although a range was asked for. Appending that would
// give 301000 bytes, so the handler has to start the file over.
TEST_F(WebRequestTest, ResumeAgainstAServerIgnoringRangeReplacesTheFile) {
    AddFault(contentserver::FaultKind::IgnoreRange, "/blob.bin");
    std::filesystem::path partial = root_.path() / "partial.bin";
    WriteFile(partial, blob_.substr(0, 1000));
    auto r = std::make_unique<WebRequest>(base_ + "/blob.bin", "GET");
    r->SetDownloadHandler(std::make_unique<DownloadHandlerFile>(partial, true));
    r->SetRequestHeader("Range", "bytes=1000-");
    ASSERT_TRUE(RunToEnd(*r));
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_TRUE(ReadFile(partial) == blob_);
}

// The body of a 404 is not part of the file. It must be neither appended nor written over what an
// earlier download left, or a later resume would build on wrong bytes.
TEST_F(WebRequestTest, ErrorReplyLeavesThePartialFileAlone) {
    std::filesystem::path partial = root_.path() / "partial.bin";
    WriteFile(partial, "first part");
    auto r = std::make_unique<WebRequest>(base_ + "/missing.bin", "GET");
    r->SetDownloadHandler(std::make_unique<DownloadHandlerFile>(partial, true));
    r->SetRequestHeader("Range", "bytes=10-");
    ASSERT_TRUE(RunToEnd(*r));
    EXPECT_TRUE(r->isHttpError());
    EXPECT_EQ(ReadFile(partial), "first part");
}

// An endless reply once grew in memory until allocation failed.
TEST_F(WebRequestTest, ABodyKeptInMemoryStopsAtTheLimit) {
    auto& settings = WebRequestSettings::Get();
    const uint64_t saved = settings.maxBufferedBody();
    // The blob is three times this limit and the text far below it. Both run together, which shows
    // that the limit fails only the request that exceeds it.
    settings.SetMaxBufferedBody(100000);
    auto big = WebRequest::Get(base_ + "/blob.bin");
    auto small = WebRequest::Get(base_ + "/text.txt");
    small->SendWebRequest();
    ASSERT_TRUE(RunToEnd(*big));
    ASSERT_TRUE(StepUntil([&] { return small->isDone(); }));
    settings.SetMaxBufferedBody(saved);
    EXPECT_EQ(big->result(), WebRequest::Result::DataProcessingError);
    EXPECT_THAT(big->error(), HasSubstr("larger than the limit of 100000 bytes"));
    // The bytes taken in before the limit was hit are not offered as if they were the body.
    EXPECT_TRUE(big->downloadHandler()->text().empty());
    EXPECT_EQ(small->result(), WebRequest::Result::Success);
    // A download to a file has no such limit.
    settings.SetMaxBufferedBody(100000);
    auto file = std::make_unique<WebRequest>(base_ + "/blob.bin", "GET");
    file->SetDownloadHandler(std::make_unique<DownloadHandlerFile>(root_.path() / "copy.bin"));
    ASSERT_TRUE(RunToEnd(*file));
    settings.SetMaxBufferedBody(saved);
    EXPECT_EQ(file->result(), WebRequest::Result::Success);
}

// The server answers normally and the failure is local, so neither the network nor the HTTP check
// may be true; a caller would otherwise blame the connection.
TEST_F(WebRequestTest, UnwritableFileIsADataProcessingError) {
    auto r = std::make_unique<WebRequest>(base_ + "/text.txt", "GET");
    r->SetDownloadHandler(std::make_unique<DownloadHandlerFile>(root_.path() / "no-such-folder" / "f"));
    ASSERT_TRUE(RunToEnd(*r));
    EXPECT_EQ(r->result(), WebRequest::Result::DataProcessingError);
    EXPECT_FALSE(r->isNetworkError());
    EXPECT_FALSE(r->isHttpError());
    EXPECT_THAT(r->error(), HasSubstr("Cannot open file for writing"));
}

// The server sends 1000 bytes and then hangs for 10 s, which keeps the transfer open at a known
// point while the test aborts it.
TEST_F(WebRequestTest, AbortMidTransferCompletesAtOnce) {
    AddFault(contentserver::FaultKind::Stall, "/blob.bin", 10000, 1000);
    auto r = WebRequest::Get(base_ + "/blob.bin");
    int completions = 0;
    r->SendWebRequest().OnCompleted([&] { ++completions; });
    ASSERT_TRUE(StepUntil([&] { return r->downloadedBytes() == 1000; }));
    EXPECT_NEAR(r->downloadProgress(), 1000.0 / blob_.size(), 1e-6);
    EXPECT_FALSE(r->isDone());
    r->Abort();
    // No Step runs between Abort and this check, so the callback must have run inside Abort
    // itself.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
    EXPECT_EQ(r->error(), "Request aborted");
    // Neither a second Abort nor the next Step may complete the request again.
    r->Abort();
    WebRequestSystem::Get().Step();
    EXPECT_EQ(completions, 1);
}

// The request dies at the end of the inner scope with 1000 bytes received. Its destructor has to
// take it out of the system, or later steps would use a dangling pointer.
TEST_F(WebRequestTest, DestroyingARequestInFlightCallsNothing) {
    AddFault(contentserver::FaultKind::Stall, "/blob.bin", 10000, 1000);
    int completions = 0;
    {
        auto r = WebRequest::Get(base_ + "/blob.bin");
        r->SendWebRequest().OnCompleted([&] { ++completions; });
        ASSERT_TRUE(StepUntil([&] { return r->downloadedBytes() == 1000; }));
    }
    // Running another request steps the system many more times, which gives a leftover callback
    // the chance to fire and shows that other transfers still work.
    auto next = WebRequest::Get(base_ + "/text.txt");
    ASSERT_TRUE(RunToEnd(*next));
    EXPECT_EQ(next->result(), WebRequest::Result::Success);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(WebRequestSystem::Get().activeCount(), 0u);
}

// After 1000 bytes nothing more comes, so a span of 0.5 s soon holds less than the required 1
// byte. The upper bound of 5 s lies below both the 10 s stall and the 30 s time limit, so only the
// stall limit can have ended it.
TEST_F(WebRequestTest, StallLimitEndsAStalledTransferAsATimeout) {
    AddFault(contentserver::FaultKind::Stall, "/blob.bin", 10000, 1000);
    auto r = WebRequest::Get(base_ + "/blob.bin");
    r->SetTimeout(30);
    r->SetStallLimit(1, 0.5);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunToEnd(*r));
    auto took = std::chrono::steady_clock::now() - start;
    // Slightly under 0.5 s, to leave room for timer and step granularity.
    EXPECT_GE(took, std::chrono::milliseconds(450));
    EXPECT_LT(took, std::chrono::milliseconds(5000));
    EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
    EXPECT_THAT(r->error(), HasSubstr("timeout"));
    EXPECT_EQ(r->downloadedBytes(), 1000u);
}

// Waiting for the reply counts towards the stall limit, but the 300 ms delay is shorter than the 1
// s span, so no full span passes without data.
TEST_F(WebRequestTest, StallLimitLeavesASteadyTransferAlone) {
    AddFault(contentserver::FaultKind::Delay, "/text.txt", 300);
    auto r = WebRequest::Get(base_ + "/text.txt");
    r->SetStallLimit(1, 1.0);
    ASSERT_TRUE(RunToEnd(*r));
    EXPECT_EQ(r->result(), WebRequest::Result::Success) << r->error();
}

// The file cannot be opened, yet SendWebRequest must return an unfinished operation. Completing
// during the send would come before the caller had a chance to attach its callback.
TEST_F(WebRequestTest, CompletionRunsInsideStepEvenForImmediateFailures) {
    auto r = WebRequest::Get("file:///no/such/file");
    int completions = 0;
    r->SendWebRequest().OnCompleted([&] { ++completions; });
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(r->isDone());
    WebRequestSystem::Get().Step();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(r->isNetworkError());
}

// One Step is enough for both local requests, and the first one's callback destroys the second
// before its turn. Forget has by then removed the second from the system's lists, so Step passes
// over it instead of delivering to freed memory.
TEST_F(WebRequestTest, ACallbackMayDestroyAnotherFinishedRequest) {
    WriteFile(root_.path() / "a.txt", "a");
    auto first = WebRequest::Head("file://" + (root_.path() / "a.txt").string());
    auto second = WebRequest::Head("file://" + (root_.path() / "a.txt").string());
    int secondCompletions = 0;
    first->SendWebRequest().OnCompleted([&] { second.reset(); });
    second->SendWebRequest().OnCompleted([&] { ++secondCompletions; });
    WebRequestSystem::Get().Step();
    EXPECT_TRUE(first->isDone());
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(secondCompletions, 0);
}

// Covers both places where foreign code can throw: a download handler called from within libcurl,
// and a completion callback called from Step.
TEST_F(WebRequestTest, ThrowingHandlersAndCallbacksStayContained) {
    struct Throwing : DownloadHandler {
        // The exception must not unwind through libcurl's C frames. It is caught in the callback,
        // and its text becomes the request's error.
        bool OnData(const char*, size_t) override { throw std::runtime_error("disk on fire"); }
    };
    auto bad = std::make_unique<WebRequest>(base_ + "/blob.bin", "GET");
    bad->SetDownloadHandler(std::make_unique<Throwing>());
    ASSERT_TRUE(RunToEnd(*bad));
    EXPECT_EQ(bad->result(), WebRequest::Result::DataProcessingError);
    EXPECT_EQ(bad->error(), "disk on fire");

    WriteFile(root_.path() / "a.txt", "a");
    auto first = WebRequest::Head("file://" + (root_.path() / "a.txt").string());
    auto second = WebRequest::Head("file://" + (root_.path() / "a.txt").string());
    bool secondDone = false;
    // Step logs this exception and goes on, so the second request still completes. Had it escaped,
    // stepping_ would stay true and each later Step would return at once; the request sent
    // afterwards shows that this is not so.
    first->SendWebRequest().OnCompleted([] { throw std::runtime_error("callback failed"); });
    second->SendWebRequest().OnCompleted([&] { secondDone = true; });
    WebRequestSystem::Get().Step();
    EXPECT_TRUE(secondDone);
    auto next = WebRequest::Get(base_ + "/text.txt");
    ASSERT_TRUE(RunToEnd(*next));
    EXPECT_EQ(next->result(), WebRequest::Result::Success);
}

// The 9 MiB file stays under the default in-memory limit of 32 MiB. "%20" in the URL has to be
// decoded to find the folder with the space.
TEST_F(WebRequestTest, FileUrlReadsLocalFiles) {
    std::string big = PatternBytes(9 << 20, 7);
    WriteFile(root_.path() / "with space" / "package_info.ab", big);
    auto r = WebRequest::Get("file://" + (root_.path() / "with%20space" / "package_info.ab").string());
    ASSERT_TRUE(RunToEnd(*r));
    ASSERT_EQ(r->result(), WebRequest::Result::Success) << r->error();
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_TRUE(r->downloadHandler()->text() == big);

    // A missing file reports the same kind of error as a refused connection, so callers can treat
    // both URL types alike.
    auto missing = WebRequest::Get("file://" + (root_.path() / "nothing.ab").string());
    ASSERT_TRUE(RunToEnd(*missing));
    EXPECT_TRUE(missing->isNetworkError());
    EXPECT_THAT(missing->error(), HasSubstr("Cannot connect to destination host"));
}

TEST_F(WebRequestTest, InvalidOrLateSetupIsRefused) {
    WebRequest r(base_ + "/text.txt", "GET");
    // CR and LF would end the header line and turn the rest of the value into a header of its own.
    EXPECT_FALSE(r.SetRequestHeader("X-Bad", "a\r\nInjected: 1"));
    EXPECT_FALSE(r.SetRequestHeader("Bad Name", "v"));
    EXPECT_FALSE(r.SetRequestHeader("Content-Length", "5"));
    EXPECT_TRUE(r.SetRequestHeader("X-Good", "1"));
    // Names differing only in case are the same header, so this replaces "1" and does not add a
    // second line.
    EXPECT_TRUE(r.SetRequestHeader("x-good", "2"));
    EXPECT_EQ(r.GetRequestHeader("X-GOOD"), "2");

    r.SendWebRequest();
    // The headers and handlers are fixed once the request is sent. The refused upload handler is
    // not kept either, so uploadHandler stays null.
    EXPECT_FALSE(r.SetRequestHeader("X-Late", "1"));
    EXPECT_FALSE(r.SetUploadHandler(std::make_unique<UploadHandlerRaw>("late")));
    EXPECT_EQ(r.uploadHandler(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return r.isDone(); }));
}

// Redirects are followed for HTTP, but a server must not be able to point a request at a file on
// this machine. The request ends as a network error, and the empty text shows that no file content
// was delivered.
TEST_F(WebRequestTest, RedirectToAFileUrlIsRefused) {
    // The test route only redirects to its own paths, so serve the Location by hand.
    contentserver::ContentServerOptions options;
    options.root = root_.path();
    contentserver::ContentServer server(options);
    server.router().Add("GET", "/to-file", [](const httplib::Request&, contentserver::Reply& reply) {
        reply.SetText(302, "");
        reply.headers.emplace("Location", "file:///etc/hostname");
    });
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    auto r = WebRequest::Get(server.baseUrl() + "/to-file");
    ASSERT_TRUE(RunToEnd(*r));
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->downloadHandler()->text(), "");
}

}  // namespace
}  // namespace engine

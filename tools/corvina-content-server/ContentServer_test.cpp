/*
 * Tests the content server end to end over real sockets. The fixture builds a scratch folder,
 * starts a server in-process on a free port and points an HTTP client at it; tests then inject
 * faults or read the log through the admin routes and look at what the client receives. Two tests
 * also spawn the server executable to check its exit status, printed port and port file. Each test
 * gets its own folder and server, so faults and log entries do not leak into the next one.
 */
#include "tools/corvina-content-server/ContentServer.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child
// inherits the test's environment.
extern char** environ;

namespace contentserver {
namespace {
namespace fs = std::filesystem;

// Makes n repeatable bytes that reveal a wrong offset. The sequence starts 7, 138, 18 and, as 251
// is prime, takes 251 different values before it repeats. A slice that starts at 1000 therefore
// cannot pass for one that starts at 0.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) % 251);
    return s;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and is
// complete before the server reads it.
void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Owns the scratch folder, the server and the client for one test. root_ lies inside scratch_,
// which leaves room for files that the server must not hand out.
class ContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the counter does so
        // for tests within one process.
        static int counter = 0;
        scratch_ = fs::path(CORVINA_BINARY_DIR) / "test-scratch" /
                   ("content-server-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A former process with the same id may have left a folder behind.
        fs::remove_all(scratch_);
        root_ = scratch_ / "root";
        body_ = Pattern(5000);
        Write(root_ / "f.bin", body_);
        Write(root_ / "Version" / "NewVersion.json", "{\"lua\":{\"version\":3}}");
        // This file sits beside the root, and the link below leads from inside the root back to
        // its parent. Together they give /out/secret.txt, a path that looks inside but resolves
        // outside.
        Write(scratch_ / "secret.txt", "outside");
        fs::create_directory_symlink(scratch_, root_ / "out");
        ContentServerOptions options;
        options.root = root_;
        server_ = std::make_unique<ContentServer>(options);
        std::string error;
        // A failure here skips the test body but not TearDown, which copes with a client_ that is
        // still null.
        ASSERT_TRUE(server_->Start(&error)) << error;
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        client_->set_read_timeout(5, 0);
    }
    void TearDown() override {
        // The client goes first so that its kept-alive connection is closed; otherwise a server
        // worker could sit on it until the keep-alive time-out and slow down the stop.
        client_.reset();
        server_.reset();
        std::error_code ec;
        // The error_code form keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(scratch_, ec);
    }

    // Goes through the admin route rather than faults(), so the JSON parsing is tested as well.
    // The assertions return from this helper, not from the calling test.
    void SetFaults(const std::string& json) {
        auto res = client_->Post("/__faults", json, "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
    }

    fs::path scratch_, root_;
    std::string body_;
    std::unique_ptr<ContentServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(ContentServerTest, RangesGive206Or416) {
    // The expected body is given as an offset and length into body_. A suffix range counts from
    // the end, so -10 starts at 5000 - 10 = 4990, and -10000 is clamped to the whole file. An end
    // past the file is clamped to 4999, while a start at or past 5000 gives 416. Several ranges in
    // one header are answered with the whole body and 200.
    struct Case {
        const char* range;
        int status;
        size_t first, length;
        const char* contentRange;
    } cases[] = {
        {nullptr, 200, 0, 5000, ""},
        {"bytes=0-9", 206, 0, 10, "bytes 0-9/5000"},
        {"bytes=1000-", 206, 1000, 4000, "bytes 1000-4999/5000"},
        {"bytes=-10", 206, 4990, 10, "bytes 4990-4999/5000"},
        {"bytes=4999-9999", 206, 4999, 1, "bytes 4999-4999/5000"},
        {"bytes=5000-", 416, 0, 0, "bytes */5000"},
        {"bytes=9000-9001", 416, 0, 0, "bytes */5000"},
        {"bytes=-10000", 206, 0, 5000, "bytes 0-4999/5000"},
        {"bytes=0-", 206, 0, 5000, "bytes 0-4999/5000"},
        {"bytes=0-1,5-6", 200, 0, 5000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range ? c.range : "no range");
        httplib::Headers h;
        if (c.range) h.emplace("Range", c.range);
        auto res = client_->Get("/f.bin", h);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        // A missing header reads as an empty string, so the "" cases also check that a 200 reply
        // carries no Content-Range.
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange);
        if (c.status != 416) {
            // Compared as a bool so that a mismatch does not print thousands of binary bytes.
            EXPECT_TRUE(res->body == body_.substr(c.first, c.length));
        }
    }
}

TEST_F(ContentServerTest, HeadAnnouncesTheLengthWithoutABody) {
    auto res = client_->Head("/f.bin");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Length"), "5000");
    EXPECT_TRUE(res->body.empty());
}

TEST_F(ContentServerTest, JsonRoutesComeFromFilesAndIgnoreTheQuery) {
    // The fixture adds no CenterRoutes, so this goes to the file handler, which finds no file of
    // the bare name and then tries it with ".json".
    auto res = client_->Get("/Version/NewVersion?version=1&channel=GooglePlay-Release");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "{\"lua\":{\"version\":3}}");
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    // Neither Missing nor Missing.json exists, so both tries fail.
    EXPECT_EQ(client_->Get("/Version/Missing")->status, 404);
}

TEST_F(ContentServerTest, PathsLeavingTheRootAreRefused) {
    // The cases climb out directly, with percent-encoded dots, through the symbolic link, and from
    // a folder that does exist.
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/out/secret.txt", "/Version/../../secret.txt"}) {
        SCOPED_TRACE(path);
        auto res = client_->Get(path);
        ASSERT_TRUE(res);
        // The reply is 403 and not 404 because ResolveUnder gives no path at all for these, which
        // ends the handler before it looks for a file.
        EXPECT_EQ(res->status, 403);
        EXPECT_EQ(res->body.find("outside"), std::string::npos);
    }
}

TEST_F(ContentServerTest, DelayFault) {
    SetFaults(R"({"path":"/f.bin","kind":"delay","ms":300})");
    auto start = std::chrono::steady_clock::now();
    auto res = client_->Get("/f.bin");
    ASSERT_TRUE(res);
    // Only the lower bound is checked, as a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_TRUE(res->body == body_);
}

TEST_F(ContentServerTest, StatusFaultForTheFirstRequestsOnly) {
    // The prefix "/f" matches /f.bin. The count is per request whatever the method, so the HEAD
    // uses up the second one and the last GET finds the fault gone.
    SetFaults(R"([{"path":"/f*","kind":"status","status":503,"count":2}])");
    EXPECT_EQ(client_->Get("/f.bin")->status, 503);
    EXPECT_EQ(client_->Head("/f.bin")->status, 503);
    EXPECT_EQ(client_->Get("/f.bin")->status, 200);
}

TEST_F(ContentServerTest, CutFaultClosesAfterSomeBytes) {
    SetFaults(R"({"path":"/f.bin","kind":"cut","bytes":1234,"count":1})");
    size_t got = 0;
    // The receiver counts body bytes as they arrive, because a failed request returns no response
    // to measure.
    auto res = client_->Get("/f.bin", [&](const char*, size_t n) { got += n; return true; });
    EXPECT_FALSE(res);
    EXPECT_EQ(got, 1234u);
    // The fault had a count of 1 and is used up. The client opens a new connection by itself after
    // the cut.
    auto again = client_->Get("/f.bin");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->body == body_);
}

TEST_F(ContentServerTest, IgnoreRangeFaultServesTheWholeBody) {
    SetFaults(R"({"path":"/f.bin","kind":"ignore_range"})");
    // Without the fault this range would give 206 and the last 4000 bytes.
    auto res = client_->Get("/f.bin", {{"Range", "bytes=1000-"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(res->body == body_);
}

TEST_F(ContentServerTest, StallFaultSendsNothingMore) {
    SetFaults(R"({"path":"/f.bin","kind":"stall","bytes":100,"ms":3000})");
    // The client must give up before the 3000 ms stall ends, so that the failure comes from
    // silence and not from the close that follows it.
    client_->set_read_timeout(1, 0);
    size_t got = 0;
    auto start = std::chrono::steady_clock::now();
    auto res = client_->Get("/f.bin", [&](const char*, size_t n) { got += n; return true; });
    EXPECT_FALSE(res);
    EXPECT_EQ(got, 100u);
    // The bound is a little under the 1 s time-out to allow for timer slack. The stall is still
    // running at this point, and stopping the server in TearDown ends it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}

TEST_F(ContentServerTest, GarbageFaultKeepsTheLengthButNotTheBytes) {
    SetFaults(R"({"path":"/f.bin","kind":"garbage","count":1})");
    auto bad = client_->Get("/f.bin");
    ASSERT_TRUE(bad);
    ASSERT_EQ(bad->body.size(), body_.size());
    // Every single byte must differ, so a client that checks any part of the body notices the
    // damage.
    for (size_t i = 0; i < body_.size(); ++i) ASSERT_NE(bad->body[i], body_[i]) << i;
    EXPECT_TRUE(client_->Get("/f.bin")->body == body_);
}

TEST_F(ContentServerTest, FaultsCanBeClearedAndBadOnesAreRefused) {
    // With no count the fault would last for every request, so the 200 below proves that the
    // DELETE removed it.
    SetFaults(R"({"path":"/f.bin","kind":"status","status":500})");
    EXPECT_EQ(client_->Delete("/__faults")->status, 200);
    EXPECT_EQ(client_->Get("/f.bin")->status, 200);
    // In turn: text that is not JSON, an unknown kind, no path, a status fault without its status,
    // and a negative time.
    for (const char* bad : {"not json", R"({"path":"/f.bin","kind":"melt"})", R"({"kind":"delay"})",
                            R"({"path":"/f.bin","kind":"status"})", R"({"path":"/f.bin","kind":"delay","ms":-1})"}) {
        SCOPED_TRACE(bad);
        auto res = client_->Post("/__faults", bad, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
    }
    // Deep nesting once overflowed the server's stack: refused, and the server serves on.
    auto deep = client_->Post("/__faults", std::string(200000, '['), "application/json");
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->status, 400);
    // The parser's message arrives behind the prefix that AddJson puts before it, hence a search
    // and not a comparison.
    EXPECT_NE(deep->body.find("nesting deeper than 512 levels"), std::string::npos) << deep->body;
    EXPECT_EQ(client_->Get("/f.bin")->status, 200);
}

TEST_F(ContentServerTest, LogRecordsContentRequestsOnly) {
    client_->Get("/f.bin", {{"Range", "bytes=5-"}, {"RequestId", "17"}});
    client_->Head("/Version/NewVersion?x=1");
    // Read twice on purpose: if admin requests were logged, this one would show up in the second
    // reading and make the size 3.
    client_->Get("/__log");
    auto res = client_->Get("/__log");
    ASSERT_TRUE(res);
    rapidjson::Document log;
    log.Parse(res->body.c_str());
    ASSERT_TRUE(log.IsArray());
    ASSERT_EQ(log.Size(), 2u);
    EXPECT_STREQ(log[0]["method"].GetString(), "GET");
    EXPECT_STREQ(log[0]["path"].GetString(), "/f.bin");
    EXPECT_STREQ(log[0]["range"].GetString(), "bytes=5-");
    EXPECT_STREQ(log[0]["requestId"].GetString(), "17");
    EXPECT_STREQ(log[0]["headers"]["RequestId"].GetString(), "17");
    // The HTTP library adds this entry to the request headers itself, so it is not something the
    // client sent.
    EXPECT_FALSE(log[0]["headers"].HasMember("REMOTE_ADDR"));
    EXPECT_STREQ(log[1]["method"].GetString(), "HEAD");
    EXPECT_STREQ(log[1]["query"].GetString(), "x=1");
    client_->Delete("/__log");
    // Looks at the log object directly, which is possible because the server runs in this process.
    EXPECT_TRUE(server_->log().Entries().empty());
}

TEST_F(ContentServerTest, EchoReturnsMethodHeadersAndBody) {
    // The length is passed because the zero byte would otherwise end the string after "a". In hex
    // the three bytes are 61, 00 and 62.
    auto res = client_->Put("/__echo?q=2", std::string("a\0b", 3), "application/x-test");
    ASSERT_TRUE(res);
    rapidjson::Document echo;
    echo.Parse(res->body.c_str());
    EXPECT_STREQ(echo["method"].GetString(), "PUT");
    EXPECT_STREQ(echo["query"].GetString(), "q=2");
    EXPECT_STREQ(echo["headers"]["Content-Type"].GetString(), "application/x-test");
    EXPECT_STREQ(echo["body_hex"].GetString(), "610062");
    EXPECT_EQ(echo["body_size"].GetInt(), 3);
}

TEST_F(ContentServerTest, StartFailsForAMissingRoot) {
    ContentServerOptions options;
    // Resolving the canonical path fails for a folder that does not exist, so Start returns before
    // it creates a server.
    options.root = scratch_ / "nothing-here";
    ContentServer server(options);
    std::string error;
    EXPECT_FALSE(server.Start(&error));
    EXPECT_NE(error.find("root"), std::string::npos);
}

TEST_F(ContentServerTest, APortInUseOrOutOfRangeIsRefused) {
    ContentServerOptions options;
    options.root = root_;
    // The first port is held by the fixture's server and fails when binding. The others fail the
    // range check before anything is bound; 65536 is the first value past the limit.
    for (int port : {server_->port(), -1, 65536, 99999}) {
        options.port = port;
        ContentServer second(options);
        std::string error;
        EXPECT_FALSE(second.Start(&error)) << port;
        EXPECT_FALSE(error.empty()) << port;
    }
    // The executable refuses an out-of-range port before writing any port file.
    std::string portFile = (scratch_ / "port99999").string();
    // argv keeps bare pointers into these strings, so they must live until the spawn call is done.
    std::string rootArg = root_.string();
    const char* argv[] = {CONTENT_SERVER_EXE, "--root", rootArg.c_str(), "--port", "99999", "--port-file", portFile.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Discards the child's standard error, where a complaint about the port would clutter the test
    // output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so 0 means success. The cast is needed because
    // its argv type is not const.
    ASSERT_EQ(posix_spawn(&pid, CONTENT_SERVER_EXE, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Asking for a normal exit first rules out a crash, which would also be a kind of failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
    EXPECT_FALSE(fs::exists(portFile));
}

TEST_F(ContentServerTest, HalfOpenClientsDoNotHoldUpOthers) {
    // These 100 connections each tie up a worker waiting for the rest of the headers. That is well
    // under the server's 256 workers, so one remains for the real request.
    std::vector<int> sockets;
    for (int i = 0; i < 100; ++i) {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(s, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(server_->port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        const char partial[] = "GET /f.bin HTTP/1.1\r\nHost: x\r\n";  // never finished
        // The -1 leaves out the string's terminating zero. What was sent lacks the blank line that
        // ends the headers.
        ASSERT_GT(::send(s, partial, sizeof partial - 1, 0), 0);
        sockets.push_back(s);
    }
    // Timing starts after all the partial requests are sent, so it covers just the one complete
    // request.
    auto start = std::chrono::steady_clock::now();
    auto res = client_->Get("/f.bin");
    auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // Held-up requests would wait for the 2 s read time-out of the silent clients.
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    for (int s : sockets) ::close(s);
}

TEST_F(ContentServerTest, ExecutablePrintsItsPortAndStopsOnSigterm) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and the child drops the read end,
    // which it has no use for.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string portFile = (scratch_ / "port").string();
    std::string rootArg = root_.string();
    const char* argv[] = {CONTENT_SERVER_EXE, "--root", rootArg.c_str(), "--port", "0",
                          "--port-file", portFile.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, CONTENT_SERVER_EXE, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    // The parent's write end is closed by now, so if the child dies without printing, the read
    // below meets end of file instead of waiting forever.
    std::string line;
    // Reading single bytes up to the newline blocks until the child has announced its port, so no
    // sleep is needed before connecting.
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(out[0]);
    const std::string prefix = "listening on http://127.0.0.1:";
    // rfind with position 0 can match only at the start, which makes it a starts-with test.
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    int port = std::stoi(line.substr(prefix.size()));
    // Read without any wait, so the executable has to finish the port file before it prints the
    // line.
    std::ifstream pf(portFile);
    int filePort = 0;
    pf >> filePort;
    EXPECT_EQ(filePort, port);

    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/f.bin");
    ASSERT_TRUE(res);
    EXPECT_TRUE(res->body == body_);

    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A process killed by the signal would not count as exited, so this shows that SIGTERM is
    // handled and leads to an orderly end with status 0.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace contentserver

/*
 * Runs the client end to end against a content server on this machine and checks what callbacks,
 * the server's log and the captured console lines show. A test adds faults for some paths, queues
 * requests, then steps frames by hand until a condition holds; nothing moves between those steps.
 * The client, the Lua registry and the engine settings are shared by the whole process, so the
 * fixture resets or restores them around each test. The Lua tests reuse the same fixture and queue
 * from script code.
 */
#include "host/net/HttpClient.h"
#include "platform/net/WebRequestTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <netinet/in.h>
#include <rapidjson/document.h>
#include <sys/socket.h>

#include <thread>

#include "host/lua/LuaUtil.h"
#include "host/net/RegisterLua.h"
#include "host/util/CoroutineUtil.h"
#include "host/util/RegisterLua.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Registry.h"
#include "platform/net/WebRequestSettings.h"
#include "platform/net/WebRequestSystem.h"
#include "tools/corvina-content-server/ContentServer.h"

namespace Corvina::NetworkEx {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

using engine::testing::UnusedPort;

// What one request's callback reported. calls is a count rather than a flag so that a second call
// would show; until the first call response is null and frame is -1.
struct Outcome {
    int calls = 0;
    bool success = false;
    std::shared_ptr<HttpResponse> response;
    long long frame = -1;
};

class HttpClientTest : public ::testing::Test {
protected:
    // Builds the engine side first, then the server, and resets the client last: Reset starts the
    // serving routine, without which a queued request would never be taken, and drops whatever was
    // still queued.
    void SetUp() override {
        static bool registered = false;
        // The Lua registry outlives the fixture, so the bindings are added once per process and
        // not once per test.
        if (!registered) {
            registered = true;
            lua::RegisterEngineLua(lua::Registry::Get());
            RegisterHostUtilLua(lua::Registry::Get());
            RegisterHostNetLua(lua::Registry::Get());
        }
        engine::Debug::SetConsoleLevel(3);
        // Warnings and errors are kept apart because the tests count them: a failed try that will
        // be repeated gives a warning, the final failure an error. Other log types are dropped.
        hook_ = engine::Debug::AddHook([this](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Warning) warnings_.push_back(text);
            if (type == engine::LogType::Error) errors_.push_back(text);
        });
        // Transfers advance only when the web request system is stepped, so it is hooked into the
        // frame loop here; TearDown removes it by this id.
        stepId_ = engine::PlayerLoop::Get().AddSystem(engine::LoopPhase::EarlyUpdate,
                                                      [] { engine::WebRequestSystem::Get().Step(); });
        CoroutineUtil::Init(engine::GameObject::Create("root"));
        LuaUtil::Init(true);

        scratch_ = fs::path(CORVINA_BINARY_DIR) / "test-scratch" / ("http-client-" + std::to_string(::getpid()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        std::ofstream(scratch_ / "hello.txt") << "hello from the center";
        server_ = Start("", "");
        base_ = server_->baseUrl();
        // The CA file is a process-wide setting that one test changes, so the old value is kept
        // for TearDown.
        savedCa_ = engine::WebRequestSettings::Get().caFile();
        HttpClient::Me().Reset();
    }
    void TearDown() override {
        // The client goes first, while the server and the log hook still exist. The hook captures
        // this fixture and has to be removed before the fixture is destroyed.
        HttpClient::Me().Reset();
        engine::WebRequestSettings::Get().SetCaFile(savedCa_);
        engine::PlayerLoop::Get().ResetForTests();
        engine::PlayerLoop::Get().RemoveSystem(stepId_);
        engine::Debug::RemoveHook(hook_);
        server_.reset();
        tls_.reset();
        std::error_code ec;
        fs::remove_all(scratch_, ec);
    }

    // Starts a server on the scratch directory; the tests pass empty strings for plain HTTP and a
    // certificate with its key for TLS. A failed start is reported as a test failure, but the
    // object is still returned.
    std::unique_ptr<contentserver::ContentServer> Start(const std::string& cert, const std::string& key) {
        contentserver::ContentServerOptions options;
        options.root = scratch_;
        options.certFile = cert;
        options.keyFile = key;
        auto s = std::make_unique<contentserver::ContentServer>(options);
        std::string error;
        EXPECT_TRUE(s->Start(&error)) << error;
        return s;
    }

    // Frames of 1/60 s of virtual time; real time passes only while a transfer runs.
    void Frame() {
        // Sockets need real time to make progress, so a frame yields 1 ms while a transfer is
        // active. During a wait between tries none is active, and the virtual seconds pass without
        // sleeping.
        if (engine::WebRequestSystem::Get().activeCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.Frames(1);
    }
    // Steps frames until pred holds or maxFrames have run; the default 20000 is about 333 s of
    // virtual time. pred is tested before each frame and once more for the result, so it runs
    // again after it first holds and must tolerate that.
    template <class Pred>
    bool FramesUntil(Pred pred, int maxFrames = 20000) {
        for (int i = 0; i < maxFrames && !pred(); ++i) Frame();
        return pred();
    }

    // The callback keeps a reference to o, so o has to outlive the request or the request has to
    // be dropped by a Reset before it can finish.
    HttpResponseAction Record(Outcome& o) {
        return [&o](bool success, std::shared_ptr<HttpResponse> r) {
            ++o.calls;
            o.success = success;
            o.response = std::move(r);
            o.frame = engine::Time::frameCount();
        };
    }

    // Adds a fault to the plain server only, not to tls_. A count of 1 spoils just the first
    // request for the path and lets the next through; the default of -1 keeps the fault on for
    // every request.
    void AddFault(const std::string& path, contentserver::FaultKind kind, int64_t ms = 0, int status = 0,
                  int64_t count = -1) {
        contentserver::Fault f;
        f.path = path;
        f.kind = kind;
        f.ms = ms;
        f.status = status;
        f.count = count;
        server_->faults().Add(f);
    }

    double Now() const { return engine::Clock::Current().Now(); }

    // The member shares its name with the namespace: engine.Frames means this object, while
    // engine:: still finds the namespace, since only namespaces and types are considered before
    // "::". Being declared first, it is destroyed last of the members.
    engine::TestEngine engine;
    int hook_ = 0;
    int stepId_ = 0;
    std::vector<std::string> warnings_, errors_;
    fs::path scratch_;
    std::unique_ptr<contentserver::ContentServer> server_, tls_;
    std::string base_;
    std::string savedCa_;
};

TEST_F(HttpClientTest, OutcomesBecomeResultCodes) {
    const std::string tlsDir = NET_TEST_TLS_DIR;
    tls_ = Start(tlsDir + "/server.pem", tlsDir + "/server.key");
    // The first request gets 503 and the second the file, so this case succeeds only because it is
    // allowed two tries.
    AddFault("/flaky.txt", contentserver::FaultKind::Status, 0, 503, 1);
    std::ofstream(scratch_ / "flaky.txt") << "second time lucky";
    // The 3000 ms delay outlasts the 1 s timeout of the case that uses this path.
    AddFault("/slow.txt", contentserver::FaultKind::Delay, 3000);
    std::ofstream(scratch_ / "slow.txt") << "late";
    struct Case {
        std::string name, url, ca;
        int timeout, tries;
        bool success;
        RequestCode code;
        std::string body;
    } cases[] = {
        {"200", base_ + "/hello.txt", "", 5, 1, true, RequestCode::Success, "hello from the center"},
        {"404", base_ + "/missing.txt", "", 5, 1, false, RequestCode::ServerErr, ""},
        {"503 then 200", base_ + "/flaky.txt", "", 5, 2, true, RequestCode::Success, "second time lucky"},
        {"refused port", "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x", "", 5, 1, false,
         RequestCode::NetworkErr, ""},
        {"time-out", base_ + "/slow.txt", "", 1, 1, false, RequestCode::Timeout, ""},
        {"untrusted certificate", tls_->baseUrl() + "/hello.txt", "", 5, 1, false, RequestCode::NetworkErr, ""},
        {"trusted certificate", tls_->baseUrl() + "/hello.txt", tlsDir + "/ca.pem", 5, 1, true, RequestCode::Success,
         "hello from the center"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, so no case inherits the setting of the one before. The two
        // certificate cases ask for the same URL and differ only in this file.
        engine::WebRequestSettings::Get().SetCaFile(c.ca);
        Outcome o;
        HttpClient::Me().Request(HttpMethod::Get, c.url, Record(o), std::nullopt, std::nullopt, c.timeout, c.tries);
        ASSERT_TRUE(FramesUntil([&] { return o.calls > 0; }));
        EXPECT_EQ(o.calls, 1);
        EXPECT_EQ(o.success, c.success);
        EXPECT_EQ(o.response->Code, c.code);
        EXPECT_EQ(o.response->Response, c.body);
        // Bytes is absent on failure, not empty, so a caller must test it before use.
        EXPECT_EQ(o.response->Bytes.has_value(), c.success);
        if (c.success) {
            EXPECT_EQ(std::string(o.response->Bytes->begin(), o.response->Bytes->end()), c.body);
        }
    }
}

// Seven tries have six waits between them: 2, 4, 8, 16 and 32 s follow 2^tries, and the sixth
// would be 64 s but is held at 32. Together that is 94 s, or about 5640 frames, well inside the
// frame limit of FramesUntil.
TEST_F(HttpClientTest, BackOffDoublesBetweenTwoAndThirtyTwoSecondsOfRealTime) {
    AddFault("/down", contentserver::FaultKind::Status, 0, 503);
    Outcome o;
    HttpClient::Me().Request(HttpMethod::Get, base_ + "/down", Record(o), std::nullopt, std::nullopt, 5, 7);
    // The game's time scale does not stretch real-time waits.
    engine::Time::set_timeScale(0.25f);
    std::vector<double> tryTimes;
    // Each new entry in the server's log is stamped with the virtual time at which it is first
    // seen. The inner loop adds nothing when the log has not grown, so repeated evaluation does no
    // harm.
    ASSERT_TRUE(FramesUntil([&] {
        size_t n = server_->log().Entries().size();
        while (tryTimes.size() < n) tryTimes.push_back(Now());
        return o.calls > 0;
    }));
    engine::Time::set_timeScale(1.0f);
    ASSERT_EQ(tryTimes.size(), 7u);
    const double waits[] = {2, 4, 8, 16, 32, 32};
    for (size_t i = 0; i < 6; ++i) {
        double gap = tryTimes[i + 1] - tryTimes[i];
        EXPECT_GE(gap, waits[i]) << i;
        // The half second of slack is 30 frames, enough for the try itself. At time scale 0.25 a
        // scaled 2 s wait would last 8 s and fail here.
        EXPECT_LT(gap, waits[i] + 0.5) << i;
    }
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.response->Code, RequestCode::ServerErr);
    // Seven failed tries give six warnings and one error, as the last try has no successor to
    // announce.
    EXPECT_EQ(warnings_.size(), 6u);
    EXPECT_THAT(warnings_.at(0), HasSubstr("/down : HTTP/1.1 503 Service Unavailable, try count: 1/7"));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_THAT(errors_[0], HasSubstr("/down : HTTP/1.1 503 Service Unavailable : HttpError True : NetworkError False"));
}

// The server holds each answer for 5 s against a timeout of 1 s, so all three tries run out. A
// timeout is logged as a network error, yet the callback gets the separate code Timeout.
TEST_F(HttpClientTest, TimeOutOnEveryTryWarnsTwiceThenFails) {
    AddFault("/hello.txt", contentserver::FaultKind::Delay, 5000);
    Outcome o;
    HttpClient::Me().Request(HttpMethod::Get, base_ + "/hello.txt", Record(o), std::nullopt, std::nullopt, 1, 3);
    ASSERT_TRUE(FramesUntil([&] { return o.calls > 0; }));
    EXPECT_EQ(server_->log().Entries().size(), 3u);
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.response->Code, RequestCode::Timeout);
    EXPECT_EQ(o.response->Response, "");
    EXPECT_FALSE(o.response->Bytes.has_value());
    ASSERT_EQ(warnings_.size(), 2u);
    EXPECT_THAT(warnings_[1], HasSubstr(": Request timeout, try count: 2/3"));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_THAT(errors_[0], HasSubstr(": Request timeout : HttpError False : NetworkError True"));
}

TEST_F(HttpClientTest, QueuedRequestsRunOneAtATimeWithTheirOwnIds) {
    // The delay keeps each transfer active over several frames, so two overlapping requests would
    // be caught by the sampling below.
    AddFault("/__echo", contentserver::FaultKind::Delay, 50);
    Outcome o[3];
    int32_t ids[3];
    for (int i = 0; i < 3; ++i) ids[i] = HttpClient::Me().Request(HttpMethod::Get, base_ + "/__echo", Record(o[i]));
    // Ids are compared with the first one and not with 0, because the counter runs on across tests
    // and Reset.
    EXPECT_EQ(ids[1], ids[0] + 1);
    EXPECT_EQ(ids[2], ids[0] + 2);
    size_t maxInFlight = 0;
    ASSERT_TRUE(FramesUntil([&] {
        maxInFlight = std::max(maxInFlight, engine::WebRequestSystem::Get().activeCount());
        return o[2].calls > 0;
    }));
    EXPECT_EQ(maxInFlight, 1u);
    auto log = server_->log().Entries();
    ASSERT_EQ(log.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(o[i].calls, 1);
        EXPECT_EQ(o[i].response->RequestId, ids[i]);
        EXPECT_EQ(log[i].headers.find("RequestId")->second, std::to_string(ids[i]));
        rapidjson::Document echo;
        echo.Parse(o[i].response->Response.c_str());
        EXPECT_EQ(std::string(echo["headers"]["RequestId"].GetString()), std::to_string(ids[i]));
        // Callbacks of successive requests come in different frames, never two in one.
        if (i > 0) {
            EXPECT_GT(o[i].frame, o[i - 1].frame);
        }
    }
}

// The first try gets 500 and the default of two tries allows the second. Both must carry the
// client's id in place of the caller's "x", once and not beside it, while the other header passes
// through unchanged.
TEST_F(HttpClientTest, RequestIdIsTheSameOnEveryTryAndReplacesTheCallers) {
    AddFault("/__echo", contentserver::FaultKind::Status, 0, 500, 1);
    Outcome o;
    int32_t id = HttpClient::Me().Request(HttpMethod::Get, base_ + "/__echo", Record(o),
                                          std::map<std::string, std::string>{{"RequestId", "x"}, {"X-Game", "slots"}});
    ASSERT_TRUE(FramesUntil([&] { return o.calls > 0; }));
    EXPECT_TRUE(o.success);
    auto log = server_->log().Entries();
    ASSERT_EQ(log.size(), 2u);
    for (const auto& e : log) {
        EXPECT_EQ(e.headers.find("RequestId")->second, std::to_string(id));
        EXPECT_EQ(e.headers.count("RequestId"), 1u);
        EXPECT_EQ(e.headers.find("X-Game")->second, "slots");
    }
}

// Bodies are integers of which the low 8 bits are sent: 72, 105, 256 and -1 become 48, 69, 00 and
// ff. A Post or Delete without bodies sends an empty body and still succeeds.
TEST_F(HttpClientTest, MethodsAndBodies) {
    struct Case {
        HttpMethod method;
        std::optional<std::vector<int32_t>> bodies;
        std::string expectMethod, expectHex;
    } cases[] = {
        {HttpMethod::Post, std::vector<int32_t>{72, 105, 256, -1}, "POST", "486900ff"},
        {HttpMethod::Post, std::nullopt, "POST", ""},
        {HttpMethod::Put, std::vector<int32_t>{1, 2}, "PUT", "0102"},
        {HttpMethod::Delete, std::nullopt, "DELETE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectMethod);
        Outcome o;
        HttpClient::Me().Request(c.method, base_ + "/__echo", Record(o), std::nullopt, c.bodies);
        ASSERT_TRUE(FramesUntil([&] { return o.calls > 0; }));
        ASSERT_TRUE(o.success);
        rapidjson::Document echo;
        echo.Parse(o.response->Response.c_str());
        ASSERT_TRUE(echo.IsObject());
        EXPECT_EQ(std::string(echo["method"].GetString()), c.expectMethod);
        EXPECT_EQ(std::string(echo["body_hex"].GetString()), c.expectHex);
    }
    // HEAD succeeds with an empty text although the file has content, so an empty Response alone
    // does not mean failure.
    Outcome head;
    HttpClient::Me().Request(HttpMethod::Head, base_ + "/hello.txt", Record(head));
    ASSERT_TRUE(FramesUntil([&] { return head.calls > 0; }));
    EXPECT_TRUE(head.success);
    EXPECT_EQ(head.response->Response, "");
    EXPECT_EQ(server_->log().Entries().back().method, "HEAD");
}

TEST_F(HttpClientTest, ResetDuringTheWaitBetweenTriesDropsTheCallback) {
    AddFault("/hello.txt", contentserver::FaultKind::Status, 0, 503, 1);
    Outcome dropped, queued, later;
    HttpClient::Me().Request(HttpMethod::Get, base_ + "/hello.txt", Record(dropped), std::nullopt, std::nullopt, 5, 3);
    HttpClient::Me().Request(HttpMethod::Get, base_ + "/hello.txt", Record(queued));
    // The first warning marks the end of the first try and the start of the 2 s wait, with the
    // second request still queued.
    ASSERT_TRUE(FramesUntil([&] { return warnings_.size() == 1; }));
    HttpClient::Me().Reset();
    EXPECT_EQ(HttpClient::Me().queuedCount(), 0u);
    for (int i = 0; i < 300; ++i) Frame();  // well past the 2 s wait
    EXPECT_EQ(dropped.calls, 0);
    EXPECT_EQ(queued.calls, 0);
    // One entry means that neither the repeat of the first request nor the queued one was sent.
    // The single fault is used up by then, so the request below succeeds at its first try.
    EXPECT_EQ(server_->log().Entries().size(), 1u);
    HttpClient::Me().Request(HttpMethod::Get, base_ + "/hello.txt", Record(later));
    ASSERT_TRUE(FramesUntil([&] { return later.calls > 0; }));
    EXPECT_TRUE(later.success);
}

// A reset drops the callback but leaves the transfer running, so for a while the abandoned request
// and a new one can both be active.
TEST_F(HttpClientTest, ResetAbandonsTheRequestInFlightWhichStillReachesTheServerSilently) {
    AddFault("/hello.txt", contentserver::FaultKind::Delay, 300);
    Outcome abandoned, next;
    HttpClient::Me().Request(HttpMethod::Post, base_ + "/hello.txt", Record(abandoned), std::nullopt, std::vector<int32_t>{1, 2});
    // Reset in the frame the request was sent, before any byte went out.
    ASSERT_TRUE(FramesUntil([&] { return engine::WebRequestSystem::Get().activeCount() == 1; }));
    HttpClient::Me().Reset();
    EXPECT_EQ(engine::WebRequestSystem::Get().activeCount(), 1u);
    HttpClient::Me().Request(HttpMethod::Get, base_ + "/hello.txt", Record(next));
    ASSERT_TRUE(FramesUntil([&] { return next.calls > 0; }));
    // The new request may finish first, so the log is read only after the abandoned one has ended
    // too.
    ASSERT_TRUE(FramesUntil([&] { return engine::WebRequestSystem::Get().activeCount() == 0; }));
    EXPECT_EQ(abandoned.calls, 0);
    EXPECT_TRUE(next.success);
    // Both reached the server; which finished first depends on the machine's load.
    auto log = server_->log().Entries();
    ASSERT_EQ(log.size(), 2u);
    std::multiset<std::string> methods{log[0].method, log[1].method};
    EXPECT_EQ(methods, (std::multiset<std::string>{"GET", "POST"}));
    EXPECT_TRUE(errors_.empty());
}

// Runs script code in the environment LuaUtil holds at the time of the call, so after a rebuild
// both helpers use the new one.
class HttpClientLuaTest : public HttpClientTest {
protected:
    void Run(const std::string& code) { LuaUtil::LuaEnv->DoChunk(code, "test", lua::Table()); }
    template <class T> T Global(const char* name) { return LuaUtil::LuaEnv->Globals().Get<T>(name); }
};

// The script leaves out the timeout and the number of tries, which exercises the defaults given at
// registration. The bytes reach Lua as a string equal to the text.
TEST_F(HttpClientLuaTest, LuaQueuesWithDefaultsAndBodyBytesFromAnIntegerArray) {
    LuaUtil::LuaEnv->Globals().Set("base", base_);
    Run(R"(
        local C = Corvina.NetworkEx
        got = {}
        id = C.HttpClient.Me:Request(C.HttpMethod.Post, base .. '/__echo', function(ok, resp)
            got.ok = ok; got.id = resp.RequestId; got.code = resp.Code; got.text = resp.Response; got.bytes = resp.Bytes
        end, { ['X-From'] = 'lua' }, { 72, 105, 256, -1 })
    )");
    ASSERT_TRUE(FramesUntil([&] { return LuaUtil::LuaEnv->Globals().Get<lua::Table>("got").Get<bool>("ok"); }));
    lua::Table got = Global<lua::Table>("got");
    EXPECT_EQ(got.Get<int>("id"), Global<int>("id"));
    EXPECT_EQ(got.Get<int>("code"), 0);
    EXPECT_EQ(got.Get<std::string>("bytes"), got.Get<std::string>("text"));
    rapidjson::Document echo;
    std::string text = got.Get<std::string>("text");
    echo.Parse(text.c_str());
    EXPECT_STREQ(echo["body_hex"].GetString(), "486900ff");
    EXPECT_STREQ(echo["headers"]["X-From"].GetString(), "lua");
}

// second becomes true only if the serving routine survives the error raised by the first callback.
// That error is logged once and does not make the request count as failed.
TEST_F(HttpClientLuaTest, ACallbackThatRaisesIsLoggedAndTheQueueGoesOn) {
    LuaUtil::LuaEnv->Globals().Set("base", base_);
    Run(R"(
        local C = Corvina.NetworkEx
        second = false
        C.HttpClient.Me:Request(C.HttpMethod.Get, base .. '/hello.txt', function() error('boom in callback') end)
        C.HttpClient.Me:Request(C.HttpMethod.Get, base .. '/hello.txt', function(ok) second = ok end)
    )");
    ASSERT_TRUE(FramesUntil([&] { return Global<bool>("second"); }));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_THAT(errors_[0], HasSubstr("boom in callback"));
}

TEST_F(HttpClientLuaTest, NoCallbackReachesARebuiltEnvironment) {
    AddFault("/hello.txt", contentserver::FaultKind::Delay, 300);
    LuaUtil::LuaEnv->Globals().Set("base", base_);
    Run(R"(
        local C = Corvina.NetworkEx
        C.HttpClient.Me:Request(C.HttpMethod.Get, base .. '/hello.txt', function() called = true end)
        C.HttpClient.Me:Request(C.HttpMethod.Get, base .. '/hello.txt', function() called = true end)
    )");
    ASSERT_TRUE(FramesUntil([&] { return engine::WebRequestSystem::Get().activeCount() == 1; }));
    // Holding the old environment keeps it readable after the rebuild, so its callbacks and
    // generation can still be checked.
    std::shared_ptr<lua::Env> old = LuaUtil::LuaEnv;
    // The boot's order: reset the client, then rebuild the environment.
    HttpClient::Me().Reset();
    // One request was in flight and one queued; Reset has to let go of both callbacks before the
    // environment they belong to is replaced.
    EXPECT_TRUE(old->LiveCallbacks().empty());
    LuaUtil::Init(true);
    EXPECT_NE(LuaUtil::LuaEnv->generation(), old->generation());
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FALSE(LuaUtil::LuaEnv->Globals().Get<bool>("called"));
    EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace Corvina::NetworkEx

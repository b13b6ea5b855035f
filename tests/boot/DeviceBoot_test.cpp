// The device pipeline end to end against the loopback content server: version check,
// maintenance view, CDN failover, Lua bundle update and the game start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/boot/GameLoadMgr.h"
#include "host/entry/GameFix.h"
#include "host/entry/GameInitialView.h"
#include "host/entry/SlotsGameManager.h"
#include "host/lua/LuaUtil.h"
#include "host/net/LinkManager.h"
#include "host/util/AppSetting.h"
#include "host/util/SecurityUtil.h"
#include "platform/device/NetworkReachability.h"
#include "tests/support/HostHarness.h"
#include "tools/corvina-content-server/CenterRoutes.h"
#include "tools/corvina-content-server/ContentServer.h"

namespace fs = std::filesystem;
using Corvina::GameLoad::CLoadingState;
using Corvina::GameLoad::GameLoadMgr;

namespace {

contentserver::ContentServerOptions Options(const std::filesystem::path& root) {
    contentserver::ContentServerOptions o;
    o.root = root;
    return o;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which the callers notice when their search for a key finds nothing.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test its own content server over a private copy of the device game. Members are
// destroyed in reverse order, so the host, whose directory holds the copies, goes last.
struct DeviceBootTest : ::testing::Test {
    HostHarness host;
    fs::path site, package;
    std::unique_ptr<contentserver::ContentServer> server;
    std::unique_ptr<contentserver::CenterRoutes> center;

    void SetUp() override {
        site = host.dir() / "site";
        package = host.dir() / "package";
        // The tests rewrite files such as Version/NewVersion.json, so they work on copies and
        // leave the source folders unchanged.
        fs::copy(fs::path(DEVICE_GAME_DIR) / "site", site, fs::copy_options::recursive);
        fs::copy(fs::path(DEVICE_GAME_DIR) / "package", package, fs::copy_options::recursive);
        server = std::make_unique<contentserver::ContentServer>(Options(site));
        // The routes are added before the server starts, so they get a function that asks for the
        // base URL when it is needed instead of a value taken too early.
        center = std::make_unique<contentserver::CenterRoutes>(site, [this] { return server->baseUrl(); });
        center->AddTo(server->router());
        std::string error;
        // A fatal failure in SetUp makes the framework skip the test body, so no test boots
        // against a server that is not running.
        ASSERT_TRUE(server->Start(&error)) << error;
    }
    void TearDown() override {
        // Reachability is set through a static call and outlives the fixture. Restoring it here
        // covers an offline test that fails before it turns the network on again.
        engine::NetworkReachability::SetReachable(true);
        server->Stop();
    }
    void Boot() { host.StartDevice(package, server->baseUrl()); }
    bool GameStarted() { return host.LuaGlobal("started") == "yes"; }
    // With the default of 3000 frames of 0.05 s, the game has 150 s of clock time to start.
    bool RunUntilStarted(int frames = 3000) { return host.RunUntil([&] { return GameStarted(); }, frames, 0.05, 1); }
    // Counts over the whole log of this test, across restarts, and matches any part of the path.
    // "scriptsk_" therefore counts the requests for both bundles together.
    int Requests(const std::string& fragment) {
        int n = 0;
        for (auto& e : server->log().Entries())
            if (e.path.find(fragment) != std::string::npos) ++n;
        return n;
    }
    fs::path Cached(const std::string& name) { return host.dataDir() / "GameCache" / name; }
};

TEST_F(DeviceBootTest, ColdBootDownloadsBothBundlesThenAWarmBootRequestsNone) {
    Boot();
    ASSERT_TRUE(RunUntilStarted());
    EXPECT_EQ(host.LuaGlobal("machineName"), "Fortune");  // from the inner-game bundle
    EXPECT_EQ(Requests("/scriptsk_innergame/package2023/version_4/scriptsk_innergame.ab"), 1);
    EXPECT_EQ(Requests("/scriptsk_outergame/package2023/version_9/scriptsk_outergame.ab"), 1);
    // Index 1 of the digest list belongs to the outer-game bundle. The match shows that the cached
    // file is the one the list names.
    EXPECT_EQ(Corvina::SecurityUtil::Md5File(Cached("scriptsk_outergame.ab").string()), Corvina::AppSetting::luaSplitMd5[1]);
    std::vector<std::string> switches;
    for (auto& l : host.log())
        if (l.text.rfind("switch to state : ", 0) == 0) switches.push_back(l.text.substr(18));
    EXPECT_EQ(switches, (std::vector<std::string>{"Presetting", "GetPackageInfo", "CheckVersion", "UpdateLuaFile",
                                                  "SetupLua", "Complete"}));
    // Each state's entry runs in its own step; only the process's first event has the label.
    EXPECT_EQ(host.EnterRecords(), (std::vector<std::string>{"Presetting+label", "GetPackageInfo", "CheckVersion",
                                                             "UpdateLuaFile", "Complete", "SetupLua"}));
    EXPECT_EQ(Corvina::AppSetting::runningMode, "review");
    ASSERT_NE(GameInitialView::Current(), nullptr);
    EXPECT_EQ(GameInitialView::Current()->versionText->text(), "v5.8.0RV 12-1-2-3");

    // A soft restart boots again: the cache is valid, so no bundle is requested.
    auto firstEnv = Corvina::LuaUtil::LuaEnv;
    // The old environment still has started set to "yes" at this point, so the wait below also
    // requires a new environment. Without that it would succeed before the second boot had begun.
    Corvina::SlotsGameManager::Me().ReturnLaunchScene();
    ASSERT_TRUE(host.RunUntil([&] { return Corvina::LuaUtil::LuaEnv != firstEnv && GameStarted(); }, 3000, 0.05, 1));
    // The cold boot made one request per bundle, so a total of 2 means the warm boot added none.
    // The version reply is asked for on each boot, which makes 2 of those.
    EXPECT_EQ(Requests("scriptsk_"), 2);
    EXPECT_EQ(Requests("/Version/NewVersion"), 2);
    // A valid cache passes UpdateLuaFile, SetupLua and Complete inside the reply's handling.
    auto records = host.EnterRecords();
    // Six entries per boot. The exact size has to be asserted first, because the slice below
    // starts at the seventh record.
    ASSERT_EQ(records.size(), 12u);
    // A record is written when an entry ends, so nested entries appear innermost first: Complete,
    // then SetupLua, then UpdateLuaFile, although they were entered in the opposite order.
    EXPECT_EQ(std::vector<std::string>(records.begin() + 6, records.end()),
              (std::vector<std::string>{"Presetting", "GetPackageInfo", "CheckVersion", "Complete", "SetupLua",
                                        "UpdateLuaFile"}));
}

TEST_F(DeviceBootTest, ServiceClosedShowsMaintenanceAndTheCountdownRestartsIntoTheGame) {
    center->CloseUntil(std::time(nullptr) + 30);
    Boot();
    // The view appears only after the version reply has arrived, so its existence is the sign that
    // the host has learned of the closure.
    ASSERT_TRUE(host.RunUntil([] { return Corvina::GameFix::Me().maintainView() != nullptr; }, 500, 0.05, 1));
    GameFixDlg* dlg = Corvina::GameFix::Me().maintainView();
    EXPECT_TRUE(dlg->GMMaintainObj->activeSelf());
    EXPECT_FALSE(dlg->errorMaintainObj->activeSelf());
    EXPECT_FALSE(dlg->GMMaintainText->text().empty());
    // The boot stays in CheckVersion while the service is closed, so no Lua bundle step has begun.
    EXPECT_EQ(GameLoadMgr::Me().State(), CLoadingState::CheckVersion);
    host.Frames(100, 0.05, 0);  // 5 s: still closed, still waiting
    EXPECT_FALSE(GameStarted());
    // The service opens before the countdown ends, so the boot that follows the restart gets an
    // open reply. Left closed, that boot would show the maintenance view again.
    center->CloseUntil(0);
    // The countdown (30 s of real time) ends in a soft restart; the next boot finds it open.
    ASSERT_TRUE(host.RunUntil([&] { return GameStarted(); }, 2000, 0.05, 1));
    EXPECT_EQ(Corvina::GameFix::Me().maintainView(), nullptr);
}

TEST_F(DeviceBootTest, FailsOverFromADeadLinkToTheSecond) {
    std::string reply = ReadFile(site / "Version" / "NewVersion.json");
    // The search finds the first link that uses the server's own address, and only that one is
    // replaced, so a later link still leads to the running server. Port 1 on the loopback address
    // stands for a host that does not answer.
    auto at = reply.find("\"Url\": \"${BASE_URL}\"");
    ASSERT_NE(at, std::string::npos);
    reply.replace(at, std::string("\"Url\": \"${BASE_URL}\"").size(), "\"Url\": \"http://127.0.0.1:1\"");
    std::ofstream(site / "Version" / "NewVersion.json", std::ios::binary) << reply;
    Boot();
    // 20000 frames of 0.05 s allow 1000 s of clock time in place of the usual 150 s, which leaves
    // room for the attempts on the dead link before the second is used.
    ASSERT_TRUE(RunUntilStarted(20000));
    EXPECT_EQ(Corvina::LinkManager::Me().GetCurrentLink(), server->baseUrl());
    EXPECT_EQ(host.CountLogged("old link has something wrong http://127.0.0.1:1"), 1);
}

TEST_F(DeviceBootTest, CorruptBundleNeverReachesTheCacheAndTheNextStartBoots) {
    std::string path = "/scriptsk_outergame/package2023/version_9/scriptsk_outergame.ab";
    // The fault is tied to the path of one bundle, so the version reply and the inner-game bundle
    // are still served correctly.
    server->faults().AddJson(R"({"path":")" + path + R"(","kind":"garbage"})", nullptr);
    Boot();
    ASSERT_TRUE(host.RunUntil([&] { return host.Logged("check md5 failed"); }, 3000, 0.05, 1));
    // Another 5 s of clock time, so that a second request would show up in the count below.
    host.Frames(50, 0.1, 1);
    EXPECT_EQ(Requests(path), 1);  // a digest mismatch is not tried again
    EXPECT_FALSE(fs::exists(Cached("scriptsk_outergame.ab")));
    // The boot neither moves on to SetupLua nor falls back: it stays in this state, with the
    // progress where it was, until something restarts it.
    EXPECT_EQ(GameLoadMgr::Me().State(), CLoadingState::UpdateLuaFile);
    EXPECT_FLOAT_EQ(GameInitialView::Current()->ProgressValue(), 0.06f);
    EXPECT_FALSE(GameStarted());

    // The fault must be gone before the restart, or the same path could deliver bad bytes again.
    // The first boot never started the game, so waiting for started needs no check for a new
    // environment here.
    server->faults().Clear();
    Corvina::SlotsGameManager::Me().ReturnLaunchScene();
    ASSERT_TRUE(RunUntilStarted());
}

TEST_F(DeviceBootTest, StartingOfflineWaitsForTheNetwork) {
    engine::NetworkReachability::SetReachable(false);
    Boot();
    // 25 × 20 = 500 frames of 0.05 s make the 25 s. Not even the version request goes out in that
    // time, and the boot later continues without a restart.
    host.Frames(25 * 20, 0.05, 0);  // 25 s
    EXPECT_FALSE(GameStarted());
    EXPECT_EQ(Requests("/Version/NewVersion"), 0);
    engine::NetworkReachability::SetReachable(true);
    ASSERT_TRUE(RunUntilStarted());
}

// "serviceOpenTime" values through the whole device boot: a maintenance reply can
// neither crash the host nor let players in.
enum class Outcome { Starts, Maintenance, ErrorPanel, Rejected };
// The text is put into the reply exactly as written, so "90" with its quotes arrives as a JSON
// string and 90 without them as a number.
struct OpenTimeCase {
    const char* json;  // the reply's raw value
    Outcome outcome;
};
// GoogleTest finds this function by argument lookup and uses it to show the parameter. Without it
// the struct would be printed as raw bytes.
void PrintTo(const OpenTimeCase& c, std::ostream* os) { *os << c.json; }

// DeviceBootTest already derives from the framework's Test class, so only the parameter interface
// is added, which provides GetParam.
struct ServiceOpenTimeTest : DeviceBootTest, ::testing::WithParamInterface<OpenTimeCase> {};

TEST_P(ServiceOpenTimeTest, DecidesTheMaintenanceView) {
    const OpenTimeCase c = GetParam();
    fs::path file = site / "Version" / "NewVersion.json";
    std::string reply = ReadFile(file);
    const std::string key = "\"serviceOpenTime\": ";
    auto at = reply.find(key);
    ASSERT_NE(at, std::string::npos);
    // The old value runs from the end of the key to the next comma, brace or newline. With 0
    // followed by a comma, one character is replaced and the comma stays, so the reply remains
    // valid JSON around the new value.
    auto end = reply.find_first_of(",}\n", at + key.size());
    reply.replace(at + key.size(), end - at - key.size(), c.json);
    std::ofstream(file, std::ios::binary) << reply;
    // The setting is static and may still hold "review" from an earlier case. With this marker in
    // place, any other value means that the reply of this boot was stored.
    Corvina::AppSetting::runningMode = "unchanged";
    // The view belongs to a singleton too, so one left by an earlier case would be mistaken for
    // the result of this one.
    Corvina::GameFix::Me().CloseFixView();
    Boot();
    if (c.outcome == Outcome::Starts) {
        ASSERT_TRUE(RunUntilStarted());
        EXPECT_EQ(Corvina::GameFix::Me().maintainView(), nullptr);
        return;
    }
    // The result is ignored on purpose: a rejected reply leaves the marker in place, so that case
    // runs all 300 frames, while the others stop as soon as the mode is stored.
    host.RunUntil([&] { return Requests("/Version/NewVersion") > 0 && Corvina::AppSetting::runningMode != "unchanged"; },
                  300, 0.05, 1);
    // Two more seconds of clock time, in which the view can open and a game started by mistake
    // would be seen.
    host.Frames(40, 0.05, 1);
    EXPECT_FALSE(GameStarted());
    EXPECT_EQ(GameLoadMgr::Me().State(), CLoadingState::CheckVersion);
    GameFixDlg* dlg = Corvina::GameFix::Me().maintainView();
    if (c.outcome == Outcome::Rejected) {
        EXPECT_EQ(Corvina::AppSetting::runningMode, "unchanged");  // nothing stored
        EXPECT_EQ(dlg, nullptr);
        EXPECT_TRUE(host.Logged("\"serviceOpenTime\" is not a number"));
        return;
    }
    EXPECT_EQ(Corvina::AppSetting::runningMode, "review");
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->popWindowObj->activeSelf());
    // Exactly one of the two panels is active in each remaining case, inside the same pop-up
    // window.
    EXPECT_EQ(dlg->GMMaintainObj->activeSelf(), c.outcome == Outcome::Maintenance);
    EXPECT_EQ(dlg->errorMaintainObj->activeSelf(), c.outcome == Outcome::ErrorPanel);
    if (c.outcome == Outcome::Maintenance) {
        const std::string shown = dlg->GMMaintainText->text();  // 90 s from the reply, a minute may have turned
        EXPECT_TRUE(shown == Corvina::GameFix::GetEndFixTime(90) || shown == Corvina::GameFix::GetEndFixTime(89)) << shown;
    }
}

// 0 means open, and 90 and 90.0 count as the same closing time. A negative value leads to the
// error panel, and so do 2^62 and 2^63 - 1, the largest signed 64-bit number, to which not even
// one second could be added without overflow.
INSTANTIATE_TEST_SUITE_P(Values, ServiceOpenTimeTest,
                         ::testing::Values(OpenTimeCase{"0", Outcome::Starts}, OpenTimeCase{"90", Outcome::Maintenance},
                                           OpenTimeCase{"90.0", Outcome::Maintenance},
                                           OpenTimeCase{"-5", Outcome::ErrorPanel},
                                           OpenTimeCase{"\"90\"", Outcome::Rejected},
                                           OpenTimeCase{"4611686018427387904", Outcome::ErrorPanel},
                                           OpenTimeCase{"9223372036854775807", Outcome::ErrorPanel}));

}  // namespace

/*
 * Runs real downloads against a local server and judges them from outside: by the server's hit
 * count, the bytes of the cache file and the lines in the log. Start pairs a downloader with a
 * counter of its callback calls, and RunUntil then waits for a condition such as Done. The last
 * tests drive the downloader and the image setter through Lua chunks, one of them with an
 * environment that is disposed before the download ends.
 */
#include "host/content/WebImageDownloader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/content/WebImageTestSupport_test.h"
#include "host/content/WebImageSetter.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/core/GameObject.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/render/RegisterLua.h"
#include "platform/render/RenderTexture.h"

namespace Corvina {
namespace {

using testing::MakePng;
using testing::WebImageBed;
namespace fs = std::filesystem;

// Keeps a downloader together with the count of its callback calls. It lives on the heap so that
// the address held by the callback stays fixed while the pointer is passed around.
struct Started {
    std::shared_ptr<WebImageDownloader> d;
    int calls = 0;
};

// Starts a download of url on host, counting callback calls.
std::shared_ptr<Started> Start(const std::string& url, engine::Behaviour* host) {
    auto run = std::make_shared<Started>();
    // The callback holds a raw pointer, because a shared one would close a cycle: Started owns the
    // downloader, which owns the callback. A Started must therefore stay alive for as long as its
    // callback can still run.
    Started* r = run.get();
    run->d = WebImageDownloader::Create(url, host, [r] { ++r->calls; });
    run->d->StartDownloadImage();
    return run;
}

// Each call makes a new object, so a test that wants several downloads on one component keeps the
// pointer.
engine::Behaviour* Host() { return engine::GameObject::Create("web-image-host")->AddComponent<engine::Behaviour>(); }

TEST(WebImageDownloader, MissGoesToTheNetworkAndFillsTheCacheThenAHitStaysOffIt) {
    WebImageBed bed("wi-miss-hit");
    std::string png = MakePng(32, 32);
    std::string url = bed.Serve("a.png", png);
    auto* host = Host();

    auto first = Start(url, host);
    // The file name depends on the URL alone, so it is known before the download has ended.
    EXPECT_EQ(first->d->LocalFileName(), testing::Md5Hex(url));
    ASSERT_TRUE(bed.RunUntil([&] { return first->d->Done(); }));
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(first->d->Error(), "");
    ASSERT_TRUE(first->d->Texture());
    EXPECT_EQ(first->d->Texture()->width(), 32);
    // The 32 x 32 image gets this name, the 30 x 30 one in the sharing test gets "webimage_r"; 32
    // is a multiple of 4 and 30 is not.
    EXPECT_EQ(first->d->Texture()->name, "webimage_4r");
    EXPECT_FALSE(first->d->Texture()->isReadable());
    // The cache holds the body as it was served, byte for byte, not a re-encoded picture.
    EXPECT_EQ(engine::testing::ReadBytes(bed.CacheFile(url)), png);
    EXPECT_EQ(bed.Hits(url), 1u);
    // The text says how long the web image took to download. It is matched only up to the number,
    // which differs from run to run.
    EXPECT_EQ(bed.CountLines("网络图 " + url + " 下载花费时间为 "), 1u);

    auto second = Start(url, host);
    ASSERT_TRUE(bed.RunUntil([&] { return second->d->Done(); }));
    EXPECT_EQ(second->calls, 1);
    ASSERT_TRUE(second->d->Texture());
    EXPECT_EQ(second->d->Texture()->height(), 32);
    EXPECT_EQ(bed.Hits(url), 1u) << "a cache hit sends nothing to the server";

    auto sprite = second->d->ToSprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect().width, 32);
    // The pivot is in pixels: the centre of a 32 pixel wide sprite lies at 16.
    EXPECT_EQ(sprite->pivot().x, 16);
    EXPECT_EQ(second->d->ToSprite(), sprite);

    // With the folder gone the third download has nothing to find, so it must reach the server
    // again (hit 2) and create the folder anew for its file.
    WebImageDownloader::ClearAllLocalCache();
    EXPECT_FALSE(fs::exists(bed.dataPath() / "webimage"));
    auto third = Start(url, host);
    ASSERT_TRUE(bed.RunUntil([&] { return third->d->Done(); }));
    EXPECT_EQ(bed.Hits(url), 2u);
    EXPECT_TRUE(fs::exists(bed.CacheFile(url)));
    WebImageDownloader::ClearLocalCache(url);
    EXPECT_FALSE(fs::exists(bed.CacheFile(url)));
}

TEST(WebImageDownloader, OverlappingDownloadsOfOneUrlShareOneRequest) {
    WebImageBed bed("wi-shared");
    std::string url = bed.Serve("b.png", MakePng(30, 30));
    auto* host = Host();
    auto a = Start(url, host);
    // Started before the test waits for anything, so a's request is still open and there is no
    // cache file that b could use instead.
    auto b = Start(url, host);
    ASSERT_TRUE(bed.RunUntil([&] { return a->d->Done() && b->d->Done(); }));
    EXPECT_EQ(bed.Hits(url), 1u);
    EXPECT_EQ(a->calls + b->calls, 2);
    ASSERT_TRUE(a->d->Texture() && b->d->Texture());
    EXPECT_EQ(a->d->Texture()->name, "webimage_r");
    EXPECT_EQ(bed.CountLines("网络图 " + url), 1u) << "one timing per network request";
}

TEST(WebImageDownloader, FailuresEndWithAnErrorAndLeaveNoCacheFile) {
    WebImageBed bed("wi-fail");
    // The server lives only for the inner block. Its port is kept as one on which nothing answers
    // any more, for the "refused" case.
    int closedPort = 0;
    {
        contentserver::ContentServerOptions o;
        o.root = bed.dataPath();
        contentserver::ContentServer s(o);
        std::string e;
        ASSERT_TRUE(s.Start(&e)) << e;
        closedPort = s.port();
    }
    // The cases fail at three different stages: in the server's answer, in the connection, and in
    // decoding a body that did arrive.
    struct Case {
        const char* what;
        std::string url;
    } cases[] = {
        {"404", bed.server().baseUrl() + "/missing.png"},
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/x.png"},
        {"not an image", bed.Serve("c.png", "plain text, no picture")},
    };
    auto* host = Host();
    for (const auto& c : cases) {
        auto r = Start(c.url, host);
        ASSERT_TRUE(bed.RunUntil([&] { return r->d->Done(); })) << c.what;
        EXPECT_EQ(r->calls, 1) << c.what;
        EXPECT_NE(r->d->Error(), "") << c.what;
        EXPECT_FALSE(r->d->Texture()) << c.what;
        EXPECT_FALSE(r->d->ToSprite()) << c.what;
        // This matters most for the text body, which was transferred in full: left in the cache,
        // it would be found by the next start of that URL.
        EXPECT_FALSE(fs::exists(bed.CacheFile(c.url))) << c.what;
    }
}

TEST(WebImageDownloader, BrokenCacheFileIsReplacedFromTheNetwork) {
    WebImageBed bed("wi-corrupt");
    std::string png = MakePng(8, 8, 3);
    std::string url = bed.Serve("d.png", png);
    fs::create_directories(bed.dataPath() / "webimage");
    // Half of the PNG under the right cache name: the file is found, but it does not decode.
    engine::testing::WriteBytes(bed.CacheFile(url), png.substr(0, png.size() / 2));
    auto r = Start(url, Host());
    ASSERT_TRUE(bed.RunUntil([&] { return r->d->Done(); }));
    EXPECT_EQ(r->d->Error(), "");
    EXPECT_TRUE(r->d->Texture());
    EXPECT_EQ(bed.Hits(url), 1u);
    // The full image must have replaced the half one, or each later download of this URL would
    // fail on the cache first.
    EXPECT_EQ(engine::testing::ReadBytes(bed.CacheFile(url)), png);
}

TEST(WebImageDownloader, StopDropsTheCallbackAndALaterDownloaderTakesTheRequestOver) {
    WebImageBed bed("wi-stop");
    std::string url = bed.Serve("e.png", MakePng(4, 4));
    auto* host = Host();
    auto stopped = Start(url, host);
    // Stop ends this downloader's routine, not the shared request. The single hit below shows that
    // the next downloader uses that request instead of sending its own.
    stopped->d->Stop();
    auto next = Start(url, host);
    ASSERT_TRUE(bed.RunUntil([&] { return next->d->Done(); }));
    // A few more frames after the end, so that a late call to the stopped downloader's callback
    // would be noticed.
    bed.Frames(3);
    EXPECT_EQ(stopped->calls, 0);
    // A stopped downloader does not become done, so waiting for Done after Stop would not end.
    EXPECT_FALSE(stopped->d->Done());
    EXPECT_EQ(next->calls, 1);
    EXPECT_EQ(bed.Hits(url), 1u);
}

TEST(WebImageDownloader, EmptyUrlNeverStartsAndEveryEleventhStartResetsTheCount) {
    WebImageBed bed("wi-count");
    auto* host = Host();
    auto empty = Start("", host);
    bed.Frames(3);
    EXPECT_FALSE(empty->d->Done());
    // An empty URL is turned away before the start is counted.
    EXPECT_EQ(WebImageDownloader::DownloadCount(), 0);
    std::string url = bed.Serve("f.png", MakePng(4, 4));
    std::vector<std::shared_ptr<Started>> runs;
    // Starts are counted, not requests: ten starts of the same URL bring the count to 10 although
    // they overlap.
    for (int i = 0; i < 10; ++i) runs.push_back(Start(url, host));
    EXPECT_EQ(WebImageDownloader::DownloadCount(), 10);
    runs.push_back(Start(url, host));
    // The eleventh start puts the count back to 0, not to 1, which keeps it within 0 to 10.
    EXPECT_EQ(WebImageDownloader::DownloadCount(), 0);
    ASSERT_TRUE(bed.RunUntil([&] { return runs.back()->d->Done(); }));
}

// The engine's types are registered ahead of the two classes that use them as a base or hand them
// out. More than one test calls this on the same registry, so a class can be registered repeatedly
// in one run.
void RegisterForLua() {
    auto& r = lua::Registry::Get();
    lua::RegisterEngineLua(r);
    engine::RegisterRenderLua(r);
    engine::RegisterCanvasLua(r);
    ExposeWebImageDownloader(r);
    ExposeWebImageSetter(r);
}

TEST(WebImageDownloader, LuaDownloadsAndNoCallbackReachesARebuiltEnvironment) {
    WebImageBed bed("wi-lua");
    std::string png = MakePng(12, 8);
    std::string url = bed.Serve("l.png", png);
    RegisterForLua();
    auto env = lua::Env::Create();
    env->Globals().Set("host", Host());
    env->Globals().Set("url", url);
    env->DoChunk(R"(
        done = 0
        d = WebImageDownloader.Create(url, host, function() done = done + 1 end)
        d:StartDownloadImage()
    )", "test", lua::Table());
    // The Lua callback raises the global "done", so this waits for the callback itself and not
    // just for the downloader's Done.
    ASSERT_TRUE(bed.RunUntil([&] { return env->Globals().Get<int>("done") == 1; }));
    env->DoChunk(R"(
        ok = d.Done and d.Error == nil and d.Texture ~= nil and d:ToSprite() ~= nil
        name = d.LocalFileName
        path = d.LocalFilePath
        folder = WebImageDownloader.LocalFolder
    )", "test", lua::Table());
    EXPECT_TRUE(env->Globals().Get<bool>("ok"));
    EXPECT_EQ(env->Globals().Get<std::string>("name"), testing::Md5Hex(url));
    EXPECT_EQ(env->Globals().Get<std::string>("path"), bed.CacheFile(url));
    EXPECT_EQ(env->Globals().Get<std::string>("folder"), (bed.dataPath() / "webimage").string());

    // Started by the old environment, ended after it was rebuilt.
    env->DoChunk(R"(
        WebImageDownloader.ClearAllLocalCache()
        late = WebImageDownloader.Create(url, host, function() error("must not run") end)
        late:StartDownloadImage()
    )", "test", lua::Table());
    // Taken out before the environment is disposed. This shared pointer also keeps the downloader
    // alive while the test waits for it.
    auto late = env->Globals().Get<std::shared_ptr<WebImageDownloader>>("late");
    // From here on the wrapped Lua function is invalid; the download still runs to its end on the
    // C++ side.
    env->Dispose();
    ASSERT_TRUE(bed.RunUntil([&] { return late->Done(); }));
    EXPECT_EQ(late->Error(), "");
    // Had the callback run, its error would carry this text.
    EXPECT_EQ(bed.CountLines("must not run"), 0u);
    // One hit from the first download and one from the late one, whose chunk cleared the cache
    // before it started.
    EXPECT_EQ(bed.Hits(url), 2u);
}

TEST(WebImageSetter, LuaSetsTheFieldsAndShowsAnImage) {
    WebImageBed bed("wis-lua");
    std::string url = bed.Serve("s.png", MakePng(256, 128));
    RegisterForLua();
    auto* go = engine::CreateUIObject("picture");
    auto* raw = go->AddComponent<engine::ui::RawImage>();
    auto* setter = go->AddComponent<WebImageSetter>();
    auto env = lua::Env::Create();
    env->Globals().Set("setter", setter);
    env->Globals().Set("url", url);
    env->DoChunk(R"(
        setter.fitToWidth = 100
        setter.fitToHeight = 100
        setter.overflow = false
        setter:ShowWebImage(url, true)
        readBack = setter.url == url and setter.needResize and setter.autoLoad
    )", "test", lua::Table());
    // Holds right after the call, since ShowWebImage stores the URL and the resize flag before the
    // download ends.
    EXPECT_TRUE(env->Globals().Get<bool>("readBack"));
    ASSERT_TRUE(bed.RunUntil([&] { return raw->texture() != nullptr; }));
    auto rect = engine::RectTransform::Ensure(go)->rect();
    // The box has aspect 1 and the image 2, so without overflow the width is fitted: 100 wide and
    // 100 * 128 / 256 = 50 high.
    EXPECT_EQ(rect.width, 100);
    EXPECT_EQ(rect.height, 50);
    env->Dispose();
}

TEST(WebImageSetter, LuaSetsAnyTextureRenderTexturesToo) {
    RegisterForLua();
    auto* go = engine::CreateUIObject("picture");
    auto* raw = go->AddComponent<engine::ui::RawImage>();
    auto* setter = go->AddComponent<WebImageSetter>();
    auto rt = std::make_shared<engine::RenderTexture>(64, 32, 0);
    auto env = lua::Env::Create();
    env->Globals().Set("setter", setter);
    // Lua gets a plain pointer while SetTexture takes a shared one; the comparison below shows
    // that the same object arrives.
    env->Globals().Set("rt", rt.get());
    env->DoChunk(R"(
        setter.fitToWidth = 0
        setter.fitToHeight = 0
        setter:SetTexture(rt)
    )", "test", lua::Table());
    EXPECT_EQ(raw->texture(), rt);
    // With both fit sizes at 0 the texture's own 64 x 32 is used. The chunk does not set
    // needResize, so this relies on it being on from the start.
    auto rect = engine::RectTransform::Ensure(go)->rect();
    EXPECT_EQ(rect.width, 64);
    EXPECT_EQ(rect.height, 32);
    env->Dispose();
}

}  // namespace
}  // namespace Corvina

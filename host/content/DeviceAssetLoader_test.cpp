/*
 * Drives the device loader through AssetsManager against real bundle files that an AssetTestBed
 * builds into its own cache folder. Indexes, manifests and file lists are read when
 * AssetsManager::Init creates the loader, so a test that alters them does so before the Init it
 * checks, while bundle files are opened by later loads and may change in between. Asynchronous
 * loads finish only while the bed runs frames. Outcomes are read from the returned objects, from
 * the log lines the bed collects and from the loader's caches, which the bed reaches through the
 * current AssetsManager::Me.
 */
#include "host/content/DeviceAssetLoader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "host/content/DeviceAssetLoader_test.h"
#include "host/util/ShaderUtil.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleRecompress.h"
#include "platform/assets/TextAsset.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace Corvina {
namespace {

using testing::AssetTestBed;
namespace fs = std::filesystem;

// Null and an object of another type both give "(none)", so a failed load shows up as a readable
// mismatch instead of a null dereference.
std::string TextOf(const std::shared_ptr<engine::Object>& o) {
    auto t = std::dynamic_pointer_cast<engine::TextAsset>(o);
    return t ? std::string(t->text()) : "(none)";
}

// Bundle names in the order their files were loaded, taken from the collected log lines; a
// repeated load would appear twice.
std::vector<std::string> BundleLoads(const AssetTestBed& bed) {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start, so a line that merely contains the prefix
    // further on is not counted.
    for (const auto& l : bed.lines)
        if (l.rfind("加载bundle ", 0) == 0) out.push_back(l.substr(std::string("加载bundle ").size()));
    return out;
}

TEST(DeviceAssetLoader, LoadsDependenciesFirstInTheManifestsOrder) {
    AssetTestBed bed("loader-deps");
    AssetsManager::Init();
    // A global switch, set before the load whose log lines are counted; the bed's destructor turns
    // it off again so that it does not carry over into other tests.
    LogUtil::enableLog = true;
    EXPECT_EQ(TextOf(AssetsManager::Me->LoadAsset("Assets/M1/m.txt", engine::AssetType::Any)), "m1");
    // The fixture chains machine_1 to lobby to common to fonts, so loading dependencies first
    // gives exactly the reverse of that chain.
    EXPECT_EQ(BundleLoads(bed), (std::vector<std::string>{"fonts", "common", "lobby", "machine_1"}));
    EXPECT_EQ(bed.CountLines("Load assets Assets/M1/m.txt"), 1u);
    // Another asset of a cached bundle loads no bundle file again.
    EXPECT_EQ(TextOf(AssetsManager::Me->LoadAsset("Assets/M1/n.txt", engine::AssetType::Text)), "n1");
    EXPECT_EQ(BundleLoads(bed).size(), 4u);
    // The asset's own bundle leads and its dependencies follow in load order. The second path
    // needs common and fonts, which the first already contributed, so the list stays at four names
    // without duplicates.
    EXPECT_EQ(AssetsManager::Me->GetAssetsAllDependencies({"Assets/M1/m.txt", "Assets/UI/Common/c.txt"}),
              (std::vector<std::string>{"machine_1", "fonts", "common", "lobby"}));
    // One unknown path empties the whole optional; callers never get a partial list that looks
    // complete.
    EXPECT_FALSE(AssetsManager::Me->GetAssetsAllDependencies({"Assets/M1/m.txt", "Assets/Nowhere.txt"}));
}

TEST(DeviceAssetLoader, CachesByExactPathAndAbsentResultsToo) {
    AssetTestBed bed("loader-cache");
    AssetsManager::Init();
    auto& mgr = *AssetsManager::Me;
    auto a = mgr.LoadAsset("Assets/UI/Lobby/title.txt", engine::AssetType::Text);
    // The path index ignores ASCII case, so both spellings reach the same object in lobby, but the
    // asset cache keys on the exact spelling. Hence one object and two cache entries.
    auto b = mgr.LoadAsset("assets/ui/lobby/TITLE.txt", engine::AssetType::Text);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a, b) << "one bundle, one object";
    EXPECT_TRUE(bed.Cache().FindAsset("Assets/UI/Lobby/title.txt") && bed.Cache().FindAsset("assets/ui/lobby/TITLE.txt"));
    EXPECT_EQ(bed.Cache().AssetCount(), 2u);
    // A hit answers whatever type is asked.
    EXPECT_EQ(mgr.LoadAsset("Assets/UI/Lobby/title.txt", engine::AssetType::Texture), a);
    // The wrong type is cached as absent for its life.
    EXPECT_FALSE(mgr.LoadAsset("Assets/UI/Lobby/logo.png", engine::AssetType::Text));
    // Texture would fit this path, yet the absent entry left by the Text request above answers
    // first: like a hit, a cached absence does not look at the type.
    EXPECT_FALSE(mgr.LoadAsset("Assets/UI/Lobby/logo.png", engine::AssetType::Texture));
    // The cached TextAsset is found, but the typed overload gives null for an object that is not a
    // T.
    EXPECT_FALSE(mgr.LoadAsset<engine::Texture2D>("Assets/UI/Lobby/title.txt")) << "a T or nothing";
    // Unknown paths are logged and not cached.
    EXPECT_FALSE(mgr.LoadAsset("Assets/Nowhere.txt", engine::AssetType::Any));
    EXPECT_EQ(bed.CountLines("FindBundleName: 该assetPath找不到其对应的bundleName Assets/Nowhere.txt"), 1u);
    EXPECT_FALSE(bed.Cache().FindAsset("Assets/Nowhere.txt"));
    EXPECT_TRUE(mgr.IsAssetExistInVersion("ASSETS/M1/M.TXT"));
    EXPECT_FALSE(mgr.IsAssetExistInVersion("Assets/Nowhere.txt"));
}

TEST(DeviceAssetLoader, AsynchronousLoadsOfOnePathShareOneEngineLoad) {
    AssetTestBed bed("loader-async");
    AssetsManager::Init();
    auto& mgr = *AssetsManager::Me;
    std::vector<std::shared_ptr<engine::Object>> got;
    auto cb = [&](const std::shared_ptr<engine::Object>& o) { got.push_back(o); };
    // Despite its name this call reports through the callback, in a later frame unless the result
    // is cached. With no frame between the two calls, the second finds the first's request pending
    // and joins it.
    mgr.LoadAssetSync("Assets/M1/m.txt", cb);
    mgr.LoadAssetSync("Assets/M1/m.txt", cb);
    BundleCache* machine = bed.Cache().FindBundle("machine_1");
    ASSERT_TRUE(machine);
    ASSERT_EQ(machine->assetRequestDict.size(), 1u);
    EXPECT_EQ(machine->assetRequestDict.begin()->second.finishCallback.size(), 2u);
    EXPECT_TRUE(got.empty()) << "nothing before the engine finishes";
    ASSERT_TRUE(bed.FramesUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(TextOf(got[0]), "m1");
    EXPECT_EQ(got[0], got[1]);
    // A finished request must leave the dictionary, or a later call could attach its callback to a
    // load that will not complete again.
    EXPECT_TRUE(machine->assetRequestDict.empty());
    // Cached now: called back inside the call.
    mgr.LoadAssetSync("Assets/M1/m.txt", cb);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], got[0]);
    // Synchronous and asynchronous loads share one asset cache, so both hand out the same object.
    EXPECT_EQ(mgr.LoadAsset("Assets/M1/m.txt", engine::AssetType::Any), got[0]);
    // An unknown path never calls back.
    mgr.LoadAssetSync("Assets/Nowhere.txt", cb);
    // Gives a wrongly queued callback a few frames in which to show itself before the count is
    // checked.
    bed.Frames(5);
    EXPECT_EQ(got.size(), 3u);
}

TEST(DeviceAssetLoader, AsynchronousLoadFromAMissingBundleFinishesWithNothing) {
    AssetTestBed bed("loader-async-missing");
    // Init still succeeds: creating the loader needs the indexes, manifests and file lists, not
    // the bundles they name.
    fs::remove(bed.CachePath("news_1"));
    AssetsManager::Init();
    int calls = 0;
    // Starts non-null so that the null check below proves the callback delivered null, rather than
    // that nothing was assigned.
    std::shared_ptr<engine::Object> got = std::make_shared<engine::TextAsset>("x", "x");
    AssetsManager::Me->LoadAssetSync("Assets/News/n.txt", [&](const std::shared_ptr<engine::Object>& o) {
        ++calls;
        got = o;
    });
    // A first failure is delivered in a later frame, just as a success is, not inside the call.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(bed.FramesUntil([&] { return calls == 1; }));
    EXPECT_EQ(got, nullptr);
    // The bundle has a cache entry even though its file never loaded, and the finished request is
    // gone from it.
    EXPECT_TRUE(bed.Cache().FindBundle("news_1")->assetRequestDict.empty());
}

TEST(DeviceAssetLoader, CompletionsAfterClearTouchNothing) {
    AssetTestBed bed("loader-async-clear");
    AssetsManager::Init();
    int calls = 0;
    AssetsManager::Me->LoadAssetSync("Assets/M1/m.txt", [&](const std::shared_ptr<engine::Object>&) { ++calls; });
    AssetsManager::Init();  // clears the old loader
    // Enough frames for the old load to complete while the new loader is current; its callback
    // must be dropped, not called with null.
    bed.Frames(30);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(bed.Cache().AssetCount(), 0u) << "the new cache saw nothing of the old load";
    // The message is evaluated only when the expectation fails, so front() is not reached on an
    // empty vector.
    EXPECT_TRUE(bed.errors.empty()) << bed.errors.front();
}

TEST(DeviceAssetLoader, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
    AssetTestBed bed("loader-async-throw");
    AssetsManager::Init();
    int calls = 0;
    // Registered ahead of the counting callback, so an exception escaping from here could keep the
    // second one from running.
    AssetsManager::Me->LoadAssetSync("Assets/M1/m.txt", [&](const std::shared_ptr<engine::Object>&) {
        throw std::runtime_error("callback failed");
    });
    AssetsManager::Me->LoadAssetSync("Assets/M1/m.txt", [&](const std::shared_ptr<engine::Object>&) { ++calls; });
    ASSERT_TRUE(bed.FramesUntil([&] { return calls == 1; }));
    EXPECT_EQ(bed.CountLines("callback failed"), 1u);
}

TEST(DeviceAssetLoader, ACorruptBundleIsDeletedAndThenReportedUnavailable) {
    AssetTestBed bed("loader-corrupt");
    engine::testing::WriteBytes(bed.CachePath("fonts"), "CVAB this is no bundle at all, just bytes");
    AssetsManager::Init();
    auto& mgr = *AssetsManager::Me;
    EXPECT_TRUE(mgr.IsAssetsAvailable({"Assets/Fonts/f.bytes"}, {})) << "the file is there until a load rejects it";
    // m.txt lies in machine_1, three steps away from fonts; damage at the far end of the chain
    // still fails the load.
    EXPECT_FALSE(mgr.LoadAsset("Assets/M1/m.txt", engine::AssetType::Any)) << "a needed bundle did not load";
    EXPECT_FALSE(fs::exists(bed.CachePath("fonts")));
    // Only the damaged file goes; the sound bundle that needed it stays and need not be downloaded
    // again.
    EXPECT_TRUE(fs::exists(bed.CachePath("machine_1")));
    EXPECT_FALSE(mgr.IsAssetsAvailable({"Assets/Fonts/f.bytes"}, {}));
    EXPECT_FALSE(mgr.IsAssetsAvailable({"Assets/M1/m.txt"}, {}));
    // Extra files count as well as bundles: news_1 has no dependencies and intro.json was built by
    // the fixture, while outro.json was not, so the next check fails on that name alone.
    EXPECT_TRUE(mgr.IsAssetsAvailable({"Assets/News/n.txt"}, {"intro.json"}));
    EXPECT_FALSE(mgr.IsAssetsAvailable({"Assets/News/n.txt"}, {"outro.json"}));
    EXPECT_FALSE(mgr.IsFileExist("fonts"));
}

// A runtime-form bundle whose header and index are sound but whose chunk fails its
// check was kept for ever; it now goes like a bundle that does not open.
TEST(DeviceAssetLoader, AChunkFailingItsCheckDeletesTheBundleForANewDownload) {
    // Covers the synchronous and the asynchronous path, with a fresh bed for each because the
    // first pass deletes the bundle.
    for (bool async : {false, true}) {
        AssetTestBed bed(async ? "loader-chunk-async" : "loader-chunk");
        const std::string path = bed.CachePath("machine_1");
        std::string text;
        ASSERT_EQ(engine::RecompressAssetBundle(path, path, 0, &text), "Success") << text;
        std::string bytes = engine::testing::ReadBytes(path);
        // Flips one bit of the final byte, leaving the file's size, header and index as they were,
        // so that only the chunk's check can notice.
        bytes.back() = static_cast<char>(bytes.back() ^ 0x20);  // a literal of the last chunk
        engine::testing::WriteBytes(path, bytes);
        AssetsManager::Init();
        auto& mgr = *AssetsManager::Me;
        if (async) {
            bool done = false;
            std::shared_ptr<engine::Object> got;
            // Null is the expected result here, so a separate flag has to signal completion.
            mgr.LoadAssetSync("Assets/M1/m.txt", [&](const std::shared_ptr<engine::Object>& o) { got = o, done = true; });
            ASSERT_TRUE(bed.FramesUntil([&] { return done; }));
            EXPECT_FALSE(got);
        } else {
            EXPECT_FALSE(mgr.LoadAsset("Assets/M1/m.txt", engine::AssetType::Any));
        }
        EXPECT_FALSE(std::filesystem::exists(path)) << async;
        // Asks for n.txt, which no load touched: availability follows the bundle file, not the
        // asset that exposed the damage.
        EXPECT_FALSE(mgr.IsAssetsAvailable({"Assets/M1/n.txt"}, {})) << async;
    }
}

// Opening files fails with EMFILE while this lives: a read failure that passes.
class NoFreeFileDescriptors {
public:
    NoFreeFileDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // dup returns the lowest free descriptor. If 0 to 6 are open it gives 7, and a limit of 7
        // allows only 0 to 6, which are all taken, so the next open fails. Files already open keep
        // working.
        int lowest = ::dup(0);
        ::close(lowest);
        // Copies the hard limit unchanged and lowers only the soft one, which the destructor can
        // raise again without privileges.
        rlimit low = saved_;
        low.rlim_cur = static_cast<rlim_t>(lowest);
        ::setrlimit(RLIMIT_NOFILE, &low);
    }
    ~NoFreeFileDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

TEST(DeviceAssetLoader, AFailedReadKeepsTheFileAndALaterLoadSucceeds) {
    AssetTestBed bed("loader-transient");
    AssetsManager::Init();
    auto& mgr = *AssetsManager::Me;
    {
        // Scoped so that the limit is lifted before the checks below, which need to open files
        // again.
        NoFreeFileDescriptors limit;
        EXPECT_FALSE(mgr.LoadAsset("Assets/News/n.txt", engine::AssetType::Any));
    }
    EXPECT_TRUE(fs::exists(bed.CachePath("news_1"))) << "a good download is not thrown away";
    // No frame and no cache clearing lies between the two loads, so the failed one must not leave
    // an absence that blocks this one.
    EXPECT_EQ(TextOf(mgr.LoadAsset("Assets/News/n.txt", engine::AssetType::Any)), "news");
}

TEST(DeviceAssetLoader, AnAbsentResultIsDroppedOnceItsBundleArrives) {
    AssetTestBed bed("loader-arrival");
    std::string lobby = engine::testing::ReadBytes(bed.CachePath("lobby"));
    fs::remove(bed.CachePath("lobby"));
    AssetsManager::Init();
    auto& mgr = *AssetsManager::Me;
    EXPECT_FALSE(mgr.LoadAsset("Assets/M1/m.txt", engine::AssetType::Any));
    EXPECT_EQ(bed.CountLines("bundle文件在本地不存在，请确定使用相关assets时所需依赖是否都下载到本地了？ " + bed.CachePath("lobby")), 1u);
    EXPECT_FALSE(mgr.LoadAsset("Assets/M1/m.txt", engine::AssetType::Any)) << "still missing: the cached absent answers";
    // machine_1 itself did open; only its dependency lobby is missing, so putting that one file
    // back is enough.
    EXPECT_TRUE(bed.Cache().FindBundle("machine_1")->bundle);
    bed.Frames(3);
    engine::testing::WriteBytes(bed.CachePath("lobby"), lobby);
    // Nothing was cleared or re-created: the cached absence has to give way once the needed
    // bundles lie in the folder.
    EXPECT_EQ(TextOf(mgr.LoadAsset("Assets/M1/m.txt", engine::AssetType::Any)), "m1");
    // The same for asynchronous loads.
    std::string news = engine::testing::ReadBytes(bed.CachePath("news_1"));
    fs::remove(bed.CachePath("news_1"));
    int calls = 0;
    std::shared_ptr<engine::Object> got;
    auto cb = [&](const std::shared_ptr<engine::Object>& o) {
        ++calls;
        got = o;
    };
    mgr.LoadAssetSync("Assets/News/n.txt", cb);
    ASSERT_TRUE(bed.FramesUntil([&] { return calls == 1; }));
    EXPECT_FALSE(got);
    mgr.LoadAssetSync("Assets/News/n.txt", cb);
    EXPECT_EQ(calls, 2) << "the cached absent answers at once";
    engine::testing::WriteBytes(bed.CachePath("news_1"), news);
    mgr.LoadAssetSync("Assets/News/n.txt", cb);
    // Calls reach 1 in a later frame, 2 inside the call from the cached absence, and 3 in a later
    // frame again, because the file's return starts a real load.
    ASSERT_TRUE(bed.FramesUntil([&] { return calls == 3; }));
    EXPECT_EQ(TextOf(got), "news");
}

TEST(DeviceAssetLoader, BundleNamesThatWouldLeaveTheCacheFolderAreRefused) {
    AssetTestBed bed("loader-names");
    // A hostile index and a file outside the cache folder that it points at.
    engine::testing::WriteBytes(bed.CachePath("../outside"), engine::testing::ReadBytes(bed.CachePath("news_1")));
    // "../outside" holds the bytes of a sound bundle, so a refusal can come only from its name,
    // not from a missing or unreadable file.
    engine::testing::WriteBytes(bed.CachePath("externalnews_asset_info.json"),
                                R"({"news_1": ["Assets/News/n.txt"], "../outside": ["Assets/Evil/e.txt"], "..": ["Assets/Evil/d.txt"]})");
    AssetsManager::Init();
    auto& mgr = *AssetsManager::Me;
    // The refused names do not fail Init; their assets are simply treated as not being in the
    // index, while news_1 from the same file stays usable.
    EXPECT_FALSE(mgr.IsAssetExistInVersion("Assets/Evil/e.txt"));
    EXPECT_FALSE(mgr.LoadAsset("Assets/Evil/e.txt", engine::AssetType::Any));
    EXPECT_GE(bed.CountLines("refusing bundle name \"../outside\""), 1u);
    EXPECT_FALSE(mgr.IsFileExist("../outside"));
    EXPECT_FALSE(mgr.IsFileExist("/etc/passwd"));
    EXPECT_FALSE(mgr.IsAssetsAvailable({"Assets/News/n.txt"}, {"../outside"}));
    // Queries answer false for such a name, but a download request throws.
    EXPECT_THROW(mgr.DownloadAssetsAllDependencies({"Assets/News/n.txt"}, {"../outside"}, nullptr, nullptr),
                 std::invalid_argument);
    // Refusing the name must not touch the file it points at, either by loading or by deleting it.
    EXPECT_TRUE(fs::exists(bed.CachePath("../outside")));
}

TEST(DeviceAssetLoader, LaterIndexEntriesWin) {
    AssetTestBed bed("loader-index-order");
    // The news index lists a lobby path again, under news_1.
    engine::testing::WriteBytes(bed.CachePath("externalnews_asset_info.json"),
                                R"({"news_1": ["Assets/News/n.txt", "Assets/UI/Lobby/TITLE.TXT"]})");
    AssetsManager::Init();
    // Keys are lower-cased, so TITLE.TXT and title.txt are one entry, and the news index is read
    // last and replaces lobby. news_1 has no dependencies, so it stands alone in the answer.
    EXPECT_EQ(AssetsManager::Me->GetAssetsAllDependencies({"Assets/UI/Lobby/title.txt"}),
              (std::vector<std::string>{"news_1"}));
}

TEST(DeviceAssetLoader, BadContentIndexesFailTheCreation) {
    struct Case {
        const char* name;
        std::function<void(AssetTestBed&)> spoil;
    };
    // One spoiled file per case. The million open brackets check that deep nesting ends in an
    // exception instead of exhausting the stack.
    const Case cases[] = {
        {"missing index", [](AssetTestBed& b) { fs::remove(b.CachePath("machine_asset_info.json")); }},
        {"index not an object", [](AssetTestBed& b) { engine::testing::WriteBytes(b.CachePath("other_asset_info.json"), "[1]"); }},
        {"index entry not an array",
         [](AssetTestBed& b) { engine::testing::WriteBytes(b.CachePath("other_asset_info.json"), R"({"lobby": "x"})"); }},
        {"index nested a million deep",
         [](AssetTestBed& b) { engine::testing::WriteBytes(b.CachePath("other_asset_info.json"), std::string(1000000, '[')); }},
        {"manifest nested a million deep",
         [](AssetTestBed& b) { engine::testing::WriteBytes(b.CachePath("other_bundle_info"), std::string(1000000, '[')); }},
        {"missing manifest", [](AssetTestBed& b) { fs::remove(b.CachePath("externalnews_bundle_info")); }},
        {"damaged manifest", [](AssetTestBed& b) { engine::testing::WriteBytes(b.CachePath("other_bundle_info"), "junk"); }},
        {"missing file list", [](AssetTestBed& b) { fs::remove(b.CachePath("innergame_file_list.json")); }},
    };
    for (const Case& c : cases) {
        // The pointer difference is the case's position, 0 for the first, which gives each case
        // its own folder name.
        AssetTestBed bed(std::string("loader-bad-") + std::to_string(&c - cases));
        // A good Init first shows that the spoiled file alone causes the failure, and leaves a
        // manager in place that the failing Init must remove.
        AssetsManager::Init();
        ASSERT_TRUE(AssetsManager::Me);
        c.spoil(bed);
        EXPECT_ANY_THROW(AssetsManager::Init()) << c.name;
        EXPECT_FALSE(AssetsManager::Me) << c.name;
    }
}

TEST(DeviceAssetLoader, ABundleNoManifestListsFailsTheOperationsThatNeedItsDependencies) {
    AssetTestBed bed("loader-unlisted");
    engine::testing::WriteBytes(bed.CachePath("externalnews_asset_info.json"),
                                R"({"news_1": ["Assets/News/n.txt"], "stray": ["Assets/Stray/s.txt"]})");
    // The index names "stray" but no manifest does; creation does not compare the two, so the gap
    // appears only when dependencies are asked for.
    AssetsManager::Init();
    auto& mgr = *AssetsManager::Me;
    EXPECT_TRUE(mgr.IsAssetExistInVersion("Assets/Stray/s.txt"));
    EXPECT_THROW(mgr.LoadAsset("Assets/Stray/s.txt", engine::AssetType::Any), std::runtime_error);
    // The exception leaves the call itself rather than a later frame, so the null callback is
    // never needed.
    EXPECT_THROW(mgr.LoadAssetSync("Assets/Stray/s.txt", nullptr), std::runtime_error);
    EXPECT_THROW(mgr.IsAssetsAvailable({"Assets/Stray/s.txt"}, {}), std::runtime_error);
    EXPECT_THROW(mgr.GetAssetsAllDependencies({"Assets/Stray/s.txt"}), std::runtime_error);
}

TEST(DeviceAssetLoader, TexturesSpritesShadersAndMaterialsComeAsLiveObjects) {
    AssetTestBed bed("loader-live");
    EXPECT_FALSE(ShaderUtil::LoadShader("Assets/Shaders/Glow.shader")) << "no manager yet";
    AssetsManager::Init();
    auto& mgr = *AssetsManager::Me;
    auto tex = mgr.LoadAsset<engine::Texture2D>("Assets/UI/Lobby/logo.png");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->GetPixels32(), testing::LogoPixels());
    EXPECT_EQ(tex->name, "logo");
    auto sprite = mgr.LoadAsset<engine::Sprite>("Assets/UI/Lobby/logo.sprite");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->textureShared(), tex) << "the sprite draws from the loaded texture";
    EXPECT_EQ(sprite->pixelsPerUnit(), 50.0f);
    auto shader = ShaderUtil::LoadShader("Assets/Shaders/Glow.shader");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->name, "Custom/UI/Glow");
    EXPECT_EQ(shader->renderQueue, 3000);
    // Loading registers the shader under its own name, which is how panel.mat refers to it, rather
    // than by asset path.
    EXPECT_EQ(engine::Shader::Find("Custom/UI/Glow"), shader);
    EXPECT_FALSE(ShaderUtil::LoadShader("Assets/UI/Lobby/title.txt")) << "no shader at that path";
    auto mat = mgr.LoadAsset<engine::Material>("Assets/UI/Lobby/panel.mat");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->shader(), shader);
    EXPECT_EQ(mat->GetFloat("_Power"), 2.5f);
    // The material shares the texture object loaded earlier instead of building a second one from
    // the same image.
    EXPECT_EQ(mat->mainTexture(), tex);
    EXPECT_TRUE(mat->IsKeywordEnabled("GLOW_ON"));
    // A description naming a texture that does not load gives nothing, with an error line.
    EXPECT_FALSE(mgr.LoadAsset("Assets/UI/Lobby/bad.sprite", engine::AssetType::Sprite));
    EXPECT_EQ(bed.CountLines("Could not build asset Assets/UI/Lobby/bad.sprite"), 1u);
    // Once the asset cache forgot it, the bundle still hands out the same object.
    mgr.ClearAssetCache();
    // Only the asset cache was cleared. The object is kept with its bundle, so even a new
    // spelling, which has no asset entry of its own, leads back to it.
    EXPECT_EQ(mgr.LoadAsset<engine::Texture2D>("ASSETS/UI/LOBBY/LOGO.PNG"), tex);
}

}  // namespace
}  // namespace Corvina

/*
 * Tests the manager from C++ and from Lua, over both the device loader and the development loader.
 * The test beds supply a content cache, a project folder and a way to run frames, which
 * asynchronous loads and downloads need in order to finish. The manager instance is static, so a
 * test sets up its content and mode first and calls Init afterwards. The download test publishes
 * part of the content remotely and follows it into the cache.
 */
#include "host/content/AssetsManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/content/DeviceAssetDownloadHelper_test.h"
#include "host/content/DeviceAssetLoader_test.h"
#include "host/content/EditorAssetLoader.h"
#include "host/content/FileDownloadHandler.h"
#include "host/content/RegisterLua.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleFile.h"
#include "platform/assets/TextAsset.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/render/RegisterLua.h"
#include "platform/render/Sprite.h"

namespace Corvina {
namespace {

using testing::AssetTestBed;
namespace fs = std::filesystem;

// Null and non-text objects both give "(none)", so a failed load shows up as a readable mismatch
// instead of a crash.
std::string TextOf(const std::shared_ptr<engine::Object>& o) {
    auto t = std::dynamic_pointer_cast<engine::TextAsset>(o);
    return t ? std::string(t->text()) : "(none)";
}

TEST(AssetsManager, InitPicksTheLoaderAndReplacesTheInstance) {
    AssetTestBed bed("mgr-init");
    EXPECT_FALSE(AssetsManager::Me);
    AssetsManager::Init();
    // Holding the old instance keeps it alive past the second Init, so the destroyed asset below
    // shows that the loader was cleared explicitly.
    auto first = AssetsManager::Me;
    ASSERT_TRUE(dynamic_cast<DeviceAssetLoader*>(&first->loader()));
    auto m = first->LoadAsset<engine::TextAsset>("Assets/M1/m.txt");
    AssetsManager::Init();
    EXPECT_NE(AssetsManager::Me, first);
    // The destruction is checked after a frame has run, not directly after Init.
    bed.Frames(1);
    EXPECT_TRUE(m->IsDestroyed()) << "the old loader was cleared";
    // Changing the setting does not touch the existing instance; the Init that follows picks the
    // other loader.
    AppSetting::SetSimulatePhoneMode(false);
    AssetsManager::Init();
    EXPECT_TRUE(dynamic_cast<EditorAssetLoader*>(&AssetsManager::Me->loader()));
}

TEST(AssetsManager, DownloadingWhatIsAlreadyThereCompletesAtOnce) {
    AssetTestBed bed("mgr-present");
    AssetsManager::Init();
    auto& mgr = *AssetsManager::Me;
    int finished = 0;
    // The asset's bundles and intro.json are all in the cache, so the list of missing files ends
    // up empty and no download group is requested from the loader.
    auto group = mgr.DownloadAssetsAllDependencies({"Assets/M1/m.txt"}, {"intro.json"}, [&] { ++finished; }, nullptr);
    EXPECT_EQ(finished, 1) << "before it returns";
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->HasFinished());
    EXPECT_TRUE(group->HasCompleted());
    EXPECT_EQ(group->TotalSize(), 0);
    // An unknown path gives null, unlike the empty completed group above, so callers can tell
    // "nothing to do" from "can't be done".
    EXPECT_FALSE(mgr.DownloadAssetsAllDependencies({"Assets/Nowhere.txt"}, {}, [&] { ++finished; }, nullptr));
    EXPECT_EQ(finished, 1) << "an unknown path downloads nothing and calls nothing";
    EXPECT_FALSE(mgr.loader().IsFileExist("outro.json"));
    // Without assets, the extra name is the only one left. It is not cached, so it goes on to
    // DownloadFiles, which throws for it.
    EXPECT_THROW(mgr.DownloadAssetsAllDependencies({}, {"outro.json"}, nullptr, nullptr), std::invalid_argument)
        << "a name the file lists don't know";
}

// The content of the fixture with machine_1, lobby and common only on the CDN.
class DownloadContent {
public:
    explicit DownloadContent(testing::DownloadTestBed& bed) : scratch_("mgr-dl-build") {
        std::string src = scratch_ / "src", out = scratch_ / "out";
        testing::WriteFixtureSources(src);
        testing::BuildFixture(testing::kContentDescription, src, out);
        std::vector<std::string> lists[3];
        // The rows have different lengths and the unused slots are null, which the loop below
        // skips.
        const char* groups[3][3] = {{"lobby", "common", "fonts"}, {"machine_1"}, {"news_1"}};
        for (int g = 0; g < 3; ++g)
            for (const char* b : groups[g])
                if (b) lists[g].push_back(bed.Publish(b, engine::testing::ReadBytes(out + "/" + b)));
        lists[0].push_back(bed.Publish("intro.json", engine::testing::ReadBytes(out + "/intro.json")));
        // The lists are passed with the machine_1 list first and the one holding lobby, common,
        // fonts and intro.json second, which is not their index order.
        bed.WriteFileLists(lists[1], lists[0], lists[2]);
        // The indexes and bundle infos have to be local for the loader to start. Of the content
        // itself only fonts and news_1 are copied, so machine_1, lobby, common and intro.json
        // remain to be downloaded.
        for (const char* f : {"other_asset_info.json", "machine_asset_info.json", "externalnews_asset_info.json",
                              "other_bundle_info", "machine_bundle_info", "externalnews_bundle_info", "fonts", "news_1"})
            fs::copy_file(out + "/" + f, bed.CachePath(f), fs::copy_options::overwrite_existing);
    }

private:
    engine::testing::BundleScratch scratch_;
};

TEST(AssetsManager, AMissingBundleIsFetchedOnlyWhenItsDependenciesAreDownloaded) {
    testing::DownloadTestBed bed("mgr-download");
    // The content has to be in place before Init, because the loader needs its indexes and file
    // lists when it is created.
    DownloadContent content(bed);
    AssetLoadHistory::ResetForTests();
    AssetsManager::Init();
    auto& mgr = *AssetsManager::Me;
    EXPECT_FALSE(mgr.IsAssetsAvailable({"Assets/M1/m.txt"}, {}));
    // This failed load matters for the end of the test: the same path must succeed once the
    // bundles have arrived, so the failure must not be remembered.
    EXPECT_FALSE(mgr.LoadAsset("Assets/M1/m.txt", engine::AssetType::Any));
    // The frames give a wrongly started download time to show up as a request.
    bed.Frames(10);
    EXPECT_TRUE(bed.Requests("zzz_assetbundle").empty()) << "a load starts no download by itself";

    int finished = 0;
    std::vector<std::string> ready;
    auto group = mgr.DownloadAssetsAllDependencies({"Assets/M1/m.txt"}, {"intro.json"}, [&] { ++finished; },
                                                   [&](const std::string& a, const std::string&) { ready.push_back(a); });
    ASSERT_TRUE(group);
    EXPECT_FALSE(group->HasFinished());
    ASSERT_TRUE(bed.RunUntil([&] { return group->HasCompleted(); }));
    // Some more frames run after completion, so a finish callback that fired twice would be
    // counted.
    bed.Frames(3);
    EXPECT_EQ(finished, 1);
    // Four files are fetched but three are reported ready: intro.json is no bundle and gets no
    // ready call.
    EXPECT_EQ(ready.size(), 3u) << "machine_1, lobby and common";
    auto fetched = bed.Requests("zzz_assetbundle");
    EXPECT_EQ(fetched.size(), 4u) << "fonts was there already";
    for (const auto& r : fetched) EXPECT_EQ(r.path.find("/fonts_"), std::string::npos);
    EXPECT_TRUE(mgr.IsAssetsAvailable({"Assets/M1/m.txt"}, {"intro.json"}));
    EXPECT_EQ(TextOf(mgr.LoadAsset("Assets/M1/m.txt", engine::AssetType::Any)), "m1") << "the absent answer is gone";
    // Opens the cached file directly, without the loader, to check the form in which the download
    // left it on disk.
    auto lobby = engine::bundle::BundleFile::Open(bed.CachePath("lobby"), nullptr);
    ASSERT_TRUE(lobby);
    EXPECT_EQ(lobby->form(), engine::bundle::Form::Runtime);
    // The instance is static and would otherwise outlive the test bed whose cache folder it uses.
    AssetsManager::Me.reset();
}

class AssetsManagerLua : public ::testing::Test {
protected:
    // The registry is shared by the whole process, so the classes are registered once for the
    // suite, before a test creates its environment.
    static void SetUpTestSuite() {
        lua::RegisterEngineLua(lua::Registry::Get());
        engine::RegisterRenderLua(lua::Registry::Get());
        RegisterHostContentLua(lua::Registry::Get());
    }
};

TEST_F(AssetsManagerLua, TheLuaGameLoadsAndAsksByProjectPath) {
    AssetTestBed bed("mgr-lua");
    auto env = lua::Env::Create();
    // The order inside the script matters: title.txt is loaded as text first, so the later request
    // for it as a sprite finds it cached. The news download finishes during the call because
    // news_1 is already there, while the asynchronous load of n.txt is still pending when the
    // script ends.
    env->DoChunk(R"(
        Corvina.AssetsManager.Init()
        local mgr = Corvina.AssetsManager.Me
        result = {}
        result.text = mgr:LoadAsset("Assets/UI/Lobby/title.txt", Engine.TextAsset).text
        result.any = mgr:LoadAsset("Assets/M1/m.txt").text
        local sprite = mgr:LoadAsset("Assets/UI/Lobby/logo.sprite", Engine.Sprite)
        result.spriteW = sprite.rect.width
        result.hit = mgr:LoadAsset("Assets/UI/Lobby/title.txt", Engine.Sprite).text
        result.deps = #mgr:GetAssetsAllDependencies({"Assets/M1/m.txt"})
        result.unknown = mgr:GetAssetsAllDependencies({"Assets/Nowhere.txt"})
        result.available = mgr:IsAssetsAvailable({"Assets/M1/m.txt"})
        result.inVersion = mgr:IsAssetExistInVersion("Assets/News/n.txt")
        result.file = mgr:IsFileExist("intro.json")
        mgr:LoadAssetSync("Assets/News/n.txt", function(a) result.async = a.text end)
        local g = mgr:DownloadAssetsAllDependencies({"Assets/News/n.txt"}, nil, function() result.finished = true end)
        result.completed = g:HasCompleted()
        mgr:SetLongTermAliveBundleList({"news_1"})
    )", "test", lua::Table());
    lua::Table r = env->Globals().Get<lua::Table>("result");
    EXPECT_EQ(r.Get<std::string>("text"), "Welcome");
    EXPECT_EQ(r.Get<std::string>("any"), "m1");
    EXPECT_EQ(r.Get<double>("spriteW"), 2.0);
    EXPECT_EQ(r.Get<std::string>("hit"), "Welcome") << "a hit answers whatever type is asked";
    // The four are machine_1, lobby, common and fonts.
    EXPECT_EQ(r.Get<int>("deps"), 4);
    // An unknown path arrives as nil, so the field is never set and reads back as absent.
    EXPECT_FALSE(r.Get<std::optional<lua::Table>>("unknown"));
    EXPECT_TRUE(r.Get<bool>("available"));
    EXPECT_TRUE(r.Get<bool>("inVersion"));
    EXPECT_TRUE(r.Get<bool>("file"));
    EXPECT_TRUE(r.Get<bool>("finished"));
    EXPECT_TRUE(r.Get<bool>("completed"));
    ASSERT_TRUE(bed.FramesUntil([&] { return !r.Get<std::string>("async").empty(); }));
    EXPECT_EQ(r.Get<std::string>("async"), "news");
    EXPECT_TRUE(bed.Cache().IsLongTermAlive("news_1"));
    // Camera is an exposed class but no asset type, so the binding throws and the error comes out
    // of DoChunk.
    EXPECT_THROW(env->DoChunk("Corvina.AssetsManager.Me:LoadAsset('Assets/M1/m.txt', Engine.Camera)", "bad", lua::Table()),
                 std::exception);
    // The manager goes before the environment, so callbacks its loader may still hold are released
    // while the Lua state exists.
    AssetsManager::Me.reset();
    env->Dispose();
}

TEST_F(AssetsManagerLua, ACallbackIntoAnEnvironmentThatWasReplacedDoesNothing) {
    AssetTestBed bed("mgr-lua-stale");
    AssetsManager::Init();
    auto env = lua::Env::Create();
    env->DoChunk(R"(
        Corvina.AssetsManager.Me:LoadAssetSync("Assets/M1/m.txt", function(a) error("must not run") end)
    )", "test", lua::Table());
    // The environment goes away while the load is still pending, so the callback's own validity
    // check is what keeps the function from running.
    env->Abandon();
    bool native = false;
    // The second request for the same asset is the signal that loading has finished. Without it, a
    // Lua callback that merely had not run yet would pass the test.
    AssetsManager::Me->LoadAssetSync("Assets/M1/m.txt", [&](const std::shared_ptr<engine::Object>&) { native = true; });
    ASSERT_TRUE(bed.FramesUntil([&] { return native; }));
    EXPECT_EQ(bed.CountLines("must not run"), 0u);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(bed.errors.empty()) << bed.errors.front();
}

TEST(EditorAssetLoader, LoadsArtStraightFromTheProjectFolders) {
    AssetTestBed bed("editor", nullptr);
    fs::create_directories(bed.ProjectPath("Assets/UI"));
    engine::testing::WriteBytes(bed.ProjectPath("Assets/UI/hello.txt"), "hello");
    fs::copy_file(bed.src() + "/logo.png", bed.ProjectPath("Assets/UI/logo.png"));
    engine::testing::WriteBytes(bed.ProjectPath("Assets/UI/logo.sprite"), R"({"texture": "Assets/UI/logo.png", "border": [1, 0, 0, 1]})");
    engine::testing::WriteBytes(bed.ProjectPath("Assets/UI/broken.sprite"), R"({"texture": 5})");
    // This file exists within the project folder but outside Assets, so refusing it below is down
    // to its location and not to a missing file.
    engine::testing::WriteBytes(bed.ProjectPath("outside.txt"), "outside the project");
    AppSetting::SetSimulatePhoneMode(false);
    AssetsManager::Init();
    auto& mgr = *AssetsManager::Me;

    EXPECT_TRUE(mgr.IsAssetExistInVersion("Assets/UI/hello.txt"));
    // A path with ".." is accepted as long as it still leads to a file under Assets.
    EXPECT_TRUE(mgr.IsAssetExistInVersion("Assets/UI/../UI/hello.txt"));
    EXPECT_FALSE(mgr.IsAssetExistInVersion("Assets/UI")) << "a folder is no asset";
    EXPECT_FALSE(mgr.IsAssetExistInVersion("Assets/UI/missing.txt"));
    EXPECT_FALSE(mgr.IsAssetExistInVersion("../project/outside.txt"));

    auto hello = mgr.LoadAsset<engine::TextAsset>("Assets/UI/hello.txt");
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->text(), "hello");
    // The same object comes back, not an equal copy, which shows that the first load was cached.
    EXPECT_EQ(mgr.LoadAsset("Assets/UI/hello.txt", engine::AssetType::Any), hello);
    // The development loader respects the type even for a cached asset, whereas the device loader
    // answers a hit whatever type is asked.
    EXPECT_FALSE(mgr.LoadAsset("Assets/UI/hello.txt", engine::AssetType::Texture));
    auto sprite = mgr.LoadAsset<engine::Sprite>("Assets/UI/logo.sprite");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture()->GetPixels32(), testing::LogoPixels());
    EXPECT_EQ(sprite->border(), engine::Vector4(1, 0, 0, 1));
    // The texture must be a path, so the number 5 makes the build fail. The failure is logged
    // exactly once.
    EXPECT_FALSE(mgr.LoadAsset("Assets/UI/broken.sprite", engine::AssetType::Any));
    EXPECT_EQ(bed.CountLines("Could not build asset Assets/UI/broken.sprite"), 1u);
    EXPECT_FALSE(mgr.LoadAsset("../outside.txt", engine::AssetType::Any));
    std::shared_ptr<engine::Object> got;
    mgr.LoadAssetSync("Assets/UI/hello.txt", [&](const std::shared_ptr<engine::Object>& o) { got = o; });
    // No frame has run since the request: for a cached asset the callback comes before
    // LoadAssetSync returns.
    EXPECT_EQ(got, hello);

    // Questions and downloads that concern bundles throw in the development mode instead of giving
    // a made-up answer. The dependency download throws already when it asks for the dependencies.
    EXPECT_THROW(mgr.IsAssetsAvailable({"Assets/UI/hello.txt"}, {}), NotImplementedError);
    EXPECT_THROW(mgr.GetAssetsAllDependencies({"Assets/UI/hello.txt"}), NotImplementedError);
    EXPECT_THROW(mgr.IsFileExist("intro.json"), NotImplementedError);
    EXPECT_THROW(mgr.DownloadFiles({"lobby"}, nullptr, nullptr), NotImplementedError);
    EXPECT_THROW(mgr.DownloadAssetsAllDependencies({"Assets/UI/hello.txt"}, {}, nullptr, nullptr), NotImplementedError);
    // The cache controls, in contrast, are accepted in this mode, so shared code can call them
    // without checking which loader is active. Afterwards the load still returns the very same
    // object.
    mgr.SetLongTermAliveBundleList({"x"});
    mgr.ClearAssetCache();
    mgr.ClearBundleCache();
    mgr.ClearAllCallbacks();
    EXPECT_EQ(mgr.LoadAsset("Assets/UI/hello.txt", engine::AssetType::Any), hello);
}

}  // namespace
}  // namespace Corvina

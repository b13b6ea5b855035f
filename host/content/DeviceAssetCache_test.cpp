/*
 * Checks how long cached assets and bundles live and what each way of clearing leaves behind,
 * mostly by running the test bed's frames and comparing frame numbers. The first test drives a
 * cache of its own; the others go through AssetsManager and look into the cache behind its loader.
 * Lives are exact numbers, but the routine needs a few frames for a pass, so checks that something
 * has expired come some frames after its end.
 */
#include "host/content/DeviceAssetCache.h"

#include <gtest/gtest.h>

#include "host/content/DeviceAssetLoader_test.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/TextAsset.h"

namespace Corvina {
namespace {

using testing::AssetTestBed;

// Gives the full life only in the frame of the renewal; each frame run since takes one off.
int32_t LifeLeft(int32_t liveFrame) { return liveFrame - DeviceAssetCache::Frame(); }

TEST(DeviceAssetCache, AssetLifeGrowsWithHitsUpToTheCapAndRestartsAfterARefresh) {
    AssetTestBed bed("cache-asset-life", nullptr);
    DeviceAssetCache cache;
    struct Case {
        int loads;
        int32_t life;
    };
    const Case cases[] = {{1, 120}, {2, 240}, {3, 360}, {10, 1200}, {29, 3480}, {30, 3600}, {31, 3600}, {50, 3600}};
    for (const Case& c : cases) {
        std::string path = "Assets/Life/" + std::to_string(c.loads) + ".txt";
        AssetCache* entry = &cache.PutAsset(path, nullptr, false);
        // PutAsset has counted the first load, so the loop adds the rest: 29 loads give 29 × 3600
        // / 30 = 3480 frames, while 31 are capped at 30 and give 3600.
        for (int i = 1; i < c.loads; ++i) entry->UpdateLife();
        EXPECT_EQ(LifeLeft(entry->liveFrame), c.life) << c.loads << " loads";
    }
    // A hit renews from the frame it happens in.
    bed.Frames(100);
    AssetCache* two = cache.FindAsset("Assets/Life/2.txt");
    two->UpdateLife();
    EXPECT_EQ(LifeLeft(two->liveFrame), 360);

    // More than 180 s of real time later the routine's refresh empties the history.
    bed.Frames(1, 181.0);
    // Gives the routine time to finish its walk and reach the refresh, which takes 30 off every
    // count; as counts are capped at 30, none is left.
    bed.Frames(40);
    EXPECT_EQ(AssetLoadHistory::LoadCount("Assets/Life/50.txt"), 0);
    // The path's entry is still cached, its 3600 frames not being over, so this replaces it and
    // the life falls to a first load's 120.
    AssetCache& again = cache.PutAsset("Assets/Life/50.txt", nullptr, false);
    EXPECT_EQ(LifeLeft(again.liveFrame), 120);
}

TEST(DeviceAssetCache, BundleLifeByKind) {
    AssetTestBed bed("cache-bundle-life");
    AssetsManager::Init();
    struct Case {
        std::vector<std::string> longTerm;
        const char* bundle;
        int32_t life;
    };
    // machine_1 is requested; lobby, common and fonts are its dependencies.
    const Case cases[] = {{{}, "machine_1", 60},           {{}, "lobby", 70},          {{}, "fonts", 70},
                          {{"machine_1"}, "machine_1", 216000}, {{"fonts"}, "fonts", 216000}, {{"fonts"}, "common", 70}};
    for (const Case& c : cases) {
        AssetsManager::Me->SetLongTermAliveBundleList(c.longTerm);
        bed.Frames(1);
        ASSERT_TRUE(AssetsManager::Me->LoadAsset("Assets/M1/m.txt", engine::AssetType::Any));
        BundleCache* entry = bed.Cache().FindBundle(c.bundle);
        ASSERT_TRUE(entry && entry->bundle) << c.bundle;
        EXPECT_EQ(LifeLeft(entry->liveFrame), c.life) << c.bundle;
        // Makes the next case's load of the same path go to the bundles again instead of ending at
        // the cached asset. The bundles stay cached, so their lives are renewed, not begun.
        AssetsManager::Me->ClearAssetCache();
    }
    // An asynchronous load leaves its bundle 70 frames, long-term or not.
    AssetsManager::Me->SetLongTermAliveBundleList({"news_1"});
    bool done = false;
    AssetsManager::Me->LoadAssetSync("Assets/News/n.txt", [&](const std::shared_ptr<engine::Object>&) { done = true; });
    EXPECT_EQ(LifeLeft(bed.Cache().FindBundle("news_1")->liveFrame), 216000);
    ASSERT_TRUE(bed.FramesUntil([&] { return done; }));
    // The end of the load sets the life anew and so cuts the 216000 frames down to 70.
    EXPECT_EQ(LifeLeft(bed.Cache().FindBundle("news_1")->liveFrame), 70);
}

TEST(DeviceAssetCache, UnloadPassReleasesExactlyWhatRanOut) {
    AssetTestBed bed("cache-pass");
    AssetsManager::Init();
    auto& mgr = *AssetsManager::Me;
    mgr.SetLongTermAliveBundleList({"news_1"});
    int32_t start = DeviceAssetCache::Frame();
    auto m = mgr.LoadAsset<engine::TextAsset>("Assets/M1/m.txt");  // machine_1 60, lobby/common/fonts 70
    ASSERT_TRUE(m);
    ASSERT_TRUE(mgr.LoadAsset("Assets/News/n.txt", engine::AssetType::Any));  // long-term
    bed.Frames(30);
    ASSERT_TRUE(mgr.LoadAsset("Assets/Fonts/f.bytes", engine::AssetType::Any));  // fonts again: 60 from here
    // A load in flight keeps its bundle however old it is.
    bed.Cache().FindBundle("common")->assetRequestDict["Assets/UI/Common/c.txt"].assetPath = "Assets/UI/Common/c.txt";

    auto present = [&](const char* b) { return bed.Cache().FindBundle(b) != nullptr; };
    // Runs up to a frame counted from start, so the calls have to go in rising order.
    auto at = [&](int32_t frame) { bed.Frames(frame - (DeviceAssetCache::Frame() - start)); };
    at(58);
    EXPECT_TRUE(present("machine_1"));
    at(69);  // machine_1 ran out at 61
    EXPECT_FALSE(present("machine_1"));
    EXPECT_TRUE(present("lobby") && present("common") && present("fonts") && present("news_1"));
    at(86);  // lobby ran out at 71, fonts (renewed at 30) runs out at 91
    EXPECT_FALSE(present("lobby"));
    EXPECT_TRUE(present("common") && present("fonts"));
    at(100);
    EXPECT_FALSE(present("fonts"));
    EXPECT_TRUE(present("common") && present("news_1"));
    // Without this entry, common's spent life is enough for the routine's next pass to drop it.
    bed.Cache().FindBundle("common")->assetRequestDict.clear();
    at(110);
    EXPECT_FALSE(present("common"));
    EXPECT_TRUE(present("news_1"));
    EXPECT_EQ(m->text(), "m1") << "objects outlive their unloaded bundle";

    // Assets: loaded once at 0 (120 frames); fonts' asset at 30 (until 150).
    EXPECT_TRUE(bed.Cache().FindAsset("Assets/M1/m.txt"));
    at(128);
    EXPECT_FALSE(bed.Cache().FindAsset("Assets/M1/m.txt"));
    EXPECT_TRUE(bed.Cache().FindAsset("Assets/Fonts/f.bytes"));
    at(160);
    EXPECT_FALSE(bed.Cache().FindAsset("Assets/Fonts/f.bytes"));
}

TEST(DeviceAssetCache, ClearBundleCacheKeepsOnlyBundlesWithLoadsInFlight) {
    AssetTestBed bed("cache-clear-bundles");
    AssetsManager::Init();
    auto& mgr = *AssetsManager::Me;
    // Long-term lives show that clearing goes by loads in flight alone: these four bundles are
    // dropped with nearly all their 216000 frames left, while news_1 stays for its running load.
    mgr.SetLongTermAliveBundleList({"machine_1", "lobby", "common", "fonts"});
    auto m = mgr.LoadAsset<engine::TextAsset>("Assets/M1/m.txt");
    std::shared_ptr<engine::Object> news;
    mgr.LoadAssetSync("Assets/News/n.txt", [&](const std::shared_ptr<engine::Object>& o) { news = o; });
    mgr.ClearBundleCache();
    EXPECT_EQ(bed.Cache().BundleCount(), 1u);
    ASSERT_TRUE(bed.Cache().FindBundle("news_1"));
    EXPECT_EQ(m->text(), "m1");
    ASSERT_TRUE(bed.FramesUntil([&] { return news != nullptr; }));
    EXPECT_EQ(std::dynamic_pointer_cast<engine::TextAsset>(news)->text(), "news");
    // The asset cache still answers without the bundle.
    EXPECT_EQ(mgr.LoadAsset("Assets/M1/m.txt", engine::AssetType::Any), m);
}

TEST(DeviceAssetCache, ClearUnloadsBundlesWithTheirObjects) {
    AssetTestBed bed("cache-clear");
    AssetsManager::Init();
    auto m = AssetsManager::Me->LoadAsset<engine::TextAsset>("Assets/M1/m.txt");
    // Unlike expiry or ClearBundleCache, this destroys objects that are still held. The pointer m
    // keeps the C++ object in memory, so it can still be asked whether it was destroyed.
    AssetsManager::Me->loader().Clear();
    EXPECT_EQ(bed.Cache().BundleCount(), 0u);
    bed.Frames(1);
    EXPECT_TRUE(m->IsDestroyed());
}

}  // namespace
}  // namespace Corvina

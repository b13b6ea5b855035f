// The game manager's host services and the launch view, in a running launch scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/entry/GameInitialView.h"
#include "host/entry/SlotsGameManager.h"
#include "host/lua/LuaUtil.h"
#include "host/util/AppSetting.h"
#include "host/util/SecurityUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/device/UrlOpener.h"
#include "tests/support/HostHarness.h"

namespace fs = std::filesystem;
using Corvina::SlotsGameManager;

namespace {

// Takes no arguments, so it can be handed to RunUntil directly as the condition.
bool Booted() { return SlotsGameManager::Me().State() == Corvina::GameState::LuaLoading; }

TEST(EntryPartsTest, RecompressionCallbacksForNonBundlesFailuresAndSuccess) {
    HostHarness h;
    h.StartEditor(h.WriteProject({{"LuaGameEntry.lua", ""}}));
    ASSERT_TRUE(h.RunUntil(Booted, 50));
    fs::path bundle = h.dir() / "somebundle";
    // Plain text under a name without a dot: it passes the name check but cannot be opened as a
    // bundle, which leads into the failure path further down.
    std::ofstream(bundle, std::ios::binary) << "bundle bytes";

    int plainCalls = 0;
    SlotsGameManager::Me().RecompressAssetBundleAsync((h.dir() / "index.json").string(), [&] { ++plainCalls; });
    EXPECT_EQ(plainCalls, 1);  // a name with a dot is no bundle: at once

    // Both start with a value, so an empty result can only come from the callback. No frame runs
    // before the checks, which means that the callback was made inside the call itself.
    std::optional<std::string> a = "unset", b = "unset";
    SlotsGameManager::Me().RecompressAssetBundleAsyncWithMD5((h.dir() / "x.json").string(), "abc",
                                                             [&](auto x, auto y) { a = x; b = y; });
    EXPECT_FALSE(a.has_value());
    EXPECT_FALSE(b.has_value());

    // Bytes that are no bundle fail inside the engine; the digest callback still runs,
    // with the digest of the unchanged file.
    std::string before = Corvina::SecurityUtil::Md5File(bundle.string());
    bool called = false;
    SlotsGameManager::Me().RecompressAssetBundleAsyncWithMD5(bundle.string(), "e1",
                                                             [&](auto x, auto y) { called = true; a = x; b = y; });
    // Unlike the names with a dot above, this request finishes in a later frame, so the test has
    // to run the loop until the callback sets its flag.
    ASSERT_TRUE(h.RunUntil([&] { return called; }, 100, 1.0 / 60, 1));
    // The first argument is the digest the caller passed in, handed back unchecked: "e1" is no
    // real digest. The second is computed from the file.
    EXPECT_EQ(a, "e1");
    EXPECT_EQ(b, before);
    EXPECT_TRUE(h.Logged("RecompressNotSucceed0:"));
}

TEST(EntryPartsTest, ExtraLoaderInDevelopmentReadsLuaScriptFilesWhosePathHoldsTheFolder) {
    HostHarness h;
    h.StartEditor(h.WriteProject({{"LuaGameEntry.lua", ""}, {"extra/feature.lua", "return 'feature'"},
                                  {"other/thing.lua", "return 'thing'"}}));
    ASSERT_TRUE(h.RunUntil(Booted, 50));
    // The loaders are added after the boot. Neither module has been required until then, so the
    // chunk below makes Lua search for both with the new loaders in place.
    SlotsGameManager::Me().AddExtraLoader("extra", "unused");
    SlotsGameManager::Me().AddExtraLoader("", "unused");  // accepts every existing file
    Corvina::LuaUtil::LuaEnv->DoChunk("a = require('extra/feature'); b = require('other/thing')", "t", lua::Table());
    EXPECT_EQ(h.LuaGlobal("a"), "feature");
    EXPECT_EQ(h.LuaGlobal("b"), "thing");
}

TEST(EntryPartsTest, LaunchViewFallsBackToTheDefaultBackgroundAndOpensTheFeedbackMail) {
    HostHarness h;
    // Both files must be written before the start, because the launch view reads them as it comes
    // up. The first names a prefab that does not exist, which forces the fallback.
    fs::create_directories(h.dataDir() / "_local_data");
    std::ofstream(h.dataDir() / "_local_data" / "CurrentBG") << "Prefabs/GameLaunch/NoSuchBG";
    std::ofstream(h.dataDir() / "_local_data" / "LastUdid") << "udid-42";
    h.StartEditor(h.WriteProject({{"LuaGameEntry.lua", ""}}));
    h.Frames(2);
    GameInitialView* view = GameInitialView::Current();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->progressSlider);  // the default background's slider
    EXPECT_EQ(view->gameObject()->transform()->GetChild(0)->gameObject()->name, "DefaultBG");
    EXPECT_FALSE(view->loadingText->gameObject()->activeSelf());
    EXPECT_FALSE(view->contactPanel->activeSelf());

    // Opened addresses are collected in a static list, so it is emptied first and the count of 1
    // belongs to OnContact alone.
    engine::UrlOpener::Clear();
    view->OnContact();
    ASSERT_EQ(engine::UrlOpener::Opened().size(), 1u);
    const std::string& url = engine::UrlOpener::Opened()[0];
    EXPECT_EQ(url.rfind("mailto:" + Corvina::AppSetting::supportMail + "?subject=Corvina_", 0), 0u) << url;
    // The mail body is encoded like a form value, with a colon as %3A and a space as a plus sign,
    // so "udid: udid-42" becomes "udid%3A+udid-42".
    EXPECT_NE(url.find("udid%3A+udid-42"), std::string::npos) << url;
    std::string body = GameInitialView::FeedbackBody();
    // Only the start of the body is compared, and whatever follows the udid line is left open.
    EXPECT_EQ(body.rfind("--- PLEASE DO NOT DELETE THE FOLLOWING!--- \nchannel: editor\nVersion: v5.8.0 debug 0-0-0-0\nudid: udid-42\n", 0), 0u) << body;
}

}  // namespace

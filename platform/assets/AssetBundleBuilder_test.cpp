/*
 * Tests the bundle builder from description text to files on disk. The first test builds two
 * groups that depend on each other's bundles, loads the results back through AssetBundle and
 * compares indexes, file list and remote copies with values worked out here. The second feeds in
 * one broken description after another and expects a refusal with a reason. Sources and outputs
 * live in separate scratch folders.
 */
#include "platform/assets/AssetBundleBuilder.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <rapidjson/document.h>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/BundleTestSupport.h"
#include "platform/assets/DescribedAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/TestEngine.h"

namespace engine {
namespace {

using testing::BundleScratch;

// Computed apart from the builder's own hash code, so a mistake there cannot hide in the expected
// values. The buffer takes 32 digits plus the terminator: each snprintf writes two digits and a
// NUL that the next call overwrites.
std::string Md5(const std::string& s) {
    unsigned char md[16];
    unsigned int n = 0;
    EVP_Digest(s.data(), s.size(), md, &n, EVP_md5(), nullptr);
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", md[i]);
    return hex;
}

// Covers the cases that matter together: assets from "file", "json" and "text", dependencies named
// before they are described, a chain from lobby over common to fonts, and a bundle in the second
// group that depends on bundles of the first.
constexpr const char* kDescription = R"({
  "preset": 1,
  "remoteFolder": "zzz_assetbundle/package2023",
  "groups": [
    {"manifest": "other_bundle_info", "assetIndex": "other_asset_info.json", "fileList": "outergame_file_list.json",
     "bundles": [
       {"name": "lobby", "dependencies": ["common"], "assets": [
          {"path": "Assets/UI/Lobby/title.txt", "file": "src/title.txt"},
          {"path": "Assets/UI/Lobby/panel.prefab", "json": {"name": "Panel", "children": [{"name": "a"}]}}]},
       {"name": "common", "dependencies": ["fonts"], "assets": [{"path": "Assets/UI/Common/c.txt", "text": "common"}]},
       {"name": "fonts", "assets": [{"path": "Assets/Fonts/f.bytes", "text": "font"}]}],
     "files": [{"name": "intro.json", "file": "src/intro.json"}]},
    {"manifest": "machine_bundle_info", "assetIndex": "machine_asset_info.json", "fileList": "innergame_file_list.json",
     "bundles": [{"name": "machine_1", "dependencies": ["lobby", "fonts"], "assets": [{"path": "Assets/M1/m.txt", "text": "m1"}]}]}
  ]})";

TEST(AssetBundleBuilder, WritesBundlesIndexesManifestsAndFileLists) {
    TestEngine engine;
    BundleScratch src("builder-src"), out("builder-out");
    // The "file" members start with src/, so this folder has to exist inside the scratch folder
    // that is passed as srcDir.
    std::filesystem::create_directories(src.path() / "src");
    testing::WriteBytes(src / "src/title.txt", "Welcome");
    testing::WriteBytes(src / "src/intro.json", "{\"x\":1}");
    std::string error;
    ASSERT_TRUE(BuildAssetBundlesFromJson(kDescription, src.path(), out.path(), &error)) << error;

    auto lobby = AssetBundle::LoadFromFile(out / "lobby");
    ASSERT_TRUE(lobby);
    EXPECT_EQ(lobby->LoadAsset<TextAsset>("Assets/UI/Lobby/title.txt")->text(), "Welcome");
    auto prefab = std::dynamic_pointer_cast<DescribedAsset>(lobby->LoadAsset("Assets/UI/Lobby/panel.prefab", AssetType::Prefab));
    ASSERT_TRUE(prefab);
    // The stored JSON is compact and keeps the member order of the description, so the comparison
    // can be exact.
    EXPECT_EQ(prefab->json(), R"({"name":"Panel","children":[{"name":"a"}]})");

    auto manifestBundle = AssetBundle::LoadFromFile(out / "machine_bundle_info");
    ASSERT_TRUE(manifestBundle);
    auto m = manifestBundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    ASSERT_TRUE(m);
    // machine_1 names lobby and fonts. The walk goes down from lobby to common to fonts and
    // appends them on the way back, so fonts comes first although it is named last, and its second
    // mention adds nothing.
    EXPECT_EQ(m->GetAllDependencies("machine_1"), (std::vector<std::string>{"fonts", "common", "lobby"}))
        << "transitive, dependencies first, each once";
    auto other = AssetBundle::LoadFromFile(out / "other_bundle_info")->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    // The manifest lists bundles in description order, not in dependency order: lobby stands
    // before the two it needs.
    EXPECT_EQ(other->GetAllAssetBundles(), (std::vector<std::string>{"lobby", "common", "fonts"}));
    EXPECT_EQ(other->GetAllDependencies("lobby"), (std::vector<std::string>{"fonts", "common"}));

    rapidjson::Document index;
    index.Parse(testing::ReadBytes(out / "other_asset_info.json").c_str());
    ASSERT_TRUE(index.IsObject());
    ASSERT_TRUE(index["lobby"].IsArray());
    EXPECT_STREQ(index["lobby"][1].GetString(), "Assets/UI/Lobby/panel.prefab");

    rapidjson::Document list;
    list.Parse(testing::ReadBytes(out / "outergame_file_list.json").c_str());
    ASSERT_TRUE(list.IsArray());
    // Three bundles plus intro.json; the group's manifest bundle is not listed. Files follow the
    // bundles, which puts intro.json at index 3, with a size of 7 for its seven characters.
    ASSERT_EQ(list.Size(), 4u);
    std::string lobbyBytes = testing::ReadBytes(out / "lobby");
    EXPECT_EQ(list[0].GetString(), "lobby|" + Md5(lobbyBytes) + "|" + std::to_string(lobbyBytes.size()));
    EXPECT_EQ(list[3].GetString(), "intro.json|" + Md5("{\"x\":1}") + "|7");
    EXPECT_EQ(testing::ReadBytes(out / ("zzz_assetbundle/package2023/lobby_" + Md5(lobbyBytes))), lobbyBytes);
    EXPECT_EQ(testing::ReadBytes(out / "intro.json"), "{\"x\":1}");
}

TEST(AssetBundleBuilder, RefusesBadDescriptions) {
    BundleScratch src("builder-bad"), out("builder-bad-out");
    // Wraps the given arrays in an otherwise valid group, so that a case differs from a good
    // description only in the part it tests. The manifest is called m, which the "name used twice"
    // case relies on.
    auto group = [](const std::string& bundles, const std::string& files = "[]") {
        return R"({"groups":[{"manifest":"m","assetIndex":"i.json","fileList":"l.json","bundles":)" + bundles +
               R"(,"files":)" + files + "}]}";
    };
    // Each label is printed when its case fails. In the cycle case the walk from a reaches b,
    // which names a again while a is still active. In the unknown dependency case b is described
    // nowhere.
    std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "{"},
        {"no groups", "{}"},
        {"upper-case bundle", group(R"([{"name":"Lobby","assets":[]}])")},
        {"dotted bundle", group(R"([{"name":"a.b","assets":[]}])")},
        {"path in bundle name", group(R"([{"name":"../x","assets":[]}])")},
        {"unknown dependency", group(R"([{"name":"a","dependencies":["b"],"assets":[]}])")},
        {"cycle", group(R"([{"name":"a","dependencies":["b"],"assets":[]},{"name":"b","dependencies":["a"],"assets":[]}])")},
        {"duplicate asset", group(R"([{"name":"a","assets":[{"path":"x","text":""},{"path":"X","text":""}]}])")},
        {"unknown type", group(R"([{"name":"a","assets":[{"path":"x","type":"mesh","text":""}]}])")},
        {"missing source", group(R"([{"name":"a","assets":[{"path":"x","file":"nope.txt"}]}])")},
        {"file name with slash", group("[]", R"([{"name":"d/e.txt","file":"x"}])")},
        {"file name without dot", group("[]", R"([{"name":"plain","file":"x"}])")},
        {"name used twice", group(R"([{"name":"m","assets":[]}])")},
        {"prefab without a name", group(R"([{"name":"a","assets":[{"path":"p.prefab","json":{"children":[]}}]}])")},
        {"prefab with a dangling reference",
         group(R"([{"name":"a","assets":[{"path":"p.prefab","json":{"name":"P","components":[{"type":"T","fields":{"m_X":{"ref":"nope"}}}]}}]}])")},
    };
    for (const auto& [what, json] : cases) {
        // Fresh for each case, so a reason left by an earlier one cannot satisfy the check below.
        std::string error;
        EXPECT_FALSE(BuildAssetBundlesFromJson(json, src.path(), out.path(), &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

}  // namespace
}  // namespace engine

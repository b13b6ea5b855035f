#pragma once
// A content cache test bed shared by the asset manager's tests: a persistent data
// folder of its own whose "GameCache" holds bundles, indexes, manifests and file
// lists built from a readable description, a routine host, a virtual clock and the
// engine log lines.
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "host/content/AssetLoadHistory.h"
#include "host/content/AssetsManager.h"
#include "host/content/DeviceAssetLoader.h"
#include "host/util/AppSetting.h"
#include "host/util/CoroutineUtil.h"
#include "host/util/LogUtil.h"
#include "platform/assets/AssetBundleBuilder.h"
#include "platform/assets/BundleTestSupport.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/render/Texture2D.h"

namespace Corvina::testing {

// Three groups as the content pipeline ships them. machine_1 needs lobby, which
// needs common, which needs fonts.
inline constexpr const char* kContentDescription = R"({
  "preset": 0,
  "groups": [
    {"manifest": "other_bundle_info", "assetIndex": "other_asset_info.json", "fileList": "outergame_file_list.json",
     "bundles": [
       {"name": "lobby", "dependencies": ["common"], "assets": [
          {"path": "Assets/UI/Lobby/title.txt", "text": "Welcome"},
          {"path": "Assets/UI/Lobby/logo.png", "file": "logo.png"},
          {"path": "Assets/UI/Lobby/logo.sprite", "json": {"texture": "Assets/UI/Lobby/logo.png", "rect": [0, 0, 2, 2],
                                                           "pivot": [0, 1], "pixelsPerUnit": 50}},
          {"path": "Assets/UI/Lobby/bad.sprite", "json": {"texture": "Assets/UI/Lobby/none.png"}},
          {"path": "Assets/Shaders/Glow.shader", "json": {"name": "Custom/UI/Glow", "renderQueue": 3000}},
          {"path": "Assets/UI/Lobby/panel.mat", "json": {"shader": "Custom/UI/Glow", "floats": {"_Power": 2.5},
                                                        "colors": {"_Color": [1, 0, 0, 1]},
                                                        "textures": {"_MainTex": "Assets/UI/Lobby/logo.png"},
                                                        "keywords": ["GLOW_ON"]}}]},
       {"name": "common", "dependencies": ["fonts"], "assets": [{"path": "Assets/UI/Common/c.txt", "text": "common"}]},
       {"name": "fonts", "assets": [{"path": "Assets/Fonts/f.bytes", "text": "font"}]}],
     "files": [{"name": "intro.json", "file": "intro.json"}]},
    {"manifest": "machine_bundle_info", "assetIndex": "machine_asset_info.json", "fileList": "innergame_file_list.json",
     "bundles": [{"name": "machine_1", "dependencies": ["lobby"], "assets": [
        {"path": "Assets/M1/m.txt", "text": "m1"}, {"path": "Assets/M1/n.txt", "text": "n1"}]}]},
    {"manifest": "externalnews_bundle_info", "assetIndex": "externalnews_asset_info.json",
     "fileList": "externalnews_file_list.json",
     "bundles": [{"name": "news_1", "assets": [{"path": "Assets/News/n.txt", "text": "news"}]}]}
  ]})";

// The 2 x 2 texture of the fixture, bottom row first: red, green / blue, white.
inline std::vector<engine::Color32> LogoPixels() {
    return {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}};
}

// The source files the description names, into srcDir.
inline void WriteFixtureSources(const std::string& srcDir) {
    std::filesystem::create_directories(srcDir);
    engine::Texture2D logo(2, 2, engine::TextureFormat::RGBA32, false);
    auto px = LogoPixels();
    logo.SetPixels32(px);
    auto png = logo.EncodeToPNG();
    engine::testing::WriteBytes(srcDir + "/logo.png", std::string(png.begin(), png.end()));
    engine::testing::WriteBytes(srcDir + "/intro.json", "{\"intro\": true}");
}

// Builds the description's outputs (bundles, indexes, manifests, file lists) into outDir.
inline void BuildFixture(const std::string& description, const std::string& srcDir, const std::string& outDir) {
    std::string error;
    if (!engine::BuildAssetBundlesFromJson(description, srcDir, outDir, &error)) throw std::runtime_error("fixture: " + error);
}

class AssetTestBed {
public:
    // Builds the description's outputs into "GameCache" (outDir) when description is given.
    explicit AssetTestBed(const std::string& name, const char* description = kContentDescription)
        : scratch_(name) {
        namespace fs = std::filesystem;
        data_ = scratch_.path() / "data";
        project_ = scratch_.path() / "project" / "Assets";
        fs::create_directories(data_ / "GameCache");
        fs::create_directories(project_);
        fs::create_directories(src());
        engine::Application::Configure(data_.string(), (scratch_.path() / "package").string(), project_.string(), "editor");
        AppSetting::SetSimulatePhoneMode(true);
        AssetLoadHistory::ResetForTests();
        CoroutineUtil::Init(engine::GameObject::Create("root"));
        engine::Debug::SetConsoleLevel(3);
        hook_ = engine::Debug::AddHook([this](const std::string& c, const std::string&, engine::LogType t) {
            lines.push_back(c);
            if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.push_back(c);
        });
        WriteFixtureSources(src());
        if (description) Build(description);
    }
    AssetTestBed(const AssetTestBed&) = delete;
    AssetTestBed& operator=(const AssetTestBed&) = delete;
    ~AssetTestBed() {
        AssetsManager::Me.reset();
        engine::Debug::RemoveHook(hook_);
        CoroutineUtil::Init(nullptr);
        LogUtil::enableLog = false;
        AppSetting::SetSimulatePhoneMode(true);
    }

    void Build(const std::string& description) { BuildFixture(description, src(), CachePath("")); }

    std::string src() const { return (scratch_.path() / "src").string(); }
    std::string CachePath(const std::string& name) const { return (data_ / "GameCache" / name).string(); }
    std::string ProjectPath(const std::string& rel) const { return (project_.parent_path() / rel).string(); }
    DeviceAssetLoader& Loader() { return dynamic_cast<DeviceAssetLoader&>(AssetsManager::Me->loader()); }
    DeviceAssetCache& Cache() { return Loader().cache(); }

    void Frames(int n, double dt = 1.0 / 60) { engine_.Frames(n, dt); }
    // Runs frames until pred holds (at most limit frames, with tiny real sleeps for
    // the background loads); returns pred().
    template <class Pred>
    bool FramesUntil(Pred pred, int limit = 2000) {
        for (int i = 0; i < limit && !pred(); ++i) {
            engine_.Frames(1);
            if (!pred()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return pred();
    }
    size_t CountLines(const std::string& part) const {
        size_t n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }

    std::vector<std::string> lines;   // every engine log line since the bed was made
    std::vector<std::string> errors;  // the error and exception lines among them

private:
    engine::TestEngine engine_;
    engine::testing::BundleScratch scratch_;
    std::filesystem::path data_, project_;
    int hook_ = 0;
};

}  // namespace Corvina::testing

/*
 * Times how long the asset manager takes to load one 256 KB asset, once when it is already cached
 * and once from empty caches. A temporary content directory with bundles, manifests and file lists
 * is written first, and the manager is started on it. Both benchmarks share that content and the
 * one manager, so each must call TheContent() before it touches AssetsManager::Me. They also share
 * the manager's caches, so each brings these to the state it needs: the first loads the asset once
 * before timing, the second clears them in every sample.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "bench/PeerComparison.h"
#include "host/content/AssetsManager.h"
#include "host/util/AppSetting.h"
#include "host/util/CoroutineUtil.h"
#include "platform/assets/AssetBundleFormat.h"
#include "platform/assets/BundleFile.h"
#include "platform/assets/BundleTestSupport.h"
#include "platform/assets/BundleWriter.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using engine::bundle::AssetInput;

constexpr int kBigAssets = 80;
constexpr size_t kAssetSize = 256 << 10;  // 80 x 256 KB = 20 MB
// The index must stay below kBigAssets, or the asset is in no bundle and both benchmarks end with
// an error.
const std::string kTarget = "Assets/Big/asset_40.bytes";

// Lays the assets out into a table of contents and a data block, then writes them in chunks. The
// second step is skipped when the first fails, so error holds the message of the step that went
// wrong.
void WriteRuntimeBundle(const std::string& path, const std::vector<AssetInput>& assets) {
    std::string toc, data, error;
    if (!engine::bundle::LayOut(assets, toc, data, &error) ||
        !engine::bundle::WriteRuntimeForm(path, toc, data, engine::bundle::kDefaultChunkSize, &error))
        throw std::runtime_error("bench content: " + error);
}

// A content cache whose "big" bundle (20 MB, runtime form) needs dep_a and dep_b.
class Content {
public:
    Content() {
        // The process id keeps two runs at the same time out of each other's directory, and the
        // removal clears what an earlier process with the same id may have left.
        root_ = fs::path(CORVINA_BINARY_DIR) / "bench-data" / ("asset_manager-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::path cache = root_ / "GameCache";
        fs::create_directories(cache);
        // The paths are configured and the files below written before AssetsManager::Init at the
        // end of the constructor, so the manager starts on complete content.
        engine::Application::Configure(root_.string(), (root_ / "package").string(), (root_ / "project").string(), "android");
        Corvina::AppSetting::SetSimulatePhoneMode(true);

        std::vector<AssetInput> big, depA, depB;
        std::string index = R"({"big": [)";
        for (int i = 0; i < kBigAssets; ++i) {
            std::string path = "Assets/Big/asset_" + std::to_string(i) + ".bytes";
            big.push_back({path, engine::AssetType::Text, engine::testing::SampleText(kAssetSize, i + 1)});
            // Builds the JSON list by hand, with a comma before every entry but the first: asset_0
            // is added as a quoted path, asset_1 as a comma and a quoted path.
            index += (i ? ",\"" : "\"") + path + "\"";
        }
        depA.push_back({"Assets/DepA/a.bytes", engine::AssetType::Text, engine::testing::SampleText(1 << 20, 100)});
        depB.push_back({"Assets/DepB/b.bytes", engine::AssetType::Text, engine::testing::SampleText(1 << 20, 101)});
        index += R"(], "dep_a": ["Assets/DepA/a.bytes"], "dep_b": ["Assets/DepB/b.bytes"]})";
        WriteRuntimeBundle((cache / "big").string(), big);
        WriteRuntimeBundle((cache / "dep_a").string(), depA);
        WriteRuntimeBundle((cache / "dep_b").string(), depB);
        // The names in this manifest have to match the bundle file names written above, and the
        // dependency list of big is what ties dep_a and dep_b to a load of the target.
        WriteRuntimeBundle((cache / "other_bundle_info").string(),
                           {{"AssetBundleManifest", engine::AssetType::Manifest,
                             R"({"bundles": [{"name": "big", "dependencies": ["dep_a", "dep_b"]},
                                             {"name": "dep_a", "dependencies": []}, {"name": "dep_b", "dependencies": []}]})"}});
        // The other two groups get valid but empty manifests, and below an empty index and empty
        // file lists, so they add no bundles or assets.
        for (const char* m : {"machine_bundle_info", "externalnews_bundle_info"})
            WriteRuntimeBundle((cache / m).string(), {{"AssetBundleManifest", engine::AssetType::Manifest, R"({"bundles": []})"}});
        engine::testing::WriteBytes((cache / "other_asset_info.json").string(), index);
        for (const char* f : {"machine_asset_info.json", "externalnews_asset_info.json"})
            engine::testing::WriteBytes((cache / f).string(), "{}");
        for (const char* f : {"innergame_file_list.json", "outergame_file_list.json", "externalnews_file_list.json"})
            engine::testing::WriteBytes((cache / f).string(), "[]");

        engine::Debug::SetConsoleLevel(3);
        Corvina::CoroutineUtil::Init(engine::GameObject::Create("root"));
        Corvina::AssetsManager::Init();
    }
    // Takes things down in the reverse order of the setup: the manager goes first, then the
    // coroutine root, then the files. The error_code overload keeps a failed removal from throwing
    // out of the destructor.
    ~Content() {
        Corvina::AssetsManager::Me.reset();
        Corvina::CoroutineUtil::Init(nullptr);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string CachePath(const std::string& name) const { return (root_ / "GameCache" / name).string(); }

private:
    // Declared first so that the engine exists before the constructor body creates objects, and is
    // destroyed last, after the destructor body has dropped the manager.
    engine::TestEngine engine_;
    fs::path root_;
};

Content& TheContent() {
    static Content content;
    return content;
}

// A cached load against the floor of any cache: a hash-map look-up of the name.
void BM_LoadAssetCached(benchmark::State& state) {
    TheContent();
    auto& mgr = *Corvina::AssetsManager::Me;
    // This untimed load fills the cache, so the timed ones measure hits only. It also shows early
    // if the content is unusable.
    if (!mgr.LoadAsset(kTarget, engine::AssetType::Text)) state.SkipWithError("the asset does not load");
    std::unordered_map<std::string, int> names;
    for (int i = 0; i < kBigAssets; ++i) names["Assets/Big/asset_" + std::to_string(i) + ".bytes"] = i;
    benchpeer::PeerComparison line("unordered_map look-up of the name", "ns/load", benchpeer::kNoGoal);
    // The last argument goes with the unit of the line: 1e9 nanoseconds to a second here, 1e6
    // microseconds in the first-load benchmark.
    benchpeer::TimeInTurn(
        state, line, [&] { benchmark::DoNotOptimize(mgr.LoadAsset(kTarget, engine::AssetType::Text)); },
        [&] { benchmark::DoNotOptimize(names.find(kTarget)); }, 1000, 1e9);
}
BENCHMARK(BM_LoadAssetCached)->Unit(benchmark::kMillisecond)->Iterations(200);

// Each sample starts from empty caches: three bundle files opened, the asset's chunks
// read and decoded. Peer: reading and LZ4-decoding just that asset's chunks from the
// already open file.
void BM_LoadAssetFirstFromRuntimeBundle(benchmark::State& state) {
    auto& content = TheContent();
    auto& mgr = *Corvina::AssetsManager::Me;
    std::string why;
    // Opened once, outside the samples. The file has to live as long as the peer runs, since each
    // read goes through it and the entry found in it.
    auto file = engine::bundle::BundleFile::Open(content.CachePath("big"), &why);
    const engine::bundle::Entry* e = file ? file->Find(kTarget) : nullptr;
    if (!e) {
        state.SkipWithError(why.c_str());
        return;
    }
    benchpeer::PeerComparison line("reading + LZ4-decoding its chunks", "us/load", benchpeer::kNoGoal);
    bool ok = true;
    std::string out;
    benchpeer::TimeInTurn(
        state, line,
        [&] {
            // Clearing is part of the measured function, so its cost counts towards our side. The
            // asset from the previous sample has already gone out of scope by then.
            mgr.ClearAssetCache();
            mgr.ClearBundleCache();
            auto asset = mgr.LoadAsset(kTarget, engine::AssetType::Text);
            ok = ok && asset;
        },
        [&] {
            // Read stands before ok on purpose: with the operands swapped, one failure would
            // short-circuit all later reads and the peer would time nothing.
            ok = file->Read(*e, out, &why) && ok;
            benchmark::DoNotOptimize(out.data());
        },
        1, 1e6);
    if (!ok) state.SkipWithError("the asset does not load");
}
BENCHMARK(BM_LoadAssetFirstFromRuntimeBundle)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

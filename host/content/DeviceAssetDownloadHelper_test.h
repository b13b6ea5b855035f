/*
 * Gives a test a throwaway folder tree, a running content server and the global engine state that
 * a download needs, then undoes most of those global settings on destruction. A test publishes
 * bytes, which yields file list entries, writes those entries into the cache folder with
 * WriteFileLists, starts a download, and drives it with RunUntil or Frames. Afterwards it inspects
 * the cached files, the captured log lines and the server's request log. The bed changes
 * process-wide singletons, so two beds must not be alive at the same time.
 */
#pragma once
// A download test bed shared by the queue's unit tests and the end-to-end download
// tests: a persistent data folder of its own, the content server on loopback as
// the CDN, the link list pointing at it, a routine host and a virtual clock.
#include <openssl/evp.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/content/DeviceAssetDownloadHelper.h"
#include "host/net/LinkManager.h"
#include "host/util/CoroutineUtil.h"
#include "host/util/LogUtil.h"
#include "platform/assets/BundleTestSupport.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/net/WebRequestSystem.h"
#include "tools/corvina-content-server/ContentServer.h"

namespace Corvina::testing {

namespace fs = std::filesystem;

// EVP_Digest fills 16 raw bytes and each becomes two lowercase digits, so 0x0a gives "0a". Every
// snprintf writes two digits and a terminator that the next round overwrites; the last one starts
// at offset 30 and ends exactly at hex[32].
inline std::string Md5Hex(const std::string& bytes) {
    unsigned char md[16];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_md5(), nullptr);
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", md[i]);
    return hex;
}

// A download-form bundle of about size bytes, different for each seed.
inline std::string MakeDownloadBundle(size_t size, unsigned seed) {
    // The seed is also stored as plain text, so bundles of two seeds differ whatever SampleText
    // returns for them.
    return engine::testing::MakeBundle({{"Assets/Data/payload.bytes", engine::AssetType::Text,
                                         engine::testing::SampleText(size, seed)},
                                        {"Assets/Data/seed.txt", engine::AssetType::Text, std::to_string(seed)}},
                                       engine::bundle::Form::Download);
}

class DownloadTestBed {
public:
    // With virtualClock false the real steady clock replaces the current one; this works because
    // engine_ is already constructed when the body runs.
    explicit DownloadTestBed(const std::string& name, bool virtualClock = true) : scratch_(name) {
        if (!virtualClock) engine::Clock::SetCurrent(std::make_shared<engine::SteadyClock>());
        data_ = scratch_.path() / "data";
        cdn_ = scratch_.path() / "cdn";
        fs::create_directories(data_ / "GameCache");
        fs::create_directories(cdn_ / "zzz_assetbundle/package2023");
        engine::Application::Configure(data_.string(), (scratch_.path() / "package").string(), scratch_.path().string(), "editor");
        contentserver::ContentServerOptions options;
        options.root = cdn_;
        server_ = std::make_unique<contentserver::ContentServer>(options);
        std::string error;
        // Throws before the loop system and the log hook are registered, because the destructor
        // does not run for a bed whose constructor failed.
        if (!server_->Start(&error)) throw std::runtime_error("content server: " + error);
        LinkManager::Me().ResetForTests();
        LinkManager::Me().RegisterLink(server_->baseUrl());
        CoroutineUtil::Init(engine::GameObject::Create("root"));
        step_ = engine::PlayerLoop::Get().AddSystem(engine::LoopPhase::EarlyUpdate, [] { engine::WebRequestSystem::Get().Step(); });
        hook_ = engine::Debug::AddHook([this](const std::string& c, const std::string&, engine::LogType) { lines.push_back(c); });
        LogUtil::enableWarn = true;
        savedTimeout_ = DeviceAssetDownloadHelper::DefaultTimeout;
    }
    // Not copyable: the log hook captures this, and the registrations must be undone exactly once.
    DownloadTestBed(const DownloadTestBed&) = delete;
    DownloadTestBed& operator=(const DownloadTestBed&) = delete;
    // The hook and the loop system go first, while the members they use still exist. The timeout
    // is put back so that a test which changed DefaultTimeout does not affect the next one.
    ~DownloadTestBed() {
        DeviceAssetDownloadHelper::DefaultTimeout = savedTimeout_;
        engine::Debug::RemoveHook(hook_);
        engine::PlayerLoop::Get().RemoveSystem(step_);
        CoroutineUtil::Init(nullptr);
        LinkManager::Me().ResetForTests();
        LogUtil::enableWarn = false;
        server_->Stop();
    }

    // Puts bytes on the CDN under their remote name; returns the file list entry.
    std::string Publish(const std::string& name, const std::string& bytes) {
        // The entry is name, hash and size joined by bars: 10 bytes published as a.ab give
        // "a.ab|", 32 hex digits, then "|10".
        engine::testing::WriteBytes(RemotePath(name, bytes), bytes);
        return name + "|" + Md5Hex(bytes) + "|" + std::to_string(bytes.size());
    }
    std::string RemotePath(const std::string& name, const std::string& bytes) const {
        // The hash is part of the file name, so publishing changed bytes under the same name adds
        // a second file and leaves the first in place.
        return (cdn_ / "zzz_assetbundle/package2023" / (name + "_" + Md5Hex(bytes))).string();
    }
    std::string RemoteUrlPath(const std::string& name, const std::string& bytes) const {
        return "/zzz_assetbundle/package2023/" + name + "_" + Md5Hex(bytes);
    }
    // Writes the three file lists (JSON arrays of entries).
    void WriteFileLists(const std::vector<std::string>& inner, const std::vector<std::string>& outer = {},
                        const std::vector<std::string>& news = {}) {
        auto write = [&](const char* file, const std::vector<std::string>& entries) {
            std::string json = "[";
            // Entries a and b become ["a","b"], and an empty list becomes []. Nothing is escaped,
            // so an entry must not contain quotes or backslashes.
            for (size_t i = 0; i < entries.size(); ++i) json += (i ? ",\"" : "\"") + entries[i] + "\"";
            engine::testing::WriteBytes(CachePath(file), json + "]");
        };
        write("innergame_file_list.json", inner);
        write("outergame_file_list.json", outer);
        write("externalnews_file_list.json", news);
    }

    std::string CachePath(const std::string& name) const { return (data_ / "GameCache" / name).string(); }
    std::string TempPath(const std::string& name) const { return (data_ / "GameCache/UserTemp" / name).string(); }
    std::string Cached(const std::string& name) const { return engine::testing::ReadBytes(CachePath(name)); }

    // Runs frames of 1/60 s of (virtual) time with a short real sleep for the network,
    // until pred holds or realLimit passes. Returns pred().
    template <class Pred>
    bool RunUntil(Pred pred, std::chrono::milliseconds realLimit = std::chrono::seconds(60)) {
        // The limit is measured in real time, as virtual time moves 1/60 s per frame however long
        // the network takes. A pred that already holds runs no frame.
        auto end = std::chrono::steady_clock::now() + realLimit;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::PlayerLoop::Get().StepFrame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    void Frames(int n) { engine_.Frames(n); }
    double Now() const { return engine::Clock::Current().Now(); }

    size_t CountLines(const std::string& part) const {
        size_t n = 0;
        // A line counts once however often it contains part; an empty part matches every line.
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    // Returns copies of the entries whose path contains pathPart; the empty default matches all of
    // them.
    std::vector<contentserver::RequestLog::Entry> Requests(const std::string& pathPart = "") const {
        std::vector<contentserver::RequestLog::Entry> out;
        for (auto& e : server_->log().Entries())
            if (e.path.find(pathPart) != std::string::npos) out.push_back(e);
        return out;
    }
    contentserver::ContentServer& server() { return *server_; }
    const fs::path& dataPath() const { return data_; }

    std::vector<std::string> lines;  // every engine log line since the bed was made

private:
    // Declared before the scratch folder and the server, so it is built before them and destroyed
    // after them.
    engine::TestEngine engine_;
    engine::testing::BundleScratch scratch_;
    fs::path data_, cdn_;
    std::unique_ptr<contentserver::ContentServer> server_;
    int step_ = 0;
    int hook_ = 0;
    int savedTimeout_ = 30;
};

}  // namespace Corvina::testing

/*
 * Helpers that let tests build bundles without fixture files on disk. BundleScratch owns a folder
 * for the length of a scope, MakeBundle lays assets out and encodes them in either form, and
 * SampleText supplies repeatable content for them. FramesUntil drives the player loop while
 * background work finishes.
 */
#pragma once
// Shared by the bundle tests: scratch folders, PNG images and bundles made in memory.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/BackgroundWorker.h"
#include "platform/assets/BundleWriter.h"
#include "platform/core/PlayerLoop.h"

namespace engine::testing {

class BundleScratch {
public:
    // The process id separates test programs running at once, and the counter separates folders of
    // one process. A folder left behind under the same name is cleared first.
    explicit BundleScratch(const std::string& name) {
        static int counter = 0;
        path_ = std::filesystem::path(CORVINA_BINARY_DIR) / "test-scratch" /
                (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // A copy would delete the folder while the original still uses it.
    BundleScratch(const BundleScratch&) = delete;
    BundleScratch& operator=(const BundleScratch&) = delete;
    ~BundleScratch() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes can be read back
    // at once.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes of a bundle of the given form holding assets.
inline std::string MakeBundle(const std::vector<bundle::AssetInput>& assets, bundle::Form form,
                              uint32_t chunkSize = bundle::kMinChunkSize) {
    std::string toc, data, out, error;
    if (!bundle::LayOut(assets, toc, data, &error)) return {};
    if (form == bundle::Form::Download) {
        bundle::EncodeDownloadForm(toc, data, 0, out, &error);
        return out;
    }
    // The runtime writer goes back to fill in its table and so needs a real file; its bytes are
    // read before tmp removes the folder.
    BundleScratch tmp("make-bundle");
    std::string path = tmp / "b";
    if (!bundle::WriteRuntimeForm(path, toc, data, chunkSize, &error)) return {};
    return ReadBytes(path);
}

// Text-like bytes that compress somewhat, different for each seed.
inline std::string SampleText(size_t n, unsigned seed) {
    static const char* words[] = {"reel ", "spin ", "coin ", "bonus ", "wild ", "scatter ", "jackpot ", "lobby ", "\n"};
    std::string out;
    out.reserve(n + 16);
    // Seed 0 starts x at 1; the first round gives 270369, and 270369 % 9 == 0 picks "reel ".
    uint32_t x = seed * 2654435761u + 1;
    while (out.size() < n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out += words[x % 9];
        if (x % 7 == 0) out += std::to_string(x % 100000);
    }
    out.resize(n);
    return out;
}

// Runs frames (real time, tiny sleeps) until pred holds or the limit passes.
template <class Pred>
bool FramesUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        PlayerLoop::Get().RunFrame();
        // Asking again skips the sleep when this frame made pred hold, so pred must tolerate
        // repeated calls.
        if (!pred()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace engine::testing

// Encoding web pictures on the device stand-in: the ETC2 RGBA8 and ASTC 4x4 compute
// kernels of the web texture pool (sampling the picture and encoding every block on
// one core) on 256² and 1024² test pictures, against the coding time the `astcenc`
// command reports for its own fast preset (4x4, one thread) on the same picture.
// Goals: ASTC at least 0.9x astcenc's speed (time ratio <= 1.11); ETC2 at least
// 10 MPix/s (its line against astcenc is for information).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/PeerComparison.h"
#include "host/content/TextureCompressionPrograms.h"
#include "platform/core/AtomicFile.h"
#include "platform/render/ComputeShader.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/TestPicture.h"
#include "platform/render/Texture2D.h"

namespace {

namespace fs = std::filesystem;

// The picture as a PNG file for astcenc, made once per size.
std::string PictureFile(int size) {
    fs::path dir = fs::path(CORVINA_BINARY_DIR) / "bench" / "data";
    fs::create_directories(dir);
    std::string path = (dir / ("texture_" + std::to_string(size) + ".png")).string();
    if (!fs::exists(path)) {
        auto px = engine::MakeTestPicture(size, size, false);
        auto png = engine::EncodePng(reinterpret_cast<const uint8_t*>(px.data()), size, size, 4);
        engine::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    }
    return path;
}

// astcenc's own coding time in milliseconds ("Coding time: 0.0314 s"), 0 on failure.
double AstcencCodingMs(const std::string& png) {
    std::string out = (fs::path(png).parent_path() / "astcenc_out.astc").string();
    std::string cmd = "astcenc -cl '" + png + "' '" + out + "' 4x4 -fast -j 1 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return 0;
    char line[512];
    double seconds = 0;
    while (fgets(line, sizeof line, p))
        if (std::sscanf(line, " Coding time: %lf s", &seconds) == 1) break;
    while (fgets(line, sizeof line, p)) {
    }
    return pclose(p) == 0 ? seconds * 1e3 : 0;
}

struct Kernel {
    std::shared_ptr<engine::ComputeShader> shader;
    std::shared_ptr<engine::Texture2D> source;
    std::shared_ptr<engine::RenderTexture> target;
    int kernel = 0;
    int groups = 0;

    Kernel(int size, bool etc2) {
        Corvina::WebDownloadImage::RegisterTextureCompressionPrograms();
        const std::string name = etc2 ? "CSMainETC2_8" : "CSMainASTC_8";
        shader = std::make_shared<engine::ComputeShader>(std::vector<engine::ComputeShader::Kernel>{{name, {8, 8, 1}}});
        auto px = engine::MakeTestPicture(size, size, etc2);
        // As the downloads decode them: PNG pictures in RGBA, JPEG ones in RGB.
        source = std::make_shared<engine::Texture2D>(size, size, engine::TextureFormat::RGBA32, false);
        source->SetPixels32(px);
        if (!etc2) {
            auto rgb = std::make_shared<engine::Texture2D>(size, size, engine::TextureFormat::RGB24, false);
            rgb->SetPixels32(px);
            source = rgb;
        }
        source->Apply(false, true);
        target = engine::RenderTexture::GetTemporary(size / 4, size / 4, 0, engine::GraphicsFormat::R32G32B32A32_UInt);
        target->enableRandomWrite = true;
        target->Create();
        shader->SetVector("DestRect", engine::Vector4(0.5f, 0.5f, size + 0.5f, size + 0.5f));
        shader->SetTexture(0, "SrcTex", source);
        shader->SetTexture(0, "rt", target);
        groups = size / 32;
    }
    double RunMs() {
        auto t0 = std::chrono::steady_clock::now();
        bool ok = shader->Dispatch(kernel, groups, groups, 1);
        benchmark::DoNotOptimize(target->texels().data());
        return ok ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() : 0;
    }
};

void Encode(benchmark::State& state, bool etc2) {
    const int size = static_cast<int>(state.range(0));
    Kernel k(size, etc2);
    const std::string png = PictureFile(size);
    k.RunMs();  // the ASTC context is made on first use
    benchpeer::PeerComparison line("astcenc -fast 4x4, 1 thread (coding time)", "ms", etc2 ? benchpeer::kNoGoal : 1.0 / 0.9);
    int turn = 0;
    for (auto _ : state) {
        double ours = 0, peer = 0;
        if (turn++ % 2 == 0) {
            ours = k.RunMs();
            peer = AstcencCodingMs(png);
        } else {
            peer = AstcencCodingMs(png);
            ours = k.RunMs();
        }
        if (ours <= 0 || peer <= 0) {
            state.SkipWithError("encoding failed");
            return;
        }
        line.AddOurs(ours);
        line.AddPeer(peer);
    }
    const double mpix = static_cast<double>(size) * size / 1e6;
    state.counters["ours_MPix_s"] = mpix / (line.Ours() / 1e3);
    state.counters["astcenc_MPix_s"] = mpix / (line.Peer() / 1e3);
    std::string note;
    if (etc2) note = std::string("goal >= 10 MPix/s: ") + (mpix / (line.Ours() / 1e3) >= 10 ? "met" : "NOT met");
    line.Report(state, note);
}

void BM_Etc2Encode(benchmark::State& state) { Encode(state, true); }
void BM_AstcEncode(benchmark::State& state) { Encode(state, false); }

BENCHMARK(BM_Etc2Encode)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_AstcEncode)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace

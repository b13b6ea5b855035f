/*
 * Runs the block encoders on the CPU behind the names of compute kernels and blit passes.
 * Registration binds each name to a lambda, and both routes end in EncodeBlocks, which gathers the
 * target's pixels from the source and writes encoded blocks into the render texture's texels. ETC2
 * is encoded block by block, while ASTC takes the whole area in one call through a codec that all
 * the programs share.
 */
#include "host/content/TextureCompressionPrograms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/render/AstcCodec.h"
#include "platform/render/ComputeKernelRegistry.h"
#include "platform/render/ComputeShader.h"
#include "platform/render/Etc2Codec.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace Corvina::WebDownloadImage {

namespace {

using engine::Color32;

enum class Codec { Etc2, Astc };

// The ASTC context is costly to make: one for every program, made on first use.
struct AstcHolder {
    std::unique_ptr<engine::AstcCodec> codec;
    // EncodeBlocks calls this inside its try block, so an exception while making the codec is
    // logged like a failed encode.
    engine::AstcCodec& Get() {
        if (!codec) codec = std::make_unique<engine::AstcCodec>(engine::AstcCodec::Mode::Encode);
        return *codec;
    }
};

// The target's size from a destination rectangle (0.5, 0.5, W + 0.5, H + 0.5); 0 when malformed.
int Extent(float from, float to) {
    const float e = to - from;
    // The negated comparison also rejects NaN, which a plain e < 0 would let through. The result 0
    // makes EncodeBlocks return without writing.
    if (!(e >= 0) || e > engine::Texture::kMaxSize) return 0;
    return static_cast<int>(std::lround(e));
}

Color32 Lerp(Color32 a, Color32 b, float t) {
    // The bytes are promoted to int, so y - x may be negative. In the default rounding mode ties
    // go to the even value: halfway between 10 and 11 is 10.5, which gives 10.
    auto l = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::nearbyint(x + (y - x) * t)); };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

// The source as the target's w x h pixels: texel for texel when the sizes match,
// else bilinear at the target's pixel centres.
Color32 Sample(const engine::Texture2D& src, int w, int h, int x, int y) {
    if (src.width() == w && src.height() == h) return src.DeviceTexel(x, y);
    // Maps the target pixel's centre into source texels: from 8 texels to 4 pixels, x = 0 gives
    // 0.5 * 8 / 4 - 0.5 = 0.5, an even mix of texels 0 and 1.
    const float sx = (x + 0.5f) * src.width() / w - 0.5f, sy = (y + 0.5f) * src.height() / h - 0.5f;
    // Floor, not truncation, keeps the weights in 0 to 1 when enlarging: from 4 texels to 8
    // pixels, x = 0 lies at -0.25, so x0 is -1 and tx is 0.75. Such outside coordinates go to
    // DeviceTexel as they are.
    const float fx = std::floor(sx), fy = std::floor(sy);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = sx - fx, ty = sy - fy;
    Color32 a = Lerp(src.DeviceTexel(x0, y0), src.DeviceTexel(x0 + 1, y0), tx);
    Color32 b = Lerp(src.DeviceTexel(x0, y0 + 1), src.DeviceTexel(x0 + 1, y0 + 1), tx);
    return Lerp(a, b, ty);
}

// Encodes blocks [0, blocksX) x [0, blocksY) of the target described by destRect
// from source into dest's texels, one 16-byte block per texel.
void EncodeBlocks(const engine::Texture& source, engine::RenderTexture& dest, const engine::Vector4& destRect, int blocksX,
                  int blocksY, Codec codec, AstcHolder& astc, const char* program) {
    const auto* src = dynamic_cast<const engine::Texture2D*>(&source);
    if (!src || engine::IsCompressed(src->format())) {
        engine::Debug::LogError(std::string(program) + ": the source must be a texture of pixels");
        return;
    }
    // Blocks are written below as raw 16-byte units, so a texel of any other size would break the
    // offsets.
    if (dest.graphicsFormat() != engine::GraphicsFormat::R32G32B32A32_UInt) {
        engine::Debug::LogError(std::string(program) + ": the target must hold four 32-bit unsigned channels");
        return;
    }
    const int w = Extent(destRect.x, destRect.z), h = Extent(destRect.y, destRect.w);
    // Takes the smallest of the blocks dispatched, the texels in dest and the whole blocks in the
    // rectangle. This bound lets callers round their group counts up.
    const int bx = std::min({blocksX, dest.width(), w / 4}), by = std::min({blocksY, dest.height(), h / 4});
    if (bx <= 0 || by <= 0) return;
    const int pw = bx * 4, ph = by * 4;
    std::vector<Color32> px(static_cast<size_t>(pw) * ph);
    const bool sameSize = src->width() == w && src->height() == h;
    const auto data = src->deviceData();
    for (int y = 0; y < ph; ++y) {
        Color32* row = px.data() + static_cast<size_t>(y) * pw;
        // The decoded pictures' own layouts are copied row by row.
        if (sameSize && src->format() == engine::TextureFormat::RGBA32) {
            // Source rows are w pixels apart, but only the first pw are taken; pw is smaller when
            // w is not a multiple of 4 or fewer blocks were asked for.
            std::memcpy(row, data.data() + static_cast<size_t>(y) * w * 4, static_cast<size_t>(pw) * 4);
        } else if (sameSize && src->format() == engine::TextureFormat::RGB24) {
            const uint8_t* in = data.data() + static_cast<size_t>(y) * w * 3;
            for (int x = 0; x < pw; ++x, in += 3) row[x] = Color32(in[0], in[1], in[2], 255);
        } else {
            for (int x = 0; x < pw; ++x) row[x] = Sample(*src, w, h, x, y);
        }
    }
    auto texels = dest.texels();
    // Rows of dest are stepped by its full width even when fewer blocks are encoded, so texels to
    // the right of the area keep their contents.
    const size_t rowBytes = static_cast<size_t>(dest.width()) * 16;
    if (codec == Codec::Etc2) {
        Color32 block[16];
        for (int j = 0; j < by; ++j)
            for (int i = 0; i < bx; ++i) {
                // Collects the block's 16 pixels row by row: block (2, 1) starts at pixel (8, 4)
                // and takes four pixels from each of rows 4 to 7.
                for (int r = 0; r < 4; ++r)
                    std::memcpy(block + r * 4, px.data() + static_cast<size_t>(j * 4 + r) * pw + i * 4, 4 * sizeof(Color32));
                engine::etc2::EncodeBlock(block, texels.data() + j * rowBytes + static_cast<size_t>(i) * 16);
            }
        return;
    }
    // The codec's output is packed bx blocks to a row, while dest may be wider, so it goes through
    // a buffer and is copied by rows. An encode that throws leaves dest untouched.
    std::vector<uint8_t> blocks(static_cast<size_t>(bx) * by * 16);
    try {
        astc.Get().Encode(reinterpret_cast<const uint8_t*>(px.data()), pw, ph, blocks.data(), true);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(program) + ": " + e.what());
        return;
    }
    for (int j = 0; j < by; ++j)
        std::memcpy(texels.data() + j * rowBytes, blocks.data() + static_cast<size_t>(j) * bx * 16, static_cast<size_t>(bx) * 16);
}

}  // namespace

void RegisterTextureCompressionPrograms() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Every lambda below holds a copy of this pointer, so the codec lives as long as one of the
    // programs does.
    auto astc = std::make_shared<AstcHolder>();
    const int srcTex = engine::Shader::PropertyToID("SrcTex"), rt = engine::Shader::PropertyToID("rt");
    const int destRect = engine::Shader::PropertyToID("DestRect"), destRectS = engine::Shader::PropertyToID("DestRectS");
    for (Codec codec : {Codec::Etc2, Codec::Astc})
        for (int n : {8, 4, 2, 1}) {
            std::string name = std::string(codec == Codec::Etc2 ? "CSMainETC2_" : "CSMainASTC_") + std::to_string(n);
            engine::ComputeKernelProgram p;
            p.reads = {"SrcTex"};
            p.writes = {"rt"};
            // Captures by value because the program runs long after the loop's codec and name are
            // gone; name is kept for the error messages.
            p.run = [=](const engine::ComputeDispatch& d) {
                auto source = d.GetTexture(srcTex);
                auto* target = dynamic_cast<engine::RenderTexture*>(d.GetTexture(rt).get());
                // One thread encodes one block, so 2 groups of 4 threads reach 8 blocks. The
                // product is taken in 64 bits and capped before the cast, so it cannot overflow an
                // int.
                const int blocksX = static_cast<int>(std::min<uint64_t>(uint64_t{d.groups[0]} * d.threadGroupSize[0], 1u << 20));
                const int blocksY = static_cast<int>(std::min<uint64_t>(uint64_t{d.groups[1]} * d.threadGroupSize[1], 1u << 20));
                EncodeBlocks(*source, *target, d.GetVector(destRect), blocksX, blocksY, codec, *astc, name.c_str());
            };
            engine::ComputeKernelRegistry::RegisterKernel(name, std::move(p));
        }
    for (auto [pass, passCodec] : {std::pair{1, Codec::Etc2}, std::pair{2, Codec::Astc}}) {
        const Codec codec = passCodec;  // clang 14 cannot capture a structured binding
        engine::ComputeKernelRegistry::RegisterBlitPass(
            kCompressShaderName, pass,
            [=](const engine::Texture& source, engine::RenderTexture& dest, const engine::Material& m) {
                // A blit has no group counts, so the whole destination is offered and the
                // rectangle in DestRectS limits it.
                EncodeBlocks(source, dest, m.GetVector(destRectS), dest.width(), dest.height(), codec, *astc,
                             codec == Codec::Etc2 ? "Compress pass 1" : "Compress pass 2");
            });
    }
}

}  // namespace Corvina::WebDownloadImage

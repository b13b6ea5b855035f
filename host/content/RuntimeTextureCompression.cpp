/*
 * Encodes a picture into its pool slot: the slot's render texture receives one 16-byte block per
 * texel, and a copy then moves those texels into the compressed texture, whose sides are four
 * times as long. Compress checks the device and the pool, has GetTargetTex prepare the slot and
 * Init load an encoder, then dispatches or blits and ends with the copy. When a step cannot go on,
 * a non-null picture goes to DefaultCompress instead. The loaded encoders are static and serve
 * every slot.
 */
#include "host/content/RuntimeTextureCompression.h"

#include <algorithm>

#include "host/content/AssetsManager.h"
#include "host/content/Tex2DInfo.h"
#include "host/content/TextureCompressionPrograms.h"
#include "host/content/WebTexture.h"
#include "host/util/ShaderUtil.h"
#include "platform/core/Debug.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsCaps.h"
#include "platform/render/Shader.h"

namespace Corvina::WebDownloadImage {

std::shared_ptr<engine::Material> RuntimeTextureCompression::material;
std::shared_ptr<engine::ComputeShader> RuntimeTextureCompression::shader;

namespace {
constexpr int kAnisoLevel = 6;
// The pass numbers must agree with those that RegisterTextureCompressionPrograms binds to the ETC2
// and ASTC encoders.
constexpr int kBlitPassEtc2 = 1;
constexpr int kBlitPassAstc = 2;
}  // namespace

int RuntimeTextureCompression::DestRectS() {
    static const int id = engine::Shader::PropertyToID("DestRectS");
    return id;
}

int RuntimeTextureCompression::DestRect() {
    static const int id = engine::Shader::PropertyToID("DestRect");
    return id;
}

void RuntimeTextureCompression::ResetForTests() {
    material = nullptr;
    shader = nullptr;
}

void RuntimeTextureCompression::Init() {
    // Compress calls Init for each picture that gets this far; after the first time registration
    // returns at once, and an encoder already found is not loaded again.
    RegisterTextureCompressionPrograms();
    // Loaded once found; an asset manager made later still gets its chance.
    if (engine::GraphicsCaps::supportsComputeShaders()) {
        if (!shader && AssetsManager::Me) shader = AssetsManager::Me->LoadAsset<engine::ComputeShader>(kComputeShaderPath);
    } else if (!material) {
        if (auto s = ShaderUtil::LoadShader(kBlitShaderPath)) material = std::make_shared<engine::Material>(s);
    }
}

RuntimeTextureCompression::KernelChoice RuntimeTextureCompression::ChooseKernel(int w, int h, bool isAlpha,
                                                                               const engine::ComputeShader* cs) {
    const char* family = isAlpha ? "CSMainETC2_" : "CSMainASTC_";
    // Only the width picks the kernel: a target 20 wide gets 4 threads a side, so with alpha the
    // name is CSMainETC2_4.
    const int threads = w >= 32 ? 8 : w >= 16 ? 4 : w >= 8 ? 2 : 1;
    KernelChoice c;
    c.kernel = family + std::to_string(threads);
    // The counts come from the kernel's own group size, so every block of a target
    // that is not square, or not a multiple of the span, still gets a thread.
    int tx = threads, ty = threads;
    if (cs && cs->HasKernel(c.kernel)) {
        const auto& size = cs->kernel(cs->FindKernel(c.kernel)).threadGroupSize;
        tx = static_cast<int>(size[0]);
        ty = static_cast<int>(size[1]);
    }
    const int bw = w / 4, bh = h / 4;
    // Rounds up so that a partly filled group is still dispatched. A 20 x 12 target has 5 x 3
    // blocks; groups of 4 x 4 threads give (5 + 3) / 4 = 2 by (3 + 3) / 4 = 1. The surplus threads
    // fall outside the target, where EncodeBlocks writes nothing.
    c.groupsX = (bw + tx - 1) / tx;
    c.groupsY = (bh + ty - 1) / ty;
    return c;
}

bool RuntimeTextureCompression::GetTargetTex(const engine::Texture2D& source, bool isAlpha, Tex2DInfo& slot, int poolW,
                                             int poolH) {
    const auto format = isAlpha ? engine::TextureFormat::ETC2_RGBA8 : engine::TextureFormat::ASTC_4x4;
    // Reuse depends on format and presence, not on size: the slot keeps the size it was first made
    // with, and the encoder resamples later pictures to it.
    if (slot.tex2D && slot.rt && slot.tex2D->format() == format && !slot.tex2D->IsDestroyed()) return true;
    // A pool side above 0 wins over the picture's own side, and either is rounded down to whole
    // blocks: 130 becomes 32 * 4 = 128.
    const int w = (poolW > 0 ? poolW : source.width()) / 4 * 4;
    const int h = (poolH > 0 ? poolH : source.height()) / 4 * 4;
    if (w < 4 || h < 4 || w > engine::Texture::kMaxSize || h > engine::Texture::kMaxSize) return false;
    // A slot whose picture changed alpha needs the other format: the old texture goes.
    if (slot.tex2D) engine::Object::Destroy(slot.tex2D.get());
    engine::RenderTexture::ReleaseTemporary(slot.rt);
    slot.tex2D = std::make_shared<engine::Texture2D>(w, h, format, false);
    slot.tex2D->anisoLevel = kAnisoLevel;
    slot.tex2D->Apply(false, true);
    slot.tex2D->name = "webImage";
    // One texel stands for one 4 x 4 block: four 32-bit channels make the 16 bytes that a block
    // takes in both formats. A 128 x 64 target therefore needs 32 x 16 texels.
    slot.rt = engine::RenderTexture::GetTemporary(w / 4, h / 4, 0, engine::GraphicsFormat::R32G32B32A32_UInt);
    slot.rt->enableRandomWrite = true;
    slot.rt->Create();
    slot.rt->name = "webImageRT";
    return true;
}

std::shared_ptr<engine::Texture2D> RuntimeTextureCompression::Compress(const std::shared_ptr<engine::Texture2D>& sourceTex,
                                                                        bool isAlpha, Tex2DInfo* tex2DInfo) {
    using engine::Debug;
    if (!sourceTex) {
        Debug::LogError("sourceTex是空的");
        return nullptr;
    }
    // The encoded blocks reach the slot's texture only by a copy from a render texture, so this is
    // checked before anything is made for the slot.
    if (!engine::HasFlag(engine::GraphicsCaps::copyTextureSupport(), engine::CopyTextureSupport::RTToTexture)) {
        Debug::LogError("设备不支持copyTexture");
        return DefaultCompress(sourceTex);
    }
    // The pool supplies the target size. Locking it keeps it alive for the whole call; a missing
    // slot or an expired pool leaves the picture to DefaultCompress.
    auto pool = tex2DInfo ? tex2DInfo->webTexture.lock() : nullptr;
    if (!pool) return DefaultCompress(sourceTex);
    const auto format = isAlpha ? engine::TextureFormat::ETC2_RGBA8 : engine::TextureFormat::ASTC_4x4;
    if (!engine::GraphicsCaps::SupportsTextureFormat(format)) return DefaultCompress(sourceTex);
    // Below 4 pixels a side there is no whole block to encode.
    if (!GetTargetTex(*sourceTex, isAlpha, *tex2DInfo, pool->m_size.x, pool->m_size.y)) return DefaultCompress(sourceTex);
    Init();

    auto& tex = *tex2DInfo->tex2D;
    auto& rt = tex2DInfo->rt;
    const int w = tex.width(), h = tex.height();
    // The half-pixel offsets cancel out when the encoder subtracts the corners: 128.5 - 0.5 gives
    // back a width of 128.
    const engine::Vector4 destRect(0.5f, 0.5f, static_cast<float>(w) + 0.5f, static_cast<float>(h) + 0.5f);
    if (engine::GraphicsCaps::supportsComputeShaders()) {
        if (!shader) {
            Debug::LogError("CS压缩时compute shader为空");
            return DefaultCompress(sourceTex);
        }
        const KernelChoice choice = ChooseKernel(w, h, isAlpha, shader.get());
        if (!shader->HasKernel(choice.kernel)) {
            Debug::LogError("CS压缩时compute shader没有" + choice.kernel);
            return DefaultCompress(sourceTex);
        }
        const int kernel = shader->FindKernel(choice.kernel);
        shader->SetVector(DestRect(), destRect);
        shader->SetTexture(kernel, "SrcTex", sourceTex);
        shader->SetTexture(kernel, "rt", rt);
        // A failed dispatch returns before the copy, so the slot's texture does not take over
        // whatever the render texture holds.
        if (!shader->Dispatch(kernel, choice.groupsX, choice.groupsY, 1)) return DefaultCompress(sourceTex);
    } else {
        if (!material) {
            Debug::LogError("压缩时材质为空");
            return DefaultCompress(sourceTex);
        }
        material->SetVector(DestRectS(), destRect);
        engine::Graphics::Blit(sourceTex.get(), rt.get(), material.get(), isAlpha ? kBlitPassEtc2 : kBlitPassAstc);
    }
    // The region is counted in texels of rt, each landing as one block: copying 32 x 16 texels
    // fills 128 x 64 pixels of tex.
    engine::Graphics::CopyTexture(*rt, 0, 0, 0, 0, w / 4, h / 4, tex, 0, 0, 0, 0);
    return tex2DInfo->tex2D;
}

std::shared_ptr<engine::Texture2D> RuntimeTextureCompression::DefaultCompress(const std::shared_ptr<engine::Texture2D>& sourceTex) {
    if (!sourceTex) return nullptr;
    const bool multipleOf4 = sourceTex->width() % 4 == 0 && sourceTex->height() % 4 == 0;
    const bool readable = sourceTex->isReadable();
    // Compressing and uploading both need the CPU copy, so a picture without one is only renamed.
    // A 130 x 128 readable picture is uploaded uncompressed, since 130 leaves a remainder of 2.
    if (readable) {
        if (multipleOf4) sourceTex->Compress(false);
        sourceTex->Apply(false, true);
    }
    // The name records the state on entry: readable was taken before Apply dropped the CPU copy.
    sourceTex->name = multipleOf4 ? (readable ? "webimage_4r" : "webimage_4") : (readable ? "webimage_r" : "webimage");
    return sourceTex;
}

}  // namespace Corvina::WebDownloadImage

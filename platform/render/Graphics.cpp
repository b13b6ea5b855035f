/*
 * Runs shader passes and copies texels on the CPU. A material blit looks up its programs by shader
 * name in ComputeKernelRegistry and hands them the source, destination and material; the plain
 * blit resamples texel by texel, and CopyTexture moves raw bytes. Arguments are checked before the
 * destination is touched, and a failed check logs an error and returns instead of throwing.
 */
#include "platform/render/Graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Debug.h"
#include "platform/render/ComputeKernelRegistry.h"
#include "platform/render/GraphicsCaps.h"

namespace engine {

void Graphics::Blit(const Texture* source, RenderTexture* dest, const Material* material, int pass) {
    if (!source || !dest || !material || !material->shader()) {
        Debug::LogError("Graphics.Blit: source, destination and a material with a shader are required");
        return;
    }
    const std::string& shader = material->shader()->name;
    // Any negative pass takes this branch, not just -1. With an empty list the error is logged and
    // the loop below does nothing.
    if (pass < 0) {
        auto passes = ComputeKernelRegistry::BlitPasses(shader);
        if (passes.empty()) Debug::LogError("Graphics.Blit: shader " + shader + " has no pass on this device");
        for (const BlitPassProgram* p : passes) (*p)(*source, *dest, *material);
        return;
    }
    // The lookup is by shader name and pass number, so a null program means that nothing is
    // registered for the pair.
    const BlitPassProgram* program = ComputeKernelRegistry::FindBlitPass(shader, pass);
    if (!program) {
        Debug::LogError("Graphics.Blit: shader " + shader + " has no pass " + std::to_string(pass) + " on this device");
        return;
    }
    (*program)(*source, *dest, *material);
}

void Graphics::Blit(const Texture* source, RenderTexture* dest) {
    if (!source || !dest) {
        Debug::LogError("Graphics.Blit: source and destination are required");
        return;
    }
    const GraphicsFormat f = dest->graphicsFormat();
    // Formats other than these two are refused before any texel is written.
    if (f != GraphicsFormat::R8G8B8A8_UNorm && f != GraphicsFormat::R8_UNorm) {
        Debug::LogError("Graphics.Blit: destination " + dest->name + " holds no colour texels");
        return;
    }
    const int w = dest->width(), h = dest->height();
    for (int y = 0; y < h; ++y) {
        // Destination texel centre mapped into the source; integer maths stays exact.
        const int sy = static_cast<int>((2LL * y + 1) * source->height() / (2LL * h));
        for (int x = 0; x < w; ++x) {
            // The centre (x + 0.5) * sourceWidth / w, doubled to stay in integers and rounded
            // down. Shrinking 4 texels to 2 reads texels 1 and 3; stretching 2 to 4 reads 0, 0, 1,
            // 1. The largest x still gives less than the source width, and 2LL keeps the products
            // in 64 bits.
            const int sx = static_cast<int>((2LL * x + 1) * source->width() / (2LL * w));
            dest->WriteTexel(x, y, source->SampleTexel(sx, sy));
        }
    }
}

void Graphics::CopyTexture(RenderTexture& src, int srcElement, int srcMip, int srcX, int srcY, int srcWidth, int srcHeight,
                           Texture2D& dst, int dstElement, int dstMip, int dstX, int dstY) {
    if (!HasFlag(GraphicsCaps::copyTextureSupport(), CopyTextureSupport::RTToTexture)) {
        Debug::LogError("Graphics.CopyTexture: this device cannot copy render textures into textures");
        return;
    }
    const bool blocks = IsCompressed(dst.format());
    // An element is a 4 x 4 block of 16 bytes for a compressed format, otherwise one pixel.
    const int elementBytes = blocks ? 16 : BytesPerPixel(dst.format());
    const int texelBytes = BytesPerTexel(src.graphicsFormat());
    // Destination bounds and strides count elements, with partial blocks rounded up: a compressed
    // width of 10 is 3 blocks.
    const int dstW = blocks ? (dst.width() + 3) / 4 : dst.width();
    const int dstH = blocks ? (dst.height() + 3) / 4 : dst.height();
    // The copy uses one row length for both sides, so this equality has to hold before any bytes
    // move.
    if (elementBytes != texelBytes) {
        Debug::LogError("Graphics.CopyTexture: texels of " + std::to_string(texelBytes) + " bytes cannot fill elements of " +
                        std::to_string(elementBytes));
        return;
    }
    // The source region is measured in texels and the destination in elements, one element per
    // texel. An empty region passes and copies nothing.
    if (srcElement != 0 || srcMip != 0 || dstElement != 0 || dstMip != 0 || srcX < 0 || srcY < 0 || dstX < 0 || dstY < 0 ||
        srcWidth < 0 || srcHeight < 0 || srcX + srcWidth > src.width() || srcY + srcHeight > src.height() ||
        dstX + srcWidth > dstW || dstY + srcHeight > dstH) {
        Debug::LogError("Graphics.CopyTexture: the region leaves the source or the destination");
        return;
    }
    auto from = src.texels();
    auto to = dst.deviceData();
    const size_t rowBytes = static_cast<size_t>(srcWidth) * texelBytes;
    // Rows are copied one at a time because the two strides may differ. With dstW 8, dstX 2, dstY
    // 1 and 16-byte elements, the first row starts at byte (1 * 8 + 2) * 16 = 160.
    for (int j = 0; j < srcHeight; ++j)
        std::memcpy(to.data() + (static_cast<size_t>(dstY + j) * dstW + dstX) * elementBytes,
                    from.data() + (static_cast<size_t>(srcY + j) * src.width() + srcX) * texelBytes, rowBytes);
}

}  // namespace engine

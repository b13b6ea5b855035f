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
    const BlitPassProgram* program = ComputeKernelRegistry::FindBlitPass(shader, pass);
    if (!program) {
        Debug::LogError("Graphics.Blit: shader " + shader + " has no pass " + std::to_string(pass) + " on this device");
        return;
    }
    (*program)(*source, *dest, *material);
}

void Graphics::CopyTexture(RenderTexture& src, int srcElement, int srcMip, int srcX, int srcY, int srcWidth, int srcHeight,
                           Texture2D& dst, int dstElement, int dstMip, int dstX, int dstY) {
    if (!HasFlag(GraphicsCaps::copyTextureSupport(), CopyTextureSupport::RTToTexture)) {
        Debug::LogError("Graphics.CopyTexture: this device cannot copy render textures into textures");
        return;
    }
    const bool blocks = IsCompressed(dst.format());
    const int elementBytes = blocks ? 16 : BytesPerPixel(dst.format());
    const int texelBytes = BytesPerTexel(src.graphicsFormat());
    const int dstW = blocks ? (dst.width() + 3) / 4 : dst.width();
    const int dstH = blocks ? (dst.height() + 3) / 4 : dst.height();
    if (elementBytes != texelBytes) {
        Debug::LogError("Graphics.CopyTexture: texels of " + std::to_string(texelBytes) + " bytes cannot fill elements of " +
                        std::to_string(elementBytes));
        return;
    }
    if (srcElement != 0 || srcMip != 0 || dstElement != 0 || dstMip != 0 || srcX < 0 || srcY < 0 || dstX < 0 || dstY < 0 ||
        srcWidth < 0 || srcHeight < 0 || srcX + srcWidth > src.width() || srcY + srcHeight > src.height() ||
        dstX + srcWidth > dstW || dstY + srcHeight > dstH) {
        Debug::LogError("Graphics.CopyTexture: the region leaves the source or the destination");
        return;
    }
    auto from = src.texels();
    auto to = dst.deviceData();
    const size_t rowBytes = static_cast<size_t>(srcWidth) * texelBytes;
    for (int j = 0; j < srcHeight; ++j)
        std::memcpy(to.data() + (static_cast<size_t>(dstY + j) * dstW + dstX) * elementBytes,
                    from.data() + (static_cast<size_t>(srcY + j) * src.width() + srcX) * texelBytes, rowBytes);
}

}  // namespace engine

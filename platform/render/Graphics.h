#pragma once
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace engine {

// Device-side texture work: blits through a material's pass and copies between
// textures. Main thread only.
class Graphics {
public:
    // Draws source into dest with pass `pass` of material's shader, run by the program
    // ComputeKernelRegistry holds for it. Logs an engine error and draws nothing when
    // an argument is null or there is no program for the pass.
    // pass -1 runs every pass the shader has here, in pass order (none: the error above).
    static void Blit(const Texture* source, RenderTexture* dest, const Material* material, int pass);
    // Every pass of material's shader.
    static void Blit(const Texture* source, RenderTexture* dest, const Material* material) {
        Blit(source, dest, material, -1);
    }
    // Copies source into dest, scaled by nearest texel centres; an R8 destination keeps
    // the red channel. Logs an engine error and draws nothing when either is null or
    // dest holds no colour texels.
    static void Blit(const Texture* source, RenderTexture* dest);

    // Copies a srcWidth x srcHeight region of src's texels at (srcX, srcY) into dst at
    // element (dstX, dstY): a texel of dst, or a 4 x 4 block of a block format, whose
    // size in bytes must equal the source texel's (a 16-byte texel becomes one block).
    // Only mip 0 and element 0 exist. Logs an engine error and copies nothing when the
    // device cannot copy render textures to textures, the sizes differ, or the region
    // leaves either texture.
    static void CopyTexture(RenderTexture& src, int srcElement, int srcMip, int srcX, int srcY, int srcWidth, int srcHeight,
                            Texture2D& dst, int dstElement, int dstMip, int dstX, int dstY);
    // The whole of src into dst of the same size (the region form above over all of src).
    static void CopyTexture(RenderTexture& src, Texture2D& dst) {
        CopyTexture(src, 0, 0, 0, 0, src.width(), src.height(), dst, 0, 0, 0, 0);
    }
};

}  // namespace engine

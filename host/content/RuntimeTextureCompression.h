#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/ComputeShader.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"

namespace Corvina::WebDownloadImage {

struct Tex2DInfo;

// Encodes decoded web pictures on the device into the block-compressed texture of
// their pool slot: ETC2 RGBA8 for pictures with alpha, ASTC 4 x 4 without, through
// the compute shader where the device has compute shaders, else through a blit pass.
// Without what that needs it falls back to the engine's own compression of the
// picture. Main thread only.
class RuntimeTextureCompression {
public:
    static constexpr const char* kComputeShaderPath =
        "Assets/CommonAssests/Shader/TextureCompression/ComputeShader/Compress.compute";
    static constexpr const char* kBlitShaderPath = "Assets/CommonAssests/Shader/TextureCompression/Common/Compress.shader";

    // The texture to show: the slot's compressed texture, or sourceTex itself when
    // compression is not possible (null only for a null source).
    static std::shared_ptr<engine::Texture2D> Compress(const std::shared_ptr<engine::Texture2D>& sourceTex, bool isAlpha,
                                                       Tex2DInfo* tex2DInfo);
    // The engine's compression when both sides are multiples of 4 and sourceTex is
    // readable; uploads it without its CPU copy and names it; returns sourceTex.
    static std::shared_ptr<engine::Texture2D> DefaultCompress(const std::shared_ptr<engine::Texture2D>& sourceTex);

    // The kernel and thread groups that encode a w x h target (w, h multiples of 4):
    // the kernel is chosen by the width; the counts cover every block for the
    // kernel's threads per group.
    struct KernelChoice {
        std::string kernel;
        int groupsX = 0;
        int groupsY = 0;
    };
    static KernelChoice ChooseKernel(int w, int h, bool isAlpha, const engine::ComputeShader* shader);

    // Forgets the loaded encoders (tests).
    static void ResetForTests();

private:
    static void Init();
    // Makes (or remakes, when their format or presence is wrong) the slot's texture
    // and render texture; false when the target would have no block.
    static bool GetTargetTex(const engine::Texture2D& source, bool isAlpha, Tex2DInfo& slot, int poolW, int poolH);

    static int DestRectS();
    static int DestRect();
    static std::shared_ptr<engine::Material> material;
    static std::shared_ptr<engine::ComputeShader> shader;
};

}  // namespace Corvina::WebDownloadImage

#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/Color32.h"
#include "platform/render/Texture.h"

namespace engine {

// Texel layouts of render textures.
enum class GraphicsFormat { R8_UNorm = 5, R8G8B8A8_UNorm = 8, R32G32B32A32_UInt = 51 };
// Bytes one texel of format takes.
constexpr int BytesPerTexel(GraphicsFormat f) {
    switch (f) {
        case GraphicsFormat::R8_UNorm: return 1;
        case GraphicsFormat::R8G8B8A8_UNorm: return 4;
        case GraphicsFormat::R32G32B32A32_UInt: return 16;
    }
    return 4;
}

// A texture cameras render into. Its pixels are RGBA bytes, bottom row first,
// made (transparent black) when first needed and dropped by Release.
class RenderTexture : public Texture {
public:
    // w x h with a depth buffer of depthBits (0, 16, 24 or 32). Throws
    // std::invalid_argument for sizes outside 1..kMaxSize.
    RenderTexture(int width, int height, int depthBits);
    // The same with texels of format (R8G8B8A8_UNorm is what the first form makes).
    RenderTexture(int width, int height, int depthBits, GraphicsFormat format);

    // A render texture for short use; hand it back with ReleaseTemporary. Each call
    // makes a new one (they are not pooled). Throws as the constructor does.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits, GraphicsFormat format);
    // Drops the texels of a texture from GetTemporary and destroys it (null: nothing).
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);

    GraphicsFormat graphicsFormat() const { return format_; }
    // Compute kernels may write it; set before Create.
    bool enableRandomWrite = false;
    // The texels' bytes, row by row, bottom row first, created (zero) on first use.
    std::span<uint8_t> texels();

    int depth() const { return depth_; }
    // Allocates the pixels now; true once they exist.
    bool Create();
    bool IsCreated() const { return !pixels_.empty() || !bytes_.empty(); }
    // Drops the pixels; the next use makes them again, cleared.
    void Release();

    // The pixels, created on first use (width * height entries). Throws
    // std::logic_error unless the format is R8G8B8A8_UNorm.
    std::vector<Color32>& pixels();
    // Sets every pixel to c.
    void Fill(Color32 c);
    // Texel (x, y) clamped to the texture: RGBA8 as is, R8 as (r, 0, 0, 255),
    // transparent black before the texels exist or for non-colour formats.
    Color32 SampleTexel(int x, int y) const override;
    // Writes texel (x, y) of a colour format (R8 keeps the red byte). False, nothing
    // written, outside the texture or for a non-colour format.
    bool WriteTexel(int x, int y, Color32 c);

    // The render texture reads and blits use, or null (the screen).
    static RenderTexture* active();
    static void set_active(RenderTexture* rt);

protected:
    void OnDestroyObject() override { Release(); }

private:
    int depth_;
    GraphicsFormat format_ = GraphicsFormat::R8G8B8A8_UNorm;
    std::vector<Color32> pixels_;  // R8G8B8A8_UNorm
    std::vector<uint8_t> bytes_;   // every other format
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Rect.h"
#include "platform/render/Texture.h"

namespace engine {

// A 2D texture whose pixels live in memory, bottom row first, in its format's byte
// layout. The CPU copy is also what stands in for the uploaded one: Apply marks
// it uploaded and, when asked, makes it unreadable from the CPU.
class Texture2D : public Texture {
public:
    // A w x h texture of transparent black pixels. Throws std::invalid_argument for
    // sizes outside 1..kMaxSize.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

    TextureFormat format() const { return format_; }
    int mipmapCount() const { return mipmapCount_; }
    // False once Apply(..., true) or LoadImage(..., true) released the CPU copy.
    bool isReadable() const { return readable_; }

    // Every pixel, bottom row first (block formats decoded). Throws std::runtime_error
    // when not readable.
    std::vector<Color32> GetPixels32() const;
    // Replaces every pixel; pixels.size() must be width * height (else std::invalid_argument).
    // Setting pixels of a block format throws std::runtime_error.
    void SetPixels32(std::span<const Color32> pixels);
    // One pixel; coordinates outside the texture wrap or clamp by wrapMode.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Bilinear sample at normalised (u, v), texel centres at (i + 0.5) / size.
    Color GetPixelBilinear(float u, float v) const;
    // The raw bytes in the format's layout (valid until the texture changes size).
    const std::vector<uint8_t>& GetRawTextureData() const;

    // Encodes a readable texture of a pixel format into ETC2 RGBA8 (the format this
    // device compresses to; nothing when it is switched off or the texture already
    // holds blocks). highQuality spends more time per block. Throws
    // std::runtime_error when not readable.
    void Compress(bool highQuality);
    // The bytes as the device holds them, readable or not: what samplers, kernels and
    // texture copies see. Valid until the texture changes size or format.
    std::span<const uint8_t> deviceData() const { return data_; }
    std::span<uint8_t> deviceData() { return data_; }
    // Pixel (x, y) clamped to the texture, as a sampler reads it, readable or not.
    Color32 DeviceTexel(int x, int y) const;
    Color32 SampleTexel(int x, int y) const override { return DeviceTexel(x, y); }

    // Marks the pixels uploaded; makeNoLongerReadable drops CPU access.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // Resizes to w x h of format, all pixels transparent black; readable again.
    void Reinitialize(int width, int height, TextureFormat format, bool mipChain);
    // Copies the rectangle source of the active render texture to (destX, destY),
    // clipped to both. Logs an engine error and copies nothing when none is active.
    void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);

    // Replaces size and pixels with the decoded PNG (RGBA32) or JPEG (RGB24) data.
    // False, texture unchanged, when the bytes are neither or are broken.
    bool LoadImage(std::span<const uint8_t> data, bool markNonReadable = false);
    // The texture as a PNG file. Throws std::runtime_error when not readable.
    std::vector<uint8_t> EncodeToPNG() const;

    // A shared 4 x 4 opaque white texture (what graphics without a texture draw with).
    static const std::shared_ptr<Texture2D>& whiteTexture();

protected:
    void OnDestroyObject() override;

private:
    void RequireReadable() const;
    Color32 Read(size_t index) const;
    void Write(size_t index, Color32 c);
    static int MipCount(int w, int h, bool mipChain);

    TextureFormat format_;
    int mipmapCount_;
    bool readable_ = true;
    std::vector<uint8_t> data_;  // width * height pixels, bottom row first
};

}  // namespace engine

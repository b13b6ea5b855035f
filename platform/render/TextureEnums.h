#pragma once
#include <cstddef>

namespace engine {

// Pixel layouts a texture can hold (values as the engine numbers them). ETC2_RGBA8
// and ASTC_4x4 are block formats: 16 bytes per block of 4 x 4 pixels.
enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5, ETC2_RGBA8 = 47, ASTC_4x4 = 48, R8 = 63 };

// What sampling does outside 0..1.
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

// True for the 4 x 4 block formats.
constexpr bool IsCompressed(TextureFormat f) { return f == TextureFormat::ETC2_RGBA8 || f == TextureFormat::ASTC_4x4; }

// Bytes one pixel of format takes (a block format's 16 bytes per 16 pixels make 1).
constexpr int BytesPerPixel(TextureFormat f) {
    switch (f) {
        case TextureFormat::Alpha8:
        case TextureFormat::R8:
        case TextureFormat::ETC2_RGBA8:
        case TextureFormat::ASTC_4x4: return 1;
        case TextureFormat::RGB24: return 3;
        case TextureFormat::RGBA32:
        case TextureFormat::ARGB32: return 4;
    }
    return 4;
}

// Bytes of a w x h image of format: whole blocks for block formats.
constexpr size_t TextureDataSize(TextureFormat f, int w, int h) {
    if (IsCompressed(f)) return static_cast<size_t>((w + 3) / 4) * static_cast<size_t>((h + 3) / 4) * 16;
    return static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(BytesPerPixel(f));
}

}  // namespace engine

#pragma once

namespace engine {

// Pixel layouts a texture can hold (values as the engine numbers them).
enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };

// What sampling does outside 0..1.
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

// Bytes one pixel of format takes.
constexpr int BytesPerPixel(TextureFormat f) {
    switch (f) {
        case TextureFormat::Alpha8: return 1;
        case TextureFormat::RGB24: return 3;
        case TextureFormat::RGBA32:
        case TextureFormat::ARGB32: return 4;
    }
    return 4;
}

}  // namespace engine

#pragma once
// Pixels of the block formats (ETC2 RGBA8, ASTC 4 x 4), for textures that hold them.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Color32.h"
#include "platform/render/TextureEnums.h"

namespace engine {

// The w * h pixels (rows of w, in the blocks' row order) of block-format data.
// Requires IsCompressed(format) and data of TextureDataSize(format, w, h) bytes.
std::vector<Color32> DecodeBlockPixels(TextureFormat format, std::span<const uint8_t> data, int w, int h);
// Pixel (x, y) of block-format data (decodes its one block).
Color32 DecodeBlockTexel(TextureFormat format, std::span<const uint8_t> data, int w, int h, int x, int y);
// Encodes w * h pixels into format (requires IsCompressed(format)).
std::vector<uint8_t> EncodeBlockPixels(TextureFormat format, std::span<const Color32> pixels, int w, int h, bool highQuality);

}  // namespace engine

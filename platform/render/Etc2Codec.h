#pragma once
// ETC2 RGBA8 blocks (an EAC alpha block followed by an ETC2 colour block, each 8
// bytes, big-endian) for 4 x 4 pixels. Pixels are passed row by row, 16 of them;
// the first row is the block's first texture row.
#include <cstdint>

#include "platform/math/Color32.h"

namespace engine::etc2 {

// Encodes with the individual, differential and planar colour modes. highQuality
// also tries the individual mode where the differential one fits.
void EncodeBlock(const Color32 pixels[16], uint8_t out[16], bool highQuality = false);
// Decodes any ETC2 RGBA8 block (individual, differential, T, H and planar colour modes).
void DecodeBlock(const uint8_t in[16], Color32 pixels[16]);

// Encodes a w x h RGBA image (rows of w pixels) into ((w+3)/4) * ((h+3)/4) blocks,
// row of blocks by row; edge blocks repeat the last row and column.
void EncodeImage(const Color32* pixels, int w, int h, uint8_t* out, bool highQuality = false);
// Decodes blocks made for a w x h image back into w * h pixels.
void DecodeImage(const uint8_t* blocks, int w, int h, Color32* pixels);

}  // namespace engine::etc2

#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// A decoded image: rows top first, `channels` bytes per pixel.
struct DecodedImage {
    int width = 0;
    int height = 0;
    int channels = 0;  // 4 for PNG (RGBA), 3 for JPEG (RGB)
    bool jpeg = false;
    std::vector<uint8_t> pixels;
};

// Decodes PNG or JPEG file bytes; nothing for other or broken data, or images
// with a side above 16384 pixels.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes);

// PNG file bytes of w x h pixels given top row first with 1..4 channels.
// Throws std::runtime_error when encoding fails.
std::vector<uint8_t> EncodePng(const uint8_t* pixels, int width, int height, int channels);

}  // namespace engine

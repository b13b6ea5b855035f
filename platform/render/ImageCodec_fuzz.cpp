// Fuzzer bytes as an image file. Byte 0 even: the rest as it is (PNG, JPEG or
// anything). Odd: [w][h][channels][u16 flip position][flip mask][pixels] encoded
// as PNG by us, one byte then flipped, so the decoder is reached behind zlib.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/render/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> file;
    if (data[0] % 2 == 0) {
        file.assign(data + 1, data + size);
    } else {
        if (size < 7) return 0;
        int w = data[1] % 32 + 1, h = data[2] % 32 + 1, channels = data[3] % 4 + 1;
        size_t flipAt = data[4] | data[5] << 8;
        std::vector<uint8_t> pixels(static_cast<size_t>(w * h * channels));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = size > 7 ? data[7 + i % (size - 7)] : 0;
        file = engine::EncodePng(pixels.data(), w, h, channels);
        if (flipAt < file.size()) file[flipAt] ^= data[6];
    }
    auto image = engine::DecodeImage(file);
    if (image) {
        if (image->width <= 0 || image->height <= 0 || image->width > 16384 || image->height > 16384) std::abort();
        if (image->pixels.size() != static_cast<size_t>(image->width) * image->height * image->channels) std::abort();
    }
    return 0;
}

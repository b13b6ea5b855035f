/*
 * Routes whole images or single pixels to the ETC2 or ASTC codec by texture format.
 * DecodeBlockTexel cuts out one block and passes it to DecodeBlockPixels as a 4 x 4 image, so both
 * reads share one decoding path. This works because both formats store a 4 x 4 block in 16 bytes.
 */
#include "platform/render/BlockTexels.h"

#include <cstring>
#include <stdexcept>

#include "platform/render/AstcCodec.h"
#include "platform/render/Etc2Codec.h"

namespace engine {

std::vector<Color32> DecodeBlockPixels(TextureFormat format, std::span<const uint8_t> data, int w, int h) {
    if (data.size() < TextureDataSize(format, w, h)) throw std::invalid_argument("block data too short for its size");
    std::vector<Color32> out(static_cast<size_t>(w) * h);
    if (format == TextureFormat::ETC2_RGBA8) {
        etc2::DecodeImage(data.data(), w, h, out.data());
    } else if (format == TextureFormat::ASTC_4x4) {
        // The cast below hands the pixels to the codec as packed RGBA bytes, which needs four-byte
        // elements without padding.
        static_assert(sizeof(Color32) == 4);
        // A context costs far more than one block: each thread keeps one for its reads.
        thread_local AstcCodec decoder(AstcCodec::Mode::Decode);
        decoder.Decode(data.data(), w, h, reinterpret_cast<uint8_t*>(out.data()));
    } else {
        throw std::invalid_argument("not a block format");
    }
    return out;
}

Color32 DecodeBlockTexel(TextureFormat format, std::span<const uint8_t> data, int w, int h, int x, int y) {
    const int bw = (w + 3) / 4;
    // Requires x and y inside the image. With w = 10 there are 3 blocks per row, so pixel (9, 5)
    // lies in block 1 * 3 + 2 = 5, at byte 80, and is element 1 * 4 + 1 = 5 of that block.
    const size_t offset = (static_cast<size_t>(y / 4) * bw + x / 4) * 16;
    auto block = DecodeBlockPixels(format, data.subspan(offset, 16), 4, 4);
    return block[static_cast<size_t>(y % 4) * 4 + x % 4];
}

std::vector<uint8_t> EncodeBlockPixels(TextureFormat format, std::span<const Color32> pixels, int w, int h, bool highQuality) {
    std::vector<uint8_t> out(TextureDataSize(format, w, h));
    if (format == TextureFormat::ETC2_RGBA8) {
        etc2::EncodeImage(pixels.data(), w, h, out.data(), highQuality);
    } else if (format == TextureFormat::ASTC_4x4) {
        // The effort level is fixed when a context is made, so each call builds an encoder for its
        // quality and frees it at the end of the statement.
        AstcCodec(AstcCodec::Mode::Encode, highQuality ? 60.0f : 10.0f)
            .Encode(reinterpret_cast<const uint8_t*>(pixels.data()), w, h, out.data());
    } else {
        throw std::invalid_argument("not a block format");
    }
    return out;
}

}  // namespace engine

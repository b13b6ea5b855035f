/*
 * Decodes PNG and JPEG bytes and encodes PNG through stb, working in memory with no file access.
 * Decoding checks the leading bytes first, lets stb expand the image to a fixed channel count,
 * then copies the result into a vector. Bad input yields nullopt, whereas an encoding failure
 * throws.
 */
#include "platform/render/ImageCodec.h"

#include <climits>
#include <cstring>
#include <stdexcept>

// stb is compiled here only, with static linkage so no other copy can clash.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// stb rejects larger sides itself; the limit promised in the header and asserted by the fuzzer
// rests on this value.
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {
// The size test comes first so that memcmp does not read past a short input.
bool IsPng(std::span<const uint8_t> b) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}
bool IsJpeg(std::span<const uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

// Output callback for stb's writer: context is the vector passed by EncodePng, and data is copied
// because it belongs to stb.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes) {
    bool png = IsPng(bytes), jpeg = !png && IsJpeg(bytes);
    // stb takes the length as an int, so a larger buffer is refused before the cast below.
    if ((!png && !jpeg) || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    DecodedImage img;
    img.jpeg = jpeg;
    img.channels = png ? 4 : 3;
    int comp = 0;
    // The last argument forces the output channels, so a grey PNG still comes back as RGBA. comp
    // receives the file's own count, which is not used.
    stbi_uc* p = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &img.width, &img.height, &comp,
                                       img.channels);
    if (!p) return std::nullopt;
    img.pixels.assign(p, p + static_cast<size_t>(img.width) * img.height * img.channels);
    stbi_image_free(p);
    return img;
}

std::vector<uint8_t> EncodePng(const uint8_t* pixels, int width, int height, int channels) {
    std::vector<uint8_t> out;
    // The stride width * channels means rows are tightly packed.
    if (!stbi_write_png_to_func(&AppendBytes, &out, width, height, channels, pixels, width * channels))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

}  // namespace engine

/*
 * Decodes PNG bytes in memory to 8-bit RGBA through stb_image. The header is read first, so an
 * image with too many pixels is refused before it is decoded.
 */
#include "platform/assets/TextureAsset.h"

#include <cstring>

#include <stb/stb_image.h>

namespace engine {

std::optional<TextureAsset::Pixels> TextureAsset::DecodePng(std::string_view png, std::string* error) {
    auto fail = [&](std::string text) -> std::optional<Pixels> {
        if (error) *error = std::move(text);
        return std::nullopt;
    };
    // stb_image takes the length as an int, so this must come before the cast below.
    if (png.size() > static_cast<size_t>(INT32_MAX)) return fail("image too large");
    auto* data = reinterpret_cast<const stbi_uc*>(png.data());
    int len = static_cast<int>(png.size());
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return fail("not a PNG image");
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) return fail(std::string("bad PNG: ") + stbi_failure_reason());
    // Widening before the multiplication keeps the product from overflowing int; 16384 by 16384 is
    // still accepted.
    if (w <= 0 || h <= 0 || static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kMaxPixels)
        return fail("PNG size " + std::to_string(w) + "x" + std::to_string(h) + " refused");
    // The 4 asks for RGBA whatever channels the file has.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!pixels) return fail(std::string("bad PNG: ") + stbi_failure_reason());
    Pixels out;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return out;
}

}  // namespace engine

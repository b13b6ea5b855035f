#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Asset.h"

namespace engine {

// A texture from a bundle: the PNG decoded to 8-bit RGBA, rows top to bottom.
class TextureAsset final : public Asset {
public:
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;  // width * height * 4 bytes
    };

    TextureAsset(std::string path, Pixels pixels) : Asset(AssetType::Texture, std::move(path)), pixels_(std::move(pixels)) {}
    int width() const { return pixels_.width; }
    int height() const { return pixels_.height; }
    const std::vector<uint8_t>& rgba() const { return pixels_.rgba; }

    // Largest decoded size accepted, so a hostile header can't ask for gigabytes.
    static constexpr uint64_t kMaxPixels = 16384ull * 16384ull;
    // Decodes PNG bytes; nothing with a reason in error when they are no valid PNG
    // or too large.
    static std::optional<Pixels> DecodePng(std::string_view png, std::string* error);

private:
    Pixels pixels_;
};

}  // namespace engine

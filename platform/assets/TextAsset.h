#pragma once
#include <span>
#include <string>
#include <string_view>

#include "platform/assets/Asset.h"

namespace engine {

// Raw bytes from a bundle (text, JSON, Lua, binary data).
class TextAsset final : public Asset {
public:
    TextAsset(std::string path, std::string bytes) : Asset(AssetType::Text, std::move(path)), bytes_(std::move(bytes)) {}
    std::string_view text() const { return bytes_; }
    std::span<const uint8_t> bytes() const { return {reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size()}; }

private:
    std::string bytes_;
};

}  // namespace engine

#pragma once
#include <string>
#include <string_view>

#include "platform/assets/Asset.h"

namespace engine {

// A sprite, sprite atlas, shader, material or prefab from a bundle, kept as the JSON object
// that describes it (the render and scene layers build the live object from it); a
// font, kept as its file's bytes.
class DescribedAsset final : public Asset {
public:
    DescribedAsset(AssetType type, std::string path, std::string json)
        : Asset(type, std::move(path)), json_(std::move(json)) {}
    // The description: a JSON object, checked at load (a font's raw bytes).
    std::string_view json() const { return json_; }

private:
    std::string json_;
};

}  // namespace engine

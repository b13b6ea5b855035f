#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Texture.h"
#include "platform/skeleton/SkeletonData.h"

namespace engine::skeleton {

// A skeleton asset from a bundle: the skeleton data read from its description
// (docs/skeleton.md) and the texture of every atlas page, in page order. Shared by
// every graphic that shows it; immutable once loaded. Main thread only.
class SkeletonDataAsset final : public Object {
public:
    // Loads the texture an atlas page names by asset path; null when it does not load.
    using TextureResolver = std::function<std::shared_ptr<Texture>(const std::string& assetPath)>;

    SkeletonDataAsset(std::shared_ptr<const SkeletonData> data, std::vector<std::shared_ptr<Texture>> pageTextures);

    // Reads the description and loads the page textures through resolve. Null with
    // error ("skeleton <assetPath>: <reason>") when the description is invalid or a
    // page names a texture that does not load.
    static std::shared_ptr<SkeletonDataAsset> Load(const std::string& assetPath, std::string_view json,
                                                   const TextureResolver& resolve, std::string* error);

    const std::shared_ptr<const SkeletonData>& GetSkeletonData() const { return data_; }
    // One per atlas page (null for a page without texture); valid while the asset lives.
    const std::vector<std::shared_ptr<Texture>>& pageTextures() const { return pageTextures_; }
    // The first page's texture, the one a graphic draws with; null when there is none.
    std::shared_ptr<Texture> atlasTexture() const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<Texture>> pageTextures_;
};

}  // namespace engine::skeleton

/*
 * Builds a skeleton asset in one go. Load reads the description, resolves the texture of each
 * atlas page and constructs the asset only when all of that succeeded, so a failure gives null and
 * not a half-loaded asset.
 */
#include "platform/skeleton/SkeletonDataAsset.h"

#include "platform/skeleton/SkeletonJson.h"

namespace engine::skeleton {

SkeletonDataAsset::SkeletonDataAsset(std::shared_ptr<const SkeletonData> data,
                                     std::vector<std::shared_ptr<Texture>> pageTextures)
    : data_(std::move(data)), pageTextures_(std::move(pageTextures)) {
    // Reads data_ because the parameter has already been moved from.
    if (data_) name = data_->name;
}

std::shared_ptr<SkeletonDataAsset> SkeletonDataAsset::Load(const std::string& assetPath, std::string_view json,
                                                           const TextureResolver& resolve, std::string* error) {
    auto data = ReadSkeletonJson(assetPath, json, error);
    if (!data) return nullptr;
    std::vector<std::shared_ptr<Texture>> textures;
    for (const auto& page : data->atlases) {
        std::shared_ptr<Texture> t;
        if (!page.texture.empty()) {
            // Without a resolver, a page that names a texture fails just like one whose texture
            // does not load.
            t = resolve ? resolve(page.texture) : nullptr;
            if (!t) {
                if (error) *error = "skeleton " + assetPath + ": atlas page \"" + page.page + "\" names the texture " +
                                    page.texture + ", which does not load";
                return nullptr;
            }
        }
        // Pushed even when null, so that a texture's position matches its page's position in
        // atlases.
        textures.push_back(std::move(t));
    }
    return std::make_shared<SkeletonDataAsset>(std::move(data), std::move(textures));
}

std::shared_ptr<Texture> SkeletonDataAsset::atlasTexture() const {
    return pageTextures_.empty() ? nullptr : pageTextures_.front();
}

}  // namespace engine::skeleton

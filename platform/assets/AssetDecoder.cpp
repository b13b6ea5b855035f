/*
 * Turns a bundle entry into an asset object in two steps. DecodeAsset reads the bytes, decodes or
 * checks them by type and creates no object; whatever goes wrong is noted in the DecodedAsset it
 * returns. CreateAssetObject then uses up that DecodedAsset, logging the error or building the
 * object for the entry's type.
 */
#include "platform/assets/AssetDecoder.h"

#include <rapidjson/document.h>

#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/BundleFile.h"
#include "platform/assets/DescribedAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Debug.h"
#include "platform/core/JsonParse.h"

namespace engine::bundle {

DecodedAsset DecodeAsset(const BundleFile& file, const Entry& e) {
    DecodedAsset d;
    d.entry = e;
    // The entry is stored before this return, so the error logged later can name the path.
    if (!file.Read(e, d.bytes, &d.error, &d.damaged)) return d;
    switch (e.type) {
        case AssetType::Texture: {
            auto px = TextureAsset::DecodePng(d.bytes, &d.error);
            if (px) d.pixels = std::move(*px);
            // The texture is built from the pixels alone, so the PNG bytes need not be kept.
            d.bytes.clear();
            break;
        }
        case AssetType::Sprite:
        case AssetType::Shader:
        case AssetType::Material:
        case AssetType::Prefab:
        case AssetType::AnimationClip:
        case AssetType::AnimatorController:
        case AssetType::ComputeShader:
        case AssetType::SpriteAtlas:
        case AssetType::SkeletonData:
        case AssetType::SdfFont:
        case AssetType::Mesh: {
            // Parsing is only a check: the document is thrown away, and the text in d.bytes goes
            // on to the DescribedAsset.
            rapidjson::Document doc;
            const std::string jsonError = engine::ParseJson(d.bytes, doc);
            if (!jsonError.empty() || !doc.IsObject()) d.error = "description is not a JSON object";
            break;
        }
        // Text needs no check, and a manifest is parsed in CreateAssetObject.
        default:
            break;
    }
    return d;
}

std::shared_ptr<Object> CreateAssetObject(DecodedAsset&& d) {
    // A non-empty error is the one sign of failure, so a decoding step has to set it whenever its
    // result is unusable.
    if (!d.error.empty()) {
        Debug::LogError("Could not load asset " + d.entry.path + ": " + d.error);
        return nullptr;
    }
    switch (d.entry.type) {
        case AssetType::Text:
            return std::make_shared<TextAsset>(d.entry.path, std::move(d.bytes));
        case AssetType::Texture:
            return std::make_shared<TextureAsset>(d.entry.path, std::move(d.pixels));
        case AssetType::Manifest: {
            std::string why;
            auto m = AssetBundleManifest::Parse(d.entry.path, d.bytes, &why);
            if (!m) Debug::LogError("Could not load asset " + d.entry.path + ": " + why);
            // Null after a refused manifest, like the other failures.
            return m;
        }
        default:
            // Types without a class of their own keep their description as text.
            return std::make_shared<DescribedAsset>(d.entry.type, d.entry.path, std::move(d.bytes));
    }
}

}  // namespace engine::bundle

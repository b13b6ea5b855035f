/*
 * Loads the animation assets of a bundle description and reports the first one that fails. One
 * pass over groups, bundles and assets collects the bytes of skeletons, clips and controllers
 * along with the type of every recognised asset. Three passes then follow: skeletons against the
 * recorded types, clips on their own, and controllers against the parsed clips. Collecting
 * everything first lets an asset refer to one listed later or in another bundle. Malformed or
 * unreadable entries are skipped, because the bundle builder reports those.
 */
#include "tools/corvina-pack/AnimationAssetCheck.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/assets/AssetType.h"
#include "platform/core/JsonParse.h"
#include "platform/motion/AnimationClip.h"
#include "platform/motion/RuntimeAnimatorController.h"
#include "platform/skeleton/SkeletonJson.h"

namespace pack {

namespace fs = std::filesystem;

namespace {

// An animation asset held in memory until its kind's checking pass.
struct Described {
    engine::AssetType type;
    std::string bytes;
};

// Fetches an asset's content from its description entry. An inline "json" value wins over "text",
// and "text" over "file"; an entry with none of them gives false.
bool Bytes(const rapidjson::Value& a, const fs::path& dir, std::string& out) {
    if (auto j = a.FindMember("json"); j != a.MemberEnd()) {
        // The inline value is written back to text because the asset readers take bytes, as they
        // would from a file.
        rapidjson::StringBuffer sb;
        rapidjson::Writer<rapidjson::StringBuffer> w(sb);
        j->value.Accept(w);
        out.assign(sb.GetString(), sb.GetSize());
        return true;
    }
    if (auto t = a.FindMember("text"); t != a.MemberEnd() && t->value.IsString()) {
        out = t->value.GetString();
        return true;
    }
    if (auto f = a.FindMember("file"); f != a.MemberEnd() && f->value.IsString()) {
        std::ifstream in(dir / f->value.GetString(), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        out = ss.str();
        // An empty file still succeeds: copying nothing sets the fail bit on ss, not on in. A file
        // that could not be opened gives false.
        return static_cast<bool>(in);
    }
    return false;
}

}  // namespace

bool CheckAnimationAssets(const fs::path& descriptionFile, std::string* error) {
    std::ifstream in(descriptionFile, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    rapidjson::Document doc;
    // The bundle builder reports a description that does not parse; nothing to check here then.
    if (!engine::ParseJson(ss.str(), doc).empty() || !doc.IsObject()) return true;
    const fs::path dir = descriptionFile.parent_path();
    std::map<std::string, Described> assets;             // animation assets by project path
    std::map<std::string, engine::AssetType> allTypes;  // every asset's type by project path
    auto groups = doc.FindMember("groups");
    if (groups == doc.MemberEnd() || !groups->value.IsArray()) return true;
    for (const auto& g : groups->value.GetArray()) {
        if (!g.IsObject()) continue;
        auto bundles = g.FindMember("bundles");
        if (bundles == g.MemberEnd() || !bundles->value.IsArray()) continue;
        for (const auto& b : bundles->value.GetArray()) {
            if (!b.IsObject()) continue;
            auto list = b.FindMember("assets");
            if (list == b.MemberEnd() || !list->value.IsArray()) continue;
            for (const auto& a : list->value.GetArray()) {
                if (!a.IsObject()) continue;
                auto p = a.FindMember("path");
                if (p == a.MemberEnd() || !p->value.IsString()) continue;
                const std::string path = p->value.GetString();
                auto t = a.FindMember("type");
                // A "type" string decides over the path's extension; the path is used when "type"
                // is absent or not a string.
                auto type = t != a.MemberEnd() && t->value.IsString() ? engine::AssetTypeFromName(t->value.GetString())
                                                                      : engine::AssetTypeFromPath(path);
                if (!type) continue;  // the builder reports unknown types
                // Recorded before the filter below, since the skeleton pass must find textures
                // here. A path listed twice keeps its last type.
                allTypes[path] = *type;
                if (type != engine::AssetType::AnimationClip && type != engine::AssetType::AnimatorController &&
                    type != engine::AssetType::SkeletonData)
                    continue;
                Described d{*type, {}};
                if (!Bytes(a, dir, d.bytes)) continue;  // the builder reports unreadable files
                assets[path] = std::move(d);
            }
        }
    }
    // The map is sorted, so among several faulty skeletons the one with the lowest path is
    // reported.
    for (auto& [path, d] : assets) {
        if (d.type != engine::AssetType::SkeletonData) continue;
        auto data = engine::skeleton::ReadSkeletonJson(path, d.bytes, error);
        if (!data) return false;
        for (const auto& page : data->atlases) {
            // A page without a texture name has nothing to look up and passes.
            if (page.texture.empty()) continue;
            auto t = allTypes.find(page.texture);
            // Being listed is not enough: a page that names a text asset fails just like one that
            // names no asset.
            if (t == allTypes.end() || t->second != engine::AssetType::Texture) {
                *error = "skeleton " + path + ": atlas page \"" + page.page + "\" names the texture " + page.texture +
                         ", which the description does not hold";
                return false;
            }
        }
    }
    // Filled completely before any controller is read, so resolve can find each clip whatever the
    // order of bundles.
    std::map<std::string, std::shared_ptr<engine::AnimationClip>> clips;
    for (auto& [path, d] : assets) {
        if (d.type != engine::AssetType::AnimationClip) continue;
        // Object references of events are other kinds of assets; the builder has them.
        auto clip = engine::AnimationClip::FromJson(path, d.bytes, error);
        if (!clip) return false;
        clips[path] = clip;
    }
    for (auto& [path, d] : assets) {
        if (d.type != engine::AssetType::AnimatorController) continue;
        // Null stands for an unknown clip. It also covers a clip whose bytes could not be read, as
        // that one never entered assets.
        auto resolve = [&](const std::string& p) -> std::shared_ptr<engine::AnimationClip> {
            auto it = clips.find(p);
            return it == clips.end() ? nullptr : it->second;
        };
        // With this call, a state that lists a behaviour class unknown to the packer still passes.
        if (!engine::RuntimeAnimatorController::FromJson(path, d.bytes, resolve, error, false)) return false;
    }
    return true;
}

}  // namespace pack

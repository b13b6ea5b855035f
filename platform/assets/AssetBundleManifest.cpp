/*
 * Turns the JSON text of a manifest into tables for looking up bundle names and dependency lists.
 * Parse checks entry after entry and gives up at the first bad one, so a caller gets either a
 * fully read manifest or null. names_ keeps the listed order while deps_ answers lookups by name,
 * and both hold the same set of names.
 */
#include "platform/assets/AssetBundleManifest.h"
#include "platform/core/JsonParse.h"

#include <rapidjson/document.h>

namespace engine {

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(std::string path, std::string_view json, std::string* error) {
    auto fail = [&](std::string text) -> std::shared_ptr<AssetBundleManifest> {
        if (error) *error = std::move(text);
        return nullptr;
    };
    rapidjson::Document doc;
    const std::string jsonError = engine::ParseJson(json, doc);
    if (!jsonError.empty() || !doc.IsObject()) return fail("manifest is not a JSON object");
    auto it = doc.FindMember("bundles");
    if (it == doc.MemberEnd() || !it->value.IsArray()) return fail("manifest has no \"bundles\" array");
    // The constructor is private, which rules out make_shared. A failure further down drops this
    // half-filled object with its last pointer.
    std::shared_ptr<AssetBundleManifest> m(new AssetBundleManifest(std::move(path)));
    for (const auto& b : it->value.GetArray()) {
        if (!b.IsObject()) return fail("manifest entry is not an object");
        auto n = b.FindMember("name");
        if (n == b.MemberEnd() || !n->value.IsString() || n->value.GetStringLength() == 0)
            return fail("manifest entry without a name");
        std::string name(n->value.GetString(), n->value.GetStringLength());
        std::vector<std::string> deps;
        auto d = b.FindMember("dependencies");
        // A missing member means no dependencies; one of another type is an error.
        if (d != b.MemberEnd()) {
            if (!d->value.IsArray()) return fail("dependencies of " + name + " are not an array");
            for (const auto& v : d->value.GetArray()) {
                if (!v.IsString()) return fail("a dependency of " + name + " is not a string");
                deps.emplace_back(v.GetString(), v.GetStringLength());
            }
        }
        // The name is copied into the map and only then moved into names_, so the message for a
        // duplicate can still use it.
        if (!m->deps_.emplace(name, std::move(deps)).second) return fail("bundle " + name + " is listed twice");
        m->names_.push_back(std::move(name));
    }
    return m;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
    auto it = deps_.find(bundle);
    // An unknown name looks the same as a bundle without dependencies; Contains tells them apart.
    // Indirect dependencies are not worked out here, so the JSON has to list them.
    return it == deps_.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace engine

/*
 * Turns a JSON description into asset bundles, the indexes that list them and, when a remote
 * folder is named, copies of the listed files with their hash in the name.
 * BuildAssetBundlesFromJson runs three stages: ParseGroups reads the text and the asset bytes,
 * ResolveDependencies flattens the dependency graph across groups, and a loop then writes each
 * group's outputs. The first two stages write nothing, so a description they refuse leaves the
 * output folder untouched. Errors travel as a false return plus a reason in error.
 */
#include "platform/assets/AssetBundleBuilder.h"
#include "platform/assets/MeshDescription.h"
#include "platform/assets/PrefabDescription.h"

#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "platform/assets/AssetType.h"
#include "platform/assets/BundleWriter.h"
#include "platform/core/JsonParse.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// deps holds only the direct dependencies, as written; ResolveDependencies works out the full
// list. assets holds the complete bytes, so the assets of all groups stay in memory until the
// build returns.
struct BundleSpec {
    std::string name;
    std::vector<std::string> deps;
    std::vector<bundle::AssetInput> assets;
};

// Only the path is kept. The source is opened when its group is written, so a missing one shows up
// after that group's bundles are on disk.
struct FileSpec {
    std::string name;
    fs::path source;
};

struct GroupSpec {
    std::string manifest, assetIndex, fileList;
    std::vector<BundleSpec> bundles;
    std::vector<FileSpec> files;
};

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

std::string Md5Hex(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out.push_back(hex[md[i] >> 4]);
        out.push_back(hex[md[i] & 15]);
    }
    return out;
}

// An empty file counts as read: streaming nothing sets the fail bit on ss, not on in, and the
// result tests only in.bad().
bool ReadFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

std::string ToJson(const rapidjson::Value& v) {
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    v.Accept(w);
    return std::string(sb.GetString(), sb.GetSize());
}

// Null covers both a missing member and one that is no string. The pointer belongs to the JSON
// document and dies with it. o must be an object, since FindMember asserts that.
const char* StringMember(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsString() ? it->value.GetString() : nullptr;
}

// Fills out from one asset entry. The bytes come from the first of "json", "text" and "file" that
// is present; the others are then ignored without an error.
bool ParseAsset(const rapidjson::Value& a, const fs::path& srcDir, bundle::AssetInput& out, std::string* error) {
    if (!a.IsObject()) return Fail(error, "an asset is not an object");
    const char* path = StringMember(a, "path");
    if (!path || !*path) return Fail(error, "an asset has no \"path\"");
    out.path = path;
    if (const char* t = StringMember(a, "type")) {
        auto type = AssetTypeFromName(t);
        if (!type) return Fail(error, "asset " + out.path + ": unknown type " + t);
        out.type = *type;
    } else {
        out.type = AssetTypeFromPath(out.path);
    }
    auto json = a.FindMember("json");
    const char* text = StringMember(a, "text");
    const char* file = StringMember(a, "file");
    // Tested by presence, not by kind: a "json" member that is null is a valid source and stores
    // the four characters null. An empty "text" counts too, since its pointer is not null.
    if (json != a.MemberEnd()) {
        out.bytes = ToJson(json->value);
    } else if (text) {
        out.bytes = text;
    } else if (file) {
        if (!ReadFile(srcDir / file, out.bytes)) return Fail(error, "asset " + out.path + ": cannot read " + (srcDir / file).string());
    } else {
        return Fail(error, "asset " + out.path + " has no \"file\", \"text\" or \"json\"");
    }
    // A malformed prefab or mesh stops the build here, before any output is written. The check
    // sees the final bytes, whichever source they came from.
    if (out.type == AssetType::Prefab) return CheckPrefabDescription(out.path, out.bytes, error);
    if (out.type == AssetType::Mesh) return CheckMeshDescription(out.path, out.bytes, error);
    return true;
}

bool ParseGroups(const rapidjson::Document& doc, const fs::path& srcDir, std::vector<GroupSpec>& groups,
                 std::string* error) {
    auto g = doc.FindMember("groups");
    if (g == doc.MemberEnd() || !g->value.IsArray()) return Fail(error, "the description has no \"groups\" array");
    // Shared by the manifests, bundles and files of all groups, because they are written into one
    // folder, where a second output of the same name would replace the first.
    std::set<std::string> names;
    for (const auto& gv : g->value.GetArray()) {
        if (!gv.IsObject()) return Fail(error, "a group is not an object");
        GroupSpec group;
        const char* m = StringMember(gv, "manifest");
        const char* idx = StringMember(gv, "assetIndex");
        const char* fl = StringMember(gv, "fileList");
        if (!m || !idx || !fl) return Fail(error, "a group needs \"manifest\", \"assetIndex\" and \"fileList\"");
        group.manifest = m;
        group.assetIndex = idx;
        group.fileList = fl;
        if (!IsValidBundleName(group.manifest)) return Fail(error, "bad manifest name " + group.manifest);
        if (!IsPlainFileName(group.assetIndex) || !IsPlainFileName(group.fileList))
            return Fail(error, "index and file list names must be plain file names");
        if (!names.insert(group.manifest).second) return Fail(error, "name " + group.manifest + " is used twice");
        auto bs = gv.FindMember("bundles");
        if (bs != gv.MemberEnd()) {
            if (!bs->value.IsArray()) return Fail(error, "\"bundles\" is not an array");
            for (const auto& bv : bs->value.GetArray()) {
                if (!bv.IsObject()) return Fail(error, "a bundle is not an object");
                BundleSpec b;
                const char* n = StringMember(bv, "name");
                if (!n || !IsValidBundleName(n))
                    return Fail(error, std::string("bad bundle name ") + (n ? n : "(none)") +
                                           " (lower-case letters, digits, '_' and '-')");
                b.name = n;
                if (!names.insert(b.name).second) return Fail(error, "name " + b.name + " is used twice");
                // Names are kept unchecked here, because a dependency may be described further
                // down or in another group; ResolveDependencies looks them up.
                auto d = bv.FindMember("dependencies");
                if (d != bv.MemberEnd()) {
                    if (!d->value.IsArray()) return Fail(error, "dependencies of " + b.name + " are not an array");
                    for (const auto& dv : d->value.GetArray()) {
                        if (!dv.IsString()) return Fail(error, "a dependency of " + b.name + " is not a string");
                        b.deps.emplace_back(dv.GetString());
                    }
                }
                auto as = bv.FindMember("assets");
                if (as == bv.MemberEnd() || !as->value.IsArray()) return Fail(error, "bundle " + b.name + " has no \"assets\" array");
                for (const auto& av : as->value.GetArray()) {
                    bundle::AssetInput in;
                    if (!ParseAsset(av, srcDir, in, error)) return false;
                    b.assets.push_back(std::move(in));
                }
                group.bundles.push_back(std::move(b));
            }
        }
        auto fs_ = gv.FindMember("files");
        if (fs_ != gv.MemberEnd()) {
            if (!fs_->value.IsArray()) return Fail(error, "\"files\" is not an array");
            for (const auto& fv : fs_->value.GetArray()) {
                const char* n = fv.IsObject() ? StringMember(fv, "name") : nullptr;
                const char* f = fv.IsObject() ? StringMember(fv, "file") : nullptr;
                if (!n || !f) return Fail(error, "a file needs \"name\" and \"file\"");
                // The dot keeps the two kinds of name apart: a bundle name cannot contain one, so
                // a listed name with a dot is a plain file.
                if (!IsPlainFileName(n) || std::string_view(n).find('.') == std::string_view::npos)
                    return Fail(error, std::string("bad file name ") + n + " (a plain name with an extension)");
                if (!names.insert(n).second) return Fail(error, std::string("name ") + n + " is used twice");
                group.files.push_back({n, srcDir / f});
            }
        }
        groups.push_back(std::move(group));
    }
    return true;
}

// Each bundle's dependencies, direct and indirect, dependencies first.
bool ResolveDependencies(const std::vector<GroupSpec>& groups, std::map<std::string, std::vector<std::string>>& out,
                         std::string* error) {
    std::map<std::string, const BundleSpec*> byName;
    for (const auto& g : groups)
        for (const auto& b : g.bundles) byName[b.name] = &b;
    for (const auto& [name, spec] : byName) {
        std::vector<std::string> order;
        // done holds the bundles already in order, active those on the path from the root to the
        // current one. Both start empty for each root, so each list is complete on its own.
        std::set<std::string> done, active;
        // Walks depth first and appends a dependency only after its own dependencies. Say a needs
        // b and d, b needs c, and c needs d: the walk from a appends d, c, b and then skips d as
        // done. The root itself is not appended.
        std::function<bool(const BundleSpec&)> visit = [&](const BundleSpec& b) {
            active.insert(b.name);
            for (const auto& d : b.deps) {
                auto it = byName.find(d);
                if (it == byName.end()) return Fail(error, "bundle " + b.name + " depends on unknown bundle " + d);
                // Must come before the recursion, which would not end on a cycle. A bundle that
                // names itself is caught too, since it is active while its dependencies are read.
                if (active.count(d)) return Fail(error, "dependency cycle through " + d);
                if (done.count(d)) continue;
                if (!visit(*it->second)) return false;
                done.insert(d);
                order.push_back(d);
            }
            // Without this, a bundle reached again by a second branch would be taken for a cycle.
            active.erase(b.name);
            return true;
        };
        if (!visit(*spec)) return false;
        out[name] = std::move(order);
    }
    return true;
}

// Lays out, encodes and writes one bundle in the download form. bytes receives the encoded file,
// from which the caller takes size and hash. why is kept apart from error so that the bundle's
// name can go before the reason.
bool WriteBundle(const fs::path& outDir, const std::string& name, const std::vector<bundle::AssetInput>& assets,
                 uint32_t preset, std::string& bytes, std::string* error) {
    std::string toc, data, why;
    if (!bundle::LayOut(assets, toc, data, &why)) return Fail(error, "bundle " + name + ": " + why);
    if (!bundle::EncodeDownloadForm(toc, data, preset, bytes, &why)) return Fail(error, "bundle " + name + ": " + why);
    return bundle::WriteFileReplacing((outDir / name).string(), bytes, error);
}

}  // namespace

// Explicit ASCII ranges make the result independent of the locale: "machine_1" passes, "Lobby",
// "a.b" and "../x" do not.
bool IsValidBundleName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

bool BuildAssetBundles(const fs::path& descriptionFile, const fs::path& outDir, std::string* error,
                       const BundleBuildOptions& options) {
    std::string text;
    if (!ReadFile(descriptionFile, text)) return Fail(error, "cannot read " + descriptionFile.string());
    return BuildAssetBundlesFromJson(text, descriptionFile.parent_path(), outDir, error, options);
}

bool BuildAssetBundlesFromJson(std::string_view description, const fs::path& srcDir, const fs::path& outDir,
                               std::string* error, const BundleBuildOptions& options) {
    rapidjson::Document doc;
    const std::string jsonError = engine::ParseJson(description, doc);
    if (!jsonError.empty() || !doc.IsObject()) return Fail(error, "the description is not a JSON object");
    uint32_t preset = options.xzPreset;
    auto p = doc.FindMember("preset");
    if (p != doc.MemberEnd()) {
        if (!p->value.IsUint() || p->value.GetUint() > 9) return Fail(error, "\"preset\" must be 0..9");
        preset = p->value.GetUint();
    }
    std::string remoteFolder;
    if (const char* r = StringMember(doc, "remoteFolder")) remoteFolder = r;
    if (remoteFolder.find("..") != std::string::npos || (!remoteFolder.empty() && remoteFolder[0] == '/'))
        return Fail(error, "\"remoteFolder\" must be a relative path inside the output");

    std::vector<GroupSpec> groups;
    if (!ParseGroups(doc, srcDir, groups, error)) return false;
    std::map<std::string, std::vector<std::string>> deps;
    if (!ResolveDependencies(groups, deps, error)) return false;

    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) return Fail(error, "cannot create " + outDir.string() + ": " + ec.message());
    // An empty remoteDir is what tells listFile to make no remote copies.
    fs::path remoteDir = remoteFolder.empty() ? fs::path() : outDir / remoteFolder;
    if (!remoteFolder.empty()) {
        fs::create_directories(remoteDir, ec);
        if (ec) return Fail(error, "cannot create " + remoteDir.string() + ": " + ec.message());
    }

    for (const GroupSpec& g : groups) {
        // Each document owns an allocator, and a value must be built with that of the document it
        // ends up in: ia for index, ma for manifest, la for list.
        rapidjson::Document index(rapidjson::kObjectType), manifest(rapidjson::kObjectType), list(rapidjson::kArrayType);
        auto& ia = index.GetAllocator();
        auto& ma = manifest.GetAllocator();
        auto& la = list.GetAllocator();
        rapidjson::Value mbundles(rapidjson::kArrayType);
        // Adds name|md5|size to the file list and, with a remote folder, writes the same bytes as
        // name_md5. Bundles come first and files after them. The manifest bundle does not pass
        // through here, so it gets neither a line nor a copy.
        auto listFile = [&](const std::string& name, const std::string& bytes) {
            std::string line = name + "|" + Md5Hex(bytes) + "|" + std::to_string(bytes.size());
            list.PushBack(rapidjson::Value(line.c_str(), la), la);
            if (remoteDir.empty()) return true;
            return bundle::WriteFileReplacing((remoteDir / (name + "_" + Md5Hex(bytes))).string(), bytes, error);
        };
        for (const BundleSpec& b : g.bundles) {
            std::string bytes;
            if (!WriteBundle(outDir, b.name, b.assets, preset, bytes, error)) return false;
            if (bytes.size() > bundle::kMaxDataSize) return Fail(error, "bundle " + b.name + " is too large");
            if (!listFile(b.name, bytes)) return false;
            rapidjson::Value paths(rapidjson::kArrayType);
            for (const auto& a : b.assets) paths.PushBack(rapidjson::Value(a.path.c_str(), ia), ia);
            // AddMember and PushBack move the values they are given, so paths, d and entry are
            // null afterwards and must not be used again.
            index.AddMember(rapidjson::Value(b.name.c_str(), ia), paths, ia);
            rapidjson::Value entry(rapidjson::kObjectType), d(rapidjson::kArrayType);
            // ResolveDependencies made an entry for every bundle, so this lookup adds none. The
            // stored list is the resolved one, which can be loaded front to back.
            for (const auto& name : deps[b.name]) d.PushBack(rapidjson::Value(name.c_str(), ma), ma);
            entry.AddMember("name", rapidjson::Value(b.name.c_str(), ma), ma);
            entry.AddMember("dependencies", d, ma);
            mbundles.PushBack(entry, ma);
        }
        for (const FileSpec& f : g.files) {
            std::string bytes;
            if (!ReadFile(f.source, bytes)) return Fail(error, "cannot read " + f.source.string());
            if (!bundle::WriteFileReplacing((outDir / f.name).string(), bytes, error)) return false;
            if (!listFile(f.name, bytes)) return false;
        }
        manifest.AddMember("bundles", mbundles, ma);
        std::string unused;
        // The manifest is a bundle with a single asset, found again by the fixed path
        // AssetBundleManifest.
        if (!WriteBundle(outDir, g.manifest, {{"AssetBundleManifest", AssetType::Manifest, ToJson(manifest)}}, preset,
                         unused, error))
            return false;
        // The index and the list come last, once every bundle and file they name has been written;
        // a group that fails earlier gets no new list pointing at missing outputs.
        if (!bundle::WriteFileReplacing((outDir / g.assetIndex).string(), ToJson(index), error) ||
            !bundle::WriteFileReplacing((outDir / g.fileList).string(), ToJson(list), error))
            return false;
    }
    return true;
}

}  // namespace engine
